/*
 * Makes, hands out and frees the brushes and bitmaps that device contexts select. Stock objects
 * are built once on first request and marked stock, so DeleteObject leaves them alone and the
 * stock bitmap may sit in several memory contexts; numbers this switch does not know go on to
 * GetDrawingStockObject. Created bitmaps take the desktop palette and a depth chosen from the
 * context, and GetObject describes a bitmap by pointing into its live pixels.
 */
#include "platform/gdi/gdi_object.h"

#include <cstring>

#include "platform/gdi/device_context.h"

namespace plat {
namespace {

GdiObject* MakeStockBrush(COLORREF color, bool hollow) {
    auto* b = new GdiObject;
    b->kind = GdiKind::Brush;
    b->stock = true;
    b->color = color;
    b->hollow = hollow;
    return b;
}

}  // namespace

HGDIOBJ GetStockObject(int32_t which) {
    // Made once and kept for the whole run.
    static GdiObject* const white = MakeStockBrush(RGB(255, 255, 255), false);
    static GdiObject* const ltgray = MakeStockBrush(RGB(192, 192, 192), false);
    static GdiObject* const gray = MakeStockBrush(RGB(128, 128, 128), false);
    static GdiObject* const dkgray = MakeStockBrush(RGB(64, 64, 64), false);
    static GdiObject* const black = MakeStockBrush(RGB(0, 0, 0), false);
    static GdiObject* const hollow = MakeStockBrush(0, true);
    // A 1 x 1 bitmap at 16 bits; being stock lets every new memory context hold it at once.
    static GdiObject* const defaultBitmap = [] {
        GdiObject* b = CreateBitmapOfDepth(1, 1, 16);
        b->stock = true;
        return b;
    }();
    switch (which) {
        case WHITE_BRUSH:
            return white;
        case LTGRAY_BRUSH:
            return ltgray;
        case GRAY_BRUSH:
            return gray;
        case DKGRAY_BRUSH:
            return dkgray;
        case BLACK_BRUSH:
            return black;
        case NULL_BRUSH:
            return hollow;
        case DEFAULT_BITMAP:
            return defaultBitmap;
        default:
            return GetDrawingStockObject(which);
    }
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* b = new GdiObject;
    b->kind = GdiKind::Brush;
    // Only the low 24 bits are kept; anything in the top byte is dropped.
    b->color = color & 0xFFFFFF;
    return b;
}

HBITMAP CreateBitmapOfDepth(int32_t width, int32_t height, int32_t bitsPerPixel) {
    // Each side must be 1 to 16384; larger requests get null instead of an allocation.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    auto* b = new GdiObject;
    b->kind = GdiKind::Bitmap;
    InitSurface(b->surface, width, height, bitsPerPixel);
    b->surface.palette = GetDesktopSurface().palette;
    return b;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height) {
    int32_t depth = GetDesktopSurface().bitsPerPixel;
    // A memory context still holding the stock 1 x 1 16-bit bitmap gets the desktop's depth, not
    // that bitmap's.
    if (hdc && hdc->surface && !(hdc->memory && hdc->bitmap && hdc->bitmap->stock)) {
        depth = hdc->surface->bitsPerPixel;
    }
    return CreateBitmapOfDepth(width, height, depth);
}

bool DeleteObject(HGDIOBJ object) {
    if (!object) return false;
    // Stock objects report success but stay alive.
    if (object->stock) return true;
    if (object->selections > 0) return false;
    delete object;
    return true;
}

int32_t GetObject(HGDIOBJ object, int32_t size, void* buffer) {
    if (!object || object->kind != GdiKind::Bitmap) return 0;
    if (!buffer) return static_cast<int32_t>(sizeof(BITMAP));
    if (size < static_cast<int32_t>(sizeof(BITMAP))) return 0;
    BITMAP bm{};
    bm.bmWidth = object->surface.width;
    bm.bmHeight = object->surface.height;
    bm.bmWidthBytes = object->surface.pitch;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<uint16_t>(object->surface.bitsPerPixel);
    // bmBits points into the bitmap's own pixels and is valid only while the bitmap lives; bmType
    // stays 0.
    bm.bmBits = object->surface.pixels.data();
    std::memcpy(buffer, &bm, sizeof bm);
    return static_cast<int32_t>(sizeof bm);
}

}  // namespace plat
