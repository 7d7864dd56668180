/*
 * Decodes an uncompressed BMP held in memory into 0xFFRRGGBB pixels with the top row first,
 * checking each header field and offset against the buffer size before reading. GfxReadBmpFile
 * loads the whole file and hands it to the decoder. *error starts as a format error and becomes
 * none only after the last pixel, so an early return reports a format error unless it sets
 * another.
 */
#include "gfx3d/gfx_bmp.h"

#include <cstdint>
#include <new>

#include "gfx3d/gfx_objects.h"
#include "gfx3d/gfx_types.h"

namespace {

uint32_t U16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}

uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

constexpr size_t FILE_HEADER = 14;
constexpr size_t INFO_HEADER = 40;

}  // namespace

bool GfxDecodeBmp(const uint8_t* data, size_t size, GfxBmpImage* out, int32_t* error) {
    *error = GFX_ERROR_BAD_FORMAT;
    if (!data || size < FILE_HEADER + INFO_HEADER || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t pixelOffset = U32(data + 10);
    const uint8_t* info = data + FILE_HEADER;
    const uint32_t infoSize = U32(info);
    const int32_t width = static_cast<int32_t>(U32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(U32(info + 8));
    const uint32_t planes = U16(info + 12);
    const uint32_t bits = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    uint32_t coloursUsed = U32(info + 32);
    // The info size is bounded by the bytes after the file header because the palette starts right
    // after the info header.
    if (infoSize < INFO_HEADER || infoSize > size - FILE_HEADER || planes != 1 || compression != 0)
        return false;
    if (bits != 8 && bits != 24) return false;
    // INT32_MIN has no positive counterpart, so it cannot be negated into a height.
    if (rawHeight == INT32_MIN) return false;
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > GFX_BMP_MAX_SIDE || height > GFX_BMP_MAX_SIDE) return false;

    uint32_t palette[256] = {};
    if (bits == 8) {
        // Zero means a full 256-entry palette; indices past coloursUsed read zero, which becomes
        // opaque black below.
        if (coloursUsed == 0) coloursUsed = 256;
        if (coloursUsed > 256) return false;
        const size_t paletteStart = FILE_HEADER + infoSize;
        if (paletteStart + size_t{coloursUsed} * 4 > size) return false;
        for (uint32_t i = 0; i < coloursUsed; ++i) {
            const uint8_t* e = data + paletteStart + i * 4;
            palette[i] = 0xFF000000u | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
        }
    }
    // Rows are padded to 4 bytes: width 3 at 24 bits is 9 bytes, rounded to 12; width 5 at 8 bits
    // gives 8.
    const size_t rowBytes = ((size_t{static_cast<uint32_t>(width)} * bits + 31) / 32) * 4;
    // pixelOffset is checked first so that size - pixelOffset cannot wrap.
    if (pixelOffset > size || rowBytes * static_cast<size_t>(height) > size - pixelOffset) return false;

    try {
        out->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        *error = GFX_ERROR_NO_MEMORY;
        return false;
    }
    out->width = width;
    out->height = height;
    for (int32_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first, so with height 4, output row 0 comes from file
        // row 3.
        const int32_t fileRow = topDown ? y : height - 1 - y;
        const uint8_t* row = data + pixelOffset + rowBytes * static_cast<size_t>(fileRow);
        uint32_t* dst = out->pixels.data() + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 8) {
                dst[x] = palette[row[x]] | 0xFF000000u;
            } else {
                const uint8_t* p = row + x * 3;
                dst[x] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            }
        }
    }
    *error = GFX_ERROR_NONE;
    return true;
}

bool GfxReadBmpFile(const std::string& path, GfxBmpImage* out, int32_t* error) {
    std::string bytes;
    *error = GfxReadFileBytes(path, SIZE_MAX, bytes);
    if (*error != GFX_ERROR_NONE) return false;
    try {
        return GfxDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
    } catch (const std::bad_alloc&) {
        *error = GFX_ERROR_NO_MEMORY;
        return false;
    }
}
