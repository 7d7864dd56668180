// Writes a surface as an RGB PNG (for looking at a failed test's desktop).
#pragma once

#include <string>

#include "platform/gdi/surface.h"

namespace testing_support {

bool WriteSurfacePng(const plat::Surface& surface, const std::string& path);

}  // namespace testing_support
