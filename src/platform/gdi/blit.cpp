/*
 * Implements BitBlt. Fill operations write one colour over the destination's clipped area, or
 * invert it there. Copy operations cut the source rectangle to the source surface and its clip,
 * shift each piece to the destination, cut it by the destination clip and combine source and
 * destination values pixel by pixel. A change to the desktop surface is reported through
 * MarkDesktopChanged.
 */
#include "platform/gdi/blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/surface.h"

namespace plat {
namespace {

// Works on raw pixel values; ones masks the results of NOT to the pixel width, so NOTSRCCOPY of
// 0x12 at 8 bits gives 0xED. Any other value, SRCCOPY included, passes the source through.
uint32_t Combine(uint32_t rop, uint32_t dst, uint32_t src, uint32_t ones) {
    switch (rop) {
        case SRCERASE:
            return src & ~dst & ones;
        case NOTSRCCOPY:
            return ~src & ones;
        case SRCAND:
            return dst & src;
        case SRCPAINT:
            return dst | src;
        case SRCINVERT:
            return dst ^ src;
        default:
            return src;
    }
}

}  // namespace

bool BitBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc, int32_t ySrc,
            uint32_t rop) {
    if (!dst || !dst->surface || width < 0 || height < 0) return false;
    // Operations are numbered 1 to 9, so anything outside SRCCOPY..DSTINVERT is rejected.
    if (rop < SRCCOPY || rop > DSTINVERT) return false;
    Surface& to = *dst->surface;
    const uint32_t ones = to.bitsPerPixel == 8 ? 0xFFu : 0xFFFFu;
    // These three need no source, so src may be null for them.
    if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT) {
        uint32_t pixel = ColorToPixel(to, rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255));
        RECT area{x, y, x + width, y + height};
        for (const RECT& r : ClipLogicalRect(dst, area)) {
            for (int32_t py = r.top; py < r.bottom; ++py)
                for (int32_t px = r.left; px < r.right; ++px)
                    WritePixel(to, px, py, rop == DSTINVERT ? ~ReadPixel(to, px, py) & ones : pixel);
        }
        if (&to == &GetDesktopSurface()) MarkDesktopChanged();
        return true;
    }
    if (!src || !src->surface) return false;
    const Surface& from = *src->surface;

    // The source rectangle in source surface pixels, cut to the surface; the destination moves
    // with the cut.
    int32_t sx = xSrc + src->origin.x, sy = ySrc + src->origin.y;
    int32_t dx = x + dst->origin.x, dy = y + dst->origin.y;
    RECT sRect{sx, sy, sx + width, sy + height}, sBounds{0, 0, from.width, from.height}, sCut;
    // A source that misses its surface entirely copies nothing yet still succeeds.
    if (!IntersectRect(&sCut, &sRect, &sBounds)) return true;
    // Source clip rectangles apply too (a window context only shows what is visible of it).
    std::vector<RECT> pieces = src->clip;
    IntersectRects(pieces, sCut);

    // Copying within one surface may overlap: read from a snapshot.
    std::vector<uint8_t> snapshot;
    const uint8_t* srcPixels = from.pixels.data();
    // Without the snapshot, an overlapping copy would read pixels it had already overwritten.
    if (&from == &to) {
        snapshot = from.pixels;
        srcPixels = snapshot.data();
    }
    bool sameDepth = from.bitsPerPixel == to.bitsPerPixel;
    std::vector<uint32_t> colourMap;
    // An 8-bit source gets a 256-entry lookup built once; a 16-bit source is converted pixel by
    // pixel instead.
    if (!sameDepth) {
        // 8 -> 16 through the source palette, 16 -> 8 to the nearest destination entry.
        if (from.bitsPerPixel == 8) {
            colourMap.resize(256);
            for (uint32_t i = 0; i < 256; ++i)
                colourMap[i] = ColorToPixel(to, PixelToColor(from, i));
        }
    }
    for (const RECT& piece : pieces) {
        RECT target = piece;
        // The shift maps source to destination: with sx = 6 and dx = 10 every piece moves 4 to the
        // right, and destination column 10 then reads source column 6.
        OffsetRect(&target, dx - sx, dy - sy);
        std::vector<RECT> visible = dst->clip;
        IntersectRects(visible, target);
        for (const RECT& v : visible) {
            for (int32_t py = v.top; py < v.bottom; ++py) {
                int32_t srow = py - (dy - sy);
                const uint8_t* sline = srcPixels + static_cast<size_t>(srow) * from.pitch;
                for (int32_t px = v.left; px < v.right; ++px) {
                    int32_t scol = px - (dx - sx);
                    uint32_t s;
                    if (from.bitsPerPixel == 8) {
                        s = sline[scol];
                    } else {
                        uint16_t w;
                        std::memcpy(&w, sline + scol * 2, 2);
                        s = w;
                    }
                    if (!sameDepth)
                        s = from.bitsPerPixel == 8 ? colourMap[s] : ColorToPixel(to, PixelToColor(from, s));
                    // SRCCOPY ignores the destination, so its read is skipped.
                    uint32_t d = rop == SRCCOPY ? 0 : ReadPixel(to, px, py);
                    WritePixel(to, px, py, Combine(rop, d, s, ones));
                }
            }
        }
    }
    if (&to == &GetDesktopSurface()) MarkDesktopChanged();
    return true;
}

}  // namespace plat
