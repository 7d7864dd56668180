/*
 * Copies and stretches pixel blocks between views of 8 or 16 bits per pixel, combining each source
 * value with the destination through a bitwise raster operation. BlitPixels checks its arguments
 * and clips the destination block to the clip, to the view and, for operations that read a source,
 * to the area the source can supply. It then snapshots that source block into a private buffer and
 * writes the result row by row. StretchPixels hands equal-sized requests to BlitPixels and sends
 * plain enlarging copies between separate views to a fast row-reusing path. Otherwise it builds
 * the whole stretched block from per-axis index maps before combining it, and destination pixels
 * with no source inside src stay untouched.
 */
#include "platform/gdi/raster_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// Combines destination d and source s as the operation names; ones masks the complemented results
// to the pixel depth, so NOT of 0x0F at 8 bits gives 0xF0 rather than 0xFFFFFFF0. A value outside
// the listed operations leaves the destination as it was.
uint32_t ApplyRasterOp(RasterOp op, uint32_t d, uint32_t s, uint32_t ones) {
    switch (op) {
        case RasterOp::SrcCopy:
            return s;
        case RasterOp::SrcAnd:
            return d & s;
        case RasterOp::SrcPaint:
            return d | s;
        case RasterOp::SrcErase:
            return s & ~d & ones;
        case RasterOp::SrcInvert:
            return d ^ s;
        case RasterOp::NotSrcCopy:
            return ~s & ones;
        case RasterOp::Blackness:
            return 0;
        case RasterOp::Whiteness:
            return ones;
        case RasterOp::DstInvert:
            return ~d & ones;
    }
    return d;
}

// All bits set for the view's depth: 0xFF at 8 bits, 0xFFFF for any other depth.
uint32_t AllOnes(const PixelView& v) {
    return v.bitsPerPixel == 8 ? 0xFFu : 0xFFFFu;
}

// The largest block side and coordinate a blit accepts, so that no sum overflows.
constexpr int32_t kMaxSide = 1 << 16;
// With coordinates inside plus or minus 2^28 and sides up to 2^16, sums such as x + w or x +
// src.width - sx stay far below INT32_MAX.
constexpr int32_t kMaxCoord = 1 << 28;

// True only when both values lie strictly inside plus or minus kMaxCoord; a value equal to the
// bound is refused.
bool CoordsOk(int32_t a, int32_t b) {
    return a > -kMaxCoord && a < kMaxCoord && b > -kMaxCoord && b < kMaxCoord;
}

// Per destination index on one axis, the range of source indices (relative to the block) that
// land on it.
struct AxisRange {
    int32_t begin;
    int32_t end;
};

// Builds the table by pixel centres. Enlarging (dsize >= ssize), each destination index gets
// exactly one source index: dsize 4 and ssize 2 give 0, 0, 1, 1. Shrinking, each source index is
// sent to the destination holding its centre and that range is widened to cover it: ssize 4 and
// dsize 2 put sources 0 and 1 on destination 0 and sources 2 and 3 on destination 1, giving [0,2)
// and [2,4).
std::vector<AxisRange> MapAxis(int32_t dsize, int32_t ssize) {
    std::vector<AxisRange> ranges(static_cast<size_t>(dsize));
    if (dsize >= ssize) {
        for (int64_t d = 0; d < dsize; ++d) {
            // The product is formed in 64 bits so (2d + 1) * ssize cannot overflow for sides up to
            // kMaxSide.
            const int32_t s = static_cast<int32_t>(((2 * d + 1) * ssize) / (2 * static_cast<int64_t>(dsize)));
            ranges[static_cast<size_t>(d)] = AxisRange{s, s + 1};
        }
        return ranges;
    }
    for (auto& r : ranges)
        r = AxisRange{INT32_MAX, INT32_MIN};
    for (int64_t s = 0; s < ssize; ++s) {
        const size_t d = static_cast<size_t>(((2 * s + 1) * dsize) / (2 * static_cast<int64_t>(ssize)));
        ranges[d].begin = std::min(ranges[d].begin, static_cast<int32_t>(s));
        ranges[d].end = std::max(ranges[d].end, static_cast<int32_t>(s + 1));
    }
    return ranges;
}

