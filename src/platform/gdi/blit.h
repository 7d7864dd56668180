// Block transfers between device contexts.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat {

// Raster operations (our own numbering).
constexpr uint32_t SRCCOPY = 1;
constexpr uint32_t SRCAND = 2;     // destination AND source
constexpr uint32_t SRCPAINT = 3;   // destination OR source
constexpr uint32_t SRCINVERT = 4;  // destination XOR source
constexpr uint32_t BLACKNESS = 5;
constexpr uint32_t WHITENESS = 6;
constexpr uint32_t SRCERASE = 7;    // source AND NOT destination
constexpr uint32_t NOTSRCCOPY = 8;  // NOT source
constexpr uint32_t DSTINVERT = 9;   // NOT destination

// StretchBlt: gdi_draw_calls.h.

// Copies width x height pixels from (xSrc, ySrc) of src to (x, y) of dst, both logical. Parts
// of the source outside its surface are not copied; the destination's clip applies. Between
// depths the colour is converted (8-bit through the source's palette). The bitwise operations
// act on pixel values, as on a palette device. Returns false for a bad context or operation.
bool BitBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc, int32_t ySrc,
            uint32_t rop);

}  // namespace plat
