/*
 * Rasterises pen lines and rectangles into a PixelView, clipping each drawing to a clip rectangle
 * and to the view. Thin lines step along the major axis and visit only the steps that can land
 * inside the area. Wide lines test every pixel of a padded bounding box against the distance to
 * the segment. Rectangles are built from FillViewRect calls: an optional inner fill, then an
 * outline band of four strips. Endpoint coordinates past ±2^24 are rejected first, which keeps the
 * 64-bit arithmetic in range.
 */
#include "platform/gdi/pen_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace plat {

namespace {

// Coordinates further out are no drawing anyone means; rejecting them keeps sums in range.
constexpr int32_t kMaxCoord = 1 << 24;

bool CoordOk(int32_t a) {
    return a > -kMaxCoord && a < kMaxCoord;
}

// Rounds towards negative infinity, unlike C++ division. For example, -3 / 8 gives 0 with
// remainder -3; the signs differ, so q becomes -1. This keeps rounding the same for lines of
// either slope direction.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// ThinLine only limits the major axis, so the minor coordinate still needs this check.
void PutClipped(const PixelView& v, const PixelRect& area, int32_t x, int32_t y, uint32_t pixel) {
    if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) PutViewPixel(v, x, y, pixel);
}

// Steps along the major axis; the minor coordinate is the rounded exact one. Only the steps
// that can fall inside the area are visited, however long the line.
void ThinLine(const PixelView& v, const PixelRect& area, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              uint32_t pixel) {
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    const int32_t a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    const int32_t b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    const int64_t n = std::abs(a1 - a0);
    if (n == 0) return;  // the end point alone is left out
    const int32_t step = a1 > a0 ? 1 : -1;
    const int32_t lo = xMajor ? area.left : area.top, hi = (xMajor ? area.right : area.bottom) - 1;
    // These are the first and last step numbers whose major coordinate lies in [lo, hi]. For a0 =
    // -100, step 1 and lo 0, first is 100, so the off-screen steps are skipped.
    int64_t first = step > 0 ? lo - a0 : a0 - hi;
    int64_t last = step > 0 ? hi - a0 : a0 - lo;
    first = std::max<int64_t>(first, 0);
    // Capping at n - 1 drops the end point, as the header describes.
    last = std::min<int64_t>(last, n - 1);
    const int64_t db = b1 - b0;
    for (int64_t i = first; i <= last; ++i) {
        const int32_t a = static_cast<int32_t>(a0 + step * i);
        // This is round(i × db / n) with halves rounded up. From (0,0) to (4,1), n = 4 and db = 1:
        // steps 0-3 give minor offsets 0, 0, 1 and 1, lighting (0,0), (1,0), (2,1) and (3,1).
        const int32_t b = static_cast<int32_t>(b0 + FloorDiv(2 * i * db + n, 2 * n));
        if (xMajor)
            PutClipped(v, area, a, b, pixel);
        else
            PutClipped(v, area, b, a, pixel);
    }
}

void WideLine(const PixelView& v, const PixelRect& area, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              int32_t width, uint32_t pixel) {
    const double r = width / 2.0;
    // The box is padded one pixel past half the width. With width 3, r = 1.5 and reach = 2.
    const int32_t reach = width / 2 + 1;
    const PixelRect box{std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + reach + 1,
                        std::max(y0, y1) + reach + 1};
    const PixelRect scan = IntersectPixelRects(box, area);
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int32_t y = scan.top; y < scan.bottom; ++y) {
        for (int32_t x = scan.left; x < scan.right; ++x) {
            const double px = x - x0, py = y - y0;
            // A zero-length segment uses t = 0, so it draws a disc around (x0, y0).
            double t = len2 > 0 ? (px * dx + py * dy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= r * r) PutViewPixel(v, x, y, pixel);
        }
    }
}

}  // namespace

void DrawPenLine(const PixelView& v, const PixelRect& clip, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                 const PenSpec& pen) {
    if (pen.style == PS_NULL || !PixelViewValid(v)) return;
    if (!CoordOk(x0) || !CoordOk(y0) || !CoordOk(x1) || !CoordOk(y1)) return;
    const PixelRect area = IntersectPixelRects(clip, PixelViewBounds(v));
    if (PixelRectEmpty(area)) return;
    if (pen.width <= 1)
        ThinLine(v, area, x0, y0, x1, y1, pen.pixel);
    else
        WideLine(v, area, x0, y0, x1, y1, std::min(pen.width, 1024), pen.pixel);
}

void DrawPenRectangle(const PixelView& v, const PixelRect& clip, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, const PenSpec& pen, const uint32_t* fill) {
    if (!PixelViewValid(v)) return;
    if (!CoordOk(left) || !CoordOk(top) || !CoordOk(right) || !CoordOk(bottom)) return;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (pen.style == PS_NULL) {
        // Here the fill runs from left to right - 1 exclusive.
        if (fill) FillViewRect(v, clip, PixelRect{left, top, right - 1, bottom - 1}, *fill);
        return;
    }
    // The fill stops one pixel inside the border, so the outline drawn next covers the border
    // pixels.
    if (fill) FillViewRect(v, clip, PixelRect{left + 1, top + 1, right - 1, bottom - 1}, *fill);
    // The outline: a band around the border pixels, width / 2 outside and the rest inside.
    const int32_t width = std::clamp(pen.width, 1, 1024);
    // With width 1, out and in are 0 and the band is just the border pixels. With width 3, it runs
    // one pixel outside to one pixel inside.
    const int32_t out = width / 2, in = (width - 1) / 2;
    const PixelRect outer{left - out, top - out, right + out, bottom + out};
    const PixelRect inner{left + 1 + in, top + 1 + in, right - 1 - in, bottom - 1 - in};
    // The inner hole is empty for a narrow rectangle or a wide pen; for example, with left 0 and
    // right 2 at width 1, inner left and right are both 1. The whole outer rectangle is then
    // filled.
    if (PixelRectEmpty(inner)) {
        FillViewRect(v, clip, outer, pen.pixel);
        return;
    }
    // The top and bottom strips span the full outer width; the side strips only fill the rows
    // between them, so no pixel is written twice.
    FillViewRect(v, clip, PixelRect{outer.left, outer.top, outer.right, inner.top}, pen.pixel);
    FillViewRect(v, clip, PixelRect{outer.left, inner.bottom, outer.right, outer.bottom}, pen.pixel);
    FillViewRect(v, clip, PixelRect{outer.left, inner.top, inner.left, inner.bottom}, pen.pixel);
    FillViewRect(v, clip, PixelRect{inner.right, inner.top, outer.right, inner.bottom}, pen.pixel);
}

}  // namespace plat