// Compares the byte spans of the two views, from the first pixel to height rows of pitch further
// on; any shared byte counts as overlap.
bool Overlap(const PixelView& a, const PixelView& b) {
    const uint8_t* aEnd = a.pixels + static_cast<intptr_t>(a.height) * a.pitch;
    const uint8_t* bEnd = b.pixels + static_cast<intptr_t>(b.height) * b.pitch;
    return a.pixels < bEnd && b.pixels < aEnd;
}

// One destination row from its source row through the column map; false when a column lies
// outside the source (that pixel is left as it is).
template <typename Pixel>
bool CopyColumns(uint8_t* out, const uint8_t* in, const std::vector<int32_t>& sourceColumn, int32_t width) {
    // Turns false on the first column outside [0, width); those output pixels are skipped, not
    // written.
    bool whole = true;
    for (size_t i = 0; i < sourceColumn.size(); ++i) {
        const int32_t c = sourceColumn[i];
        if (c < 0 || c >= width) {
            whole = false;
            continue;
        }
        Pixel p;
        // Pixels move through memcpy so neither row has to be aligned for a uint16_t.
        std::memcpy(&p, in + static_cast<size_t>(c) * sizeof(Pixel), sizeof(Pixel));
        std::memcpy(out + i * sizeof(Pixel), &p, sizeof(Pixel));
    }
    return whole;
}

// An enlarging copy, as a camera's half-size image shown in its window: every destination pixel
// takes exactly one source pixel (in every mode), and a destination row that takes the same
// source row as the one above is a copy of it.
void StretchCopyEnlarging(const PixelView& dst, const PixelRect& area, int32_t x, int32_t y, int32_t w,
                          int32_t h, const PixelView& src, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    const int32_t bytes = dst.bitsPerPixel / 8;
    // The source column of each destination column in the clipped area is worked out once and
    // reused by every row; col - x is the index within the destination block.
    std::vector<int32_t> sourceColumn(static_cast<size_t>(area.right - area.left));
    for (int32_t col = area.left; col < area.right; ++col) {
        const int64_t d = col - x;
        sourceColumn[static_cast<size_t>(col - area.left)] =
            sx + static_cast<int32_t>(((2 * d + 1) * sw) / (2 * static_cast<int64_t>(w)));
    }
    // These remember the last row written in full, so the next destination row that maps to the
    // same source row can be duplicated from it.
    int32_t previousSource = -1;
    uint8_t* previousRow = nullptr;
    for (int32_t row = area.top; row < area.bottom; ++row) {
        const int64_t d = row - y;
        const int32_t sourceRow =
            sy + static_cast<int32_t>(((2 * d + 1) * sh) / (2 * static_cast<int64_t>(h)));
        // Rows whose source row lies outside src keep their pixels.
        if (sourceRow < 0 || sourceRow >= src.height) continue;
        uint8_t* out =
            dst.pixels + static_cast<intptr_t>(row) * dst.pitch + static_cast<intptr_t>(area.left) * bytes;
        // With sh 2 and h 4, destination rows 0 and 1 both map to source row 0, so row 1 is copied
        // from row 0 instead of being rebuilt column by column.
        if (sourceRow == previousSource && previousRow) {
            std::memcpy(out, previousRow, static_cast<size_t>(area.right - area.left) * bytes);
            continue;
        }
        // src is read directly, with no private copy; StretchPixels only takes this path when
        // Overlap finds no shared bytes, so no write here can change a source row still to be
        // read.
        const uint8_t* in = src.pixels + static_cast<intptr_t>(sourceRow) * src.pitch;
        const bool whole = bytes == 2 ? CopyColumns<uint16_t>(out, in, sourceColumn, src.width)
                                      : CopyColumns<uint8_t>(out, in, sourceColumn, src.width);
        // A row with columns outside the source keeps those pixels, so it is not copied on.
        previousSource = whole ? sourceRow : -1;
        previousRow = whole ? out : nullptr;
    }
}

}  // namespace

