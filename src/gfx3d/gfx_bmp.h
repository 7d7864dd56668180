// The ".bmp" image reader: 8-bit palettised and 24-bit images, uncompressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GfxBmpImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xFFRRGGBB, rows from the top
};

constexpr int32_t GFX_BMP_MAX_SIDE = 8192;

// Decodes a whole file held in memory. On failure gives false and the library error code
// (GFX_ERROR_BAD_FORMAT or GFX_ERROR_NO_MEMORY) in *error.
bool GfxDecodeBmp(const uint8_t* data, size_t size, GfxBmpImage* out, int32_t* error);
// Reads a file; GFX_ERROR_NOT_FOUND when it cannot be opened.
bool GfxReadBmpFile(const std::string& path, GfxBmpImage* out, int32_t* error);
