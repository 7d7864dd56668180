/*
 * Creates, re-targets and frees device contexts, and keeps each GDI object's selections count in
 * step with the contexts holding it. Every change of a context's brush, pen, font, bitmap or
 * palette goes through Select, so counts rise and fall in pairs and DeleteObject can refuse an
 * object still in use. A memory context is re-aimed at its bitmap's surface whenever a bitmap is
 * selected, while a desktop context keeps the origin and clip it was made with.
 */
#include "platform/gdi/device_context.h"

#include <utility>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/rect.h"

namespace plat {
namespace {

// Releases whatever the slot held before taking the new object; null on either side is skipped, so
// clearing a slot only decrements.
void Select(HGDIOBJ& slot, HGDIOBJ object) {
    if (slot) --slot->selections;
    slot = object;
    if (slot) ++slot->selections;
}

void SelectDefaults(DeviceContext* dc) {
    Select(dc->brush, GetStockObject(WHITE_BRUSH));
    Select(dc->pen, GetStockObject(BLACK_PEN));
    Select(dc->font, GetStockObject(SYSTEM_FONT));
    Select(dc->palette, GetStockObject(DEFAULT_PALETTE));
}

void DropSelections(DeviceContext* dc) {
    for (HGDIOBJ* slot : {&dc->brush, &dc->pen, &dc->font, &dc->bitmap, &dc->palette})
        Select(*slot, nullptr);
}

// Needs a selected bitmap; the clip becomes one rectangle over the whole bitmap, e.g. {0, 0, 1, 1}
// for the 1 x 1 default bitmap.
void AimAtBitmap(DeviceContext* dc) {
    Surface& s = dc->bitmap->surface;
    dc->surface = &s;
    dc->origin = POINT{0, 0};
    dc->clip.assign(1, RECT{0, 0, s.width, s.height});
}

}  // namespace

HDC NewDesktopContext(POINT origin, std::vector<RECT> clip, WindowObject* window) {
    auto* dc = new DeviceContext;
    dc->surface = &GetDesktopSurface();
    dc->origin = origin;
    dc->clip = std::move(clip);
    dc->window = window;
    SelectDefaults(dc);
    return dc;
}

void FreeDeviceContext(HDC hdc) {
    if (!hdc) return;
    // Dropping the selections first lowers their counts, so the objects selected here can be
    // deleted afterwards.
    DropSelections(hdc);
    delete hdc;
}

void ResetDeviceContextObjects(HDC hdc) {
    if (!hdc) return;
    bool hadBitmap = hdc->bitmap != nullptr;
    DropSelections(hdc);
    SelectDefaults(hdc);
    // A memory context gets the stock bitmap back and is re-aimed at it, so it stops drawing on
    // the bitmap just released.
    if (hadBitmap) {
        Select(hdc->bitmap, GetStockObject(DEFAULT_BITMAP));
        AimAtBitmap(hdc);
    }
}

HDC CreateCompatibleDC(HDC) {
    auto* dc = new DeviceContext;
    dc->memory = true;
    SelectDefaults(dc);
    Select(dc->bitmap, GetStockObject(DEFAULT_BITMAP));
    AimAtBitmap(dc);
    return dc;
}

bool DeleteDC(HDC hdc) {
    if (!hdc || !hdc->memory) return false;
    FreeDeviceContext(hdc);
    return true;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    if (!hdc || !object) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (object->kind) {
        case GdiKind::Brush:
            slot = &hdc->brush;
            break;
        case GdiKind::Pen:
            slot = &hdc->pen;
            break;
        case GdiKind::Font:
            slot = &hdc->font;
            break;
        case GdiKind::Palette:
            slot = &hdc->palette;
            break;
        case GdiKind::Bitmap:
            // Only memory contexts hold bitmaps, and a bitmap is in one context at a time.
            if (!hdc->memory) return nullptr;
            // Selecting the bitmap already held is allowed, and a stock bitmap may be in any
            // number of contexts.
            if (object->selections > 0 && hdc->bitmap != object && !object->stock) return nullptr;
            slot = &hdc->bitmap;
            break;
    }
    HGDIOBJ previous = *slot;
    Select(*slot, object);
    if (object->kind == GdiKind::Bitmap) AimAtBitmap(hdc);
    return previous;
}

int32_t GetDeviceCaps(HDC hdc, int32_t index) {
    // A null context, or one with no surface yet, reports the desktop.
    const Surface& s = hdc && hdc->surface ? *hdc->surface : GetDesktopSurface();
    switch (index) {
        case HORZRES:
            return s.width;
        case VERTRES:
            return s.height;
        case BITSPIXEL:
            return s.bitsPerPixel;
        case PLANES:
            return 1;
        case NUMCOLORS:
            // Only 8-bit surfaces report palette capabilities; other depths give -1 or 0.
            return s.bitsPerPixel == 8 ? 20 : -1;
        case RASTERCAPS:
            return s.bitsPerPixel == 8 ? RC_PALETTE : 0;
        case SIZEPALETTE:
            return s.bitsPerPixel == 8 ? 256 : 0;
        default:
            return 0;
    }
}

std::vector<RECT> ClipLogicalRect(HDC hdc, const RECT& logical) {
    RECT r = logical;
    // Logical to surface pixels: with origin (10, 20), logical {0, 0, 5, 5} becomes {10, 20, 15,
    // 25} before it meets the clip.
    OffsetRect(&r, hdc->origin.x, hdc->origin.y);
    std::vector<RECT> out = hdc->clip;
    IntersectRects(out, r);
    return out;
}

}  // namespace plat