bool RasterOpUsesSource(RasterOp op) {
    return op != RasterOp::Blackness && op != RasterOp::Whiteness && op != RasterOp::DstInvert;
}

// A negative or oversized side, a coordinate beyond kMaxCoord, or, for an operation that reads the
// source, an invalid src or a depth differing from dst returns false with nothing drawn; a zero
// side or a block clipped to nothing returns true.
bool BlitPixels(const PixelView& dst, const PixelRect& clip, int32_t x, int32_t y, int32_t w, int32_t h,
                const PixelView& src, int32_t sx, int32_t sy, RasterOp op) {
    if (!PixelViewValid(dst) || w < 0 || h < 0 || w > kMaxSide || h > kMaxSide) return false;
    if (!CoordsOk(x, y) || !CoordsOk(sx, sy)) return false;
    const bool usesSource = RasterOpUsesSource(op);
    if (usesSource && (!PixelViewValid(src) || src.bitsPerPixel != dst.bitsPerPixel)) return false;

    PixelRect area = IntersectPixelRects(PixelRect{x, y, x + w, y + h}, clip);
    area = IntersectPixelRects(area, PixelViewBounds(dst));
    if (usesSource) {
        // Where all of src would fall in destination coordinates with (sx, sy) at (x, y): with x
        // 10, sx 5 and src.width 20 the source covers destination columns 5 to 25, so the area is
        // trimmed to those.
        const PixelRect sourceInDst{x + (0 - sx), y + (0 - sy), x + (src.width - sx), y + (src.height - sy)};
        area = IntersectPixelRects(area, sourceInDst);
    }
    if (PixelRectEmpty(area)) return true;

    const int32_t bytes = dst.bitsPerPixel / 8;
    const int32_t aw = area.right - area.left, ah = area.bottom - area.top;
    // A private copy of the source block makes overlapping blits within one view come out right.
    std::vector<uint8_t> copy;
    PixelView source{};
    if (usesSource) {
        // bx and by are the source position of the area's top-left pixel; the source clip above
        // keeps every row and column read here inside src.
        const int32_t bx = area.left - x + sx, by = area.top - y + sy;
        copy.resize(static_cast<size_t>(aw) * bytes * ah);
        for (int32_t row = 0; row < ah; ++row) {
            std::memcpy(
                copy.data() + static_cast<size_t>(row) * aw * bytes,
                src.pixels + static_cast<intptr_t>(by + row) * src.pitch + static_cast<intptr_t>(bx) * bytes,
                static_cast<size_t>(aw) * bytes);
        }
        source = PixelView{copy.data(), aw, ah, aw * bytes, dst.bitsPerPixel};
    }
    const uint32_t ones = AllOnes(dst);
    for (int32_t row = 0; row < ah; ++row) {
        // SrcCopy needs no destination read, so each row is copied whole from the snapshot.
        if (op == RasterOp::SrcCopy) {
            std::memcpy(dst.pixels + static_cast<intptr_t>(area.top + row) * dst.pitch +
                            static_cast<intptr_t>(area.left) * bytes,
                        source.pixels + static_cast<size_t>(row) * source.pitch,
                        static_cast<size_t>(aw) * bytes);
            continue;
        }
        for (int32_t col = 0; col < aw; ++col) {
            // Operations without a source get 0, which ApplyRasterOp does not use for them.
            const uint32_t s = usesSource ? GetViewPixel(source, col, row) : 0;
            const uint32_t d = GetViewPixel(dst, area.left + col, area.top + row);
            PutViewPixel(dst, area.left + col, area.top + row, ApplyRasterOp(op, d, s, ones));
        }
    }
    return true;
}

