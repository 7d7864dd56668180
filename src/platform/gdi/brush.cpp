/*
 * Fills rectangles with one solid device pixel. FillRect converts the brush colour once, splits
 * the logical rectangle into clipped surface rectangles and passes each to FillSurfaceRect, which
 * cuts it to the surface bounds.
 */
#include "platform/gdi/brush.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "platform/gdi/rect.h"

namespace plat {

void FillSurfaceRect(Surface& surface, const RECT& rect, uint32_t pixel) {
    RECT bounds{0, 0, surface.width, surface.height}, r;
    if (!IntersectRect(&r, &rect, &bounds)) return;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* row = surface.pixels.data() + static_cast<size_t>(y) * surface.pitch;
        // 8-bit rows are set with memset from the pixel's low byte; 16-bit pixels are copied two
        // bytes at a time, which needs no alignment of the row.
        if (surface.bitsPerPixel == 8) {
            std::memset(row + r.left, static_cast<int>(pixel & 0xFF), static_cast<size_t>(r.right - r.left));
        } else {
            uint16_t v = static_cast<uint16_t>(pixel);
            for (int32_t x = r.left; x < r.right; ++x)
                std::memcpy(row + x * 2, &v, 2);
        }
    }
}

int32_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    // A null rect or a context without a surface also yields 0.
    if (!hdc || !rect || !brush || brush->kind != GdiKind::Brush || !hdc->surface) return 0;
    if (brush->hollow) return 1;
    uint32_t pixel = ColourToDevicePixel(hdc, brush->color);
    for (const RECT& r : ClipLogicalRect(hdc, *rect))
        FillSurfaceRect(*hdc->surface, r, pixel);
    if (hdc->surface == &GetDesktopSurface()) MarkDesktopChanged();
    return 1;
}

}  // namespace plat
