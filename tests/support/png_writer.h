// Writes a surface as an RGB PNG (for looking at a failed test's desktop).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace testing_support {

bool WriteSurfacePng(const plat::Surface& surface, const std::string& path);
// rgb: 0x00RRGGBB per pixel, rows from the top.
bool WriteRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& rgb);

}  // namespace testing_support