// Needs valid views of matching depth on both sides, even for operations that do not read the
// source, and positive sizes up to kMaxSide; otherwise it returns false.
bool StretchPixels(const PixelView& dst, const PixelRect& clip, int32_t x, int32_t y, int32_t w, int32_t h,
                   const PixelView& src, int32_t sx, int32_t sy, int32_t sw, int32_t sh, RasterOp op,
                   StretchMode mode) {
    if (!PixelViewValid(dst) || !PixelViewValid(src) || src.bitsPerPixel != dst.bitsPerPixel) return false;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
    if (w > kMaxSide || h > kMaxSide || sw > kMaxSide || sh > kMaxSide) return false;
    if (!CoordsOk(x, y) || !CoordsOk(sx, sy)) return false;
    // Equal sizes need no mapping, so the call becomes a plain blit and the stretch mode has no
    // effect.
    if (w == sw && h == sh) return BlitPixels(dst, clip, x, y, w, h, src, sx, sy, op);

    PixelRect area = IntersectPixelRects(PixelRect{x, y, x + w, y + h}, clip);
    area = IntersectPixelRects(area, PixelViewBounds(dst));
    if (PixelRectEmpty(area)) return true;
    // The fast path is taken only for SrcCopy when neither axis shrinks and the views share no
    // bytes, since it reads src while writing dst.
    if (op == RasterOp::SrcCopy && w >= sw && h >= sh && !Overlap(dst, src)) {
        StretchCopyEnlarging(dst, area, x, y, w, h, src, sx, sy, sw, sh);
        return true;
    }

    // Both tables are indexed by position within the destination block, not by view coordinates.
    const std::vector<AxisRange> columns = MapAxis(w, sw);
    const std::vector<AxisRange> rows = MapAxis(h, sh);
    const uint32_t ones = AllOnes(dst);
    // The stretched block is made first, then combined, so that src may be dst.
    const int32_t aw = area.right - area.left, ah = area.bottom - area.top;
    std::vector<uint32_t> stretched(static_cast<size_t>(aw) * ah);
    // present marks the pixels that received at least one source pixel; the second pass leaves the
    // others untouched.
    std::vector<bool> present(static_cast<size_t>(aw) * ah, false);
    for (int32_t row = 0; row < ah; ++row) {
        const AxisRange& rr = rows[static_cast<size_t>(area.top + row - y)];
        // The relative range is moved into src coordinates and clamped to src, so a block hanging
        // off src's edge uses only the pixels that exist.
        const int32_t y0 = std::max(sy + rr.begin, 0), y1 = std::min(sy + rr.end, src.height);
        for (int32_t col = 0; col < aw; ++col) {
            const AxisRange& cr = columns[static_cast<size_t>(area.left + col - x)];
            const int32_t x0 = std::max(sx + cr.begin, 0), x1 = std::min(sx + cr.end, src.width);
            if (y0 >= y1 || x0 >= x1) continue;
            // BlackOnWhite starts from all ones and ANDs, WhiteOnBlack from zero and ORs: at 8
            // bits 0xF0 and 0x3C give 0x30 by AND and 0xFC by OR. ColorOnColor keeps only the
            // first pixel of the clamped range.
            uint32_t value = mode == StretchMode::BlackOnWhite ? ones : 0;
            if (mode == StretchMode::ColorOnColor) {
                value = GetViewPixel(src, x0, y0);
            } else {
                for (int32_t yy = y0; yy < y1; ++yy) {
                    for (int32_t xx = x0; xx < x1; ++xx) {
                        const uint32_t p = GetViewPixel(src, xx, yy);
                        value = mode == StretchMode::BlackOnWhite ? (value & p) : (value | p);
                    }
                }
            }
            const size_t i = static_cast<size_t>(row) * aw + col;
            stretched[i] = value;
            present[i] = true;
        }
    }
    // Combining starts only after every stretched value has been read, so when src is dst no write
    // can alter a source pixel still to be read.
    for (int32_t row = 0; row < ah; ++row) {
        for (int32_t col = 0; col < aw; ++col) {
            const size_t i = static_cast<size_t>(row) * aw + col;
            if (!present[i]) continue;
            const uint32_t d = GetViewPixel(dst, area.left + col, area.top + row);
            PutViewPixel(dst, area.left + col, area.top + row, ApplyRasterOp(op, d, stretched[i], ones));
        }
    }
    return true;
}

}  // namespace plat
