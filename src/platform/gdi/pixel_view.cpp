/*
 * Fills a rectangle by intersecting it with the clip and the view bounds, then writing each pixel
 * left over; an empty intersection writes nothing.
 */
#include "platform/gdi/pixel_view.h"

namespace plat {

void FillViewRect(const PixelView& v, const PixelRect& clip, const PixelRect& rect, uint32_t pixel) {
    if (!PixelViewValid(v)) return;
    const PixelRect area = IntersectPixelRects(IntersectPixelRects(rect, clip), PixelViewBounds(v));
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x)
            PutViewPixel(v, x, y, pixel);
    }
}

}  // namespace plat
