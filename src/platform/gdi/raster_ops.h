// Block transfers between pixel views: the raster operations that combine a source with the
// destination bit by bit (on palette indices at 8 bits, on RGB565 words at 16 bits) and the
// stretching copy.
#pragma once

#include <cstdint>

#include "platform/gdi/pixel_view.h"

namespace plat {

enum class RasterOp {
    SrcCopy,     // S
    SrcAnd,      // D AND S
    SrcPaint,    // D OR S
    SrcErase,    // S AND NOT D
    SrcInvert,   // D XOR S
    NotSrcCopy,  // NOT S
    Blackness,   // 0, no source
    Whiteness,   // all ones, no source
    DstInvert,   // NOT D, no source
};

bool RasterOpUsesSource(RasterOp op);

// How a shrinking stretch combines the source pixels that fall on one destination pixel.
enum class StretchMode {
    BlackOnWhite,  // AND: black lines survive on white (the default)
    WhiteOnBlack,  // OR
    ColorOnColor,  // one of them is kept, the others dropped
};

// Copies the w x h block at (sx, sy) of src to (x, y) of dst with the operation, clipped to
// clip, to dst and to src. Source and destination must have the same depth; they may be the
// same view, overlapping. Operations without a source ignore src (pass PixelView{}). False when
// nothing could be done for a bad argument.
bool BlitPixels(const PixelView& dst, const PixelRect& clip, int32_t x, int32_t y, int32_t w, int32_t h,
                const PixelView& src, int32_t sx, int32_t sy, RasterOp op);

// Stretches the sw x sh block at (sx, sy) of src onto the w x h block at (x, y) of dst, then
// combines it with the operation. Each axis maps by pixel centres in exact integer arithmetic:
// enlarging, destination pixel d shows source pixel (2d + 1) * s / (2 * dsize); shrinking, the
// source pixels whose centres fall in destination pixel d are combined by the stretch mode.
// Destination pixels whose source lies outside src stay as they are. Sizes must be positive.
bool StretchPixels(const PixelView& dst, const PixelRect& clip, int32_t x, int32_t y, int32_t w, int32_t h,
                   const PixelView& src, int32_t sx, int32_t sy, int32_t sw, int32_t sh, RasterOp op,
                   StretchMode mode);

}  // namespace plat
