// Frames as pictures: RGB565 pixels as 0x00RRGGBB, and a frame written as a ".png" to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline uint32_t RgbFrom565(uint16_t v) {
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// rgb: width x height pixels 0x00RRGGBB, rows from the top. True when the file was written.
bool WriteFramePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint32_t>& rgb);
