// A frame written as a ".png" to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb: width x height pixels 0x00RRGGBB, rows from the top. True when the file was written.
bool WriteFramePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& rgb);
