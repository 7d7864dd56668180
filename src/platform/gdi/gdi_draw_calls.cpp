/*
 * Turns pen, line, rectangle and stretch requests on a device context into pixel work on its
 * surface. Each drawing call maps logical coordinates to surface pixels by adding the context's
 * origin, repeats the pixel routine once per clip rectangle with that rectangle as its bound, and
 * then marks the desktop changed if that is where it drew. Stock pens are made on first use;
 * StretchBlt converts a source of another depth first, and CreateDIBitmap builds a bitmap of the
 * context's depth and fills it from 8-bit pixels.
 */
#include "platform/gdi/gdi_draw_calls.h"

#include <algorithm>

#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "platform/gdi/gdi_text_calls.h"
#include "platform/gdi/raster_ops.h"

namespace plat {

namespace {

// Stock pens keep the default width of 1 and are never freed by DeleteObject.
GdiObject* MakeStockPen(uint32_t style, COLORREF colour) {
    auto* p = new GdiObject;
    p->kind = GdiKind::Pen;
    p->stock = true;
    p->penStyle = style;
    p->color = colour;
    return p;
}

PixelRect ToPixelRect(const RECT& r) {
    return PixelRect{r.left, r.top, r.right, r.bottom};
}

// The context's clip rectangles, or none for a context that cannot draw.
const std::vector<RECT>& DrawableClip(HDC hdc) {
    // One shared empty list, so callers treat a context that cannot draw like one clipped away:
    // they return true without drawing.
    static const std::vector<RECT> none;
    if (!hdc || !hdc->surface || hdc->surface->pixels.empty()) return none;
    return hdc->clip;
}

void NoteDrawn(HDC hdc) {
    // Drawing into memory bitmaps or caller-owned surfaces is not reported; only desktop drawing
    // sets the mark.
    if (hdc && hdc->surface == &GetDesktopSurface()) MarkDesktopChanged();
}

PenSpec SelectedPen(HDC hdc) {
    // A null pen slot draws with the stock black pen; the colour is turned into the context's
    // device pixel once per call.
    const GdiObject* pen = hdc->pen ? hdc->pen : GetStockObject(BLACK_PEN);
    return PenSpec{pen->penStyle, pen->penWidth, ColourToDevicePixel(hdc, pen->color)};
}

bool ToRasterOp(uint32_t rop, RasterOp& out) {
    // Only these nine operations are supported; any other code makes StretchBlt fail.
    switch (rop) {
        case SRCCOPY:
            out = RasterOp::SrcCopy;
            return true;
        case SRCAND:
            out = RasterOp::SrcAnd;
            return true;
        case SRCPAINT:
            out = RasterOp::SrcPaint;
            return true;
        case SRCINVERT:
            out = RasterOp::SrcInvert;
            return true;
        case BLACKNESS:
            out = RasterOp::Blackness;
            return true;
        case WHITENESS:
            out = RasterOp::Whiteness;
            return true;
        case SRCERASE:
            out = RasterOp::SrcErase;
            return true;
        case NOTSRCCOPY:
            out = RasterOp::NotSrcCopy;
            return true;
        case DSTINVERT:
            out = RasterOp::DstInvert;
            return true;
        default:
            return false;
    }
}

// A copy of a surface in another depth, colour by colour.
Surface ConvertedSurface(const Surface& from, int32_t bitsPerPixel) {
    Surface to;
    InitSurface(to, from.width, from.height, bitsPerPixel);
    to.palette = GetDesktopSurface().palette;
    for (int32_t y = 0; y < from.height; ++y) {
        for (int32_t x = 0; x < from.width; ++x) {
            // Every pixel makes a colour round trip, so the cost grows with the whole source, not
            // with the part that is copied.
            WritePixel(to, x, y, ColorToPixel(to, PixelToColor(from, ReadPixel(from, x, y))));
        }
    }
    return to;
}

}  // namespace

HGDIOBJ GetDrawingStockObject(int32_t which) {
    // Made on the first call and kept for the whole run.
    static GdiObject* const white = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    static GdiObject* const black = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    static GdiObject* const none = MakeStockPen(PS_NULL, 0);
    switch (which) {
        case WHITE_PEN:
            return white;
        case BLACK_PEN:
            return black;
        case NULL_PEN:
            return none;
        case SYSTEM_FONT:
            return SystemFontObject();
        case DEFAULT_PALETTE:
            return DefaultPaletteObject();
        default:
            return nullptr;
    }
}

HPEN CreatePen(uint32_t style, int32_t width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL) return nullptr;
    auto* p = new GdiObject;
    p->kind = GdiKind::Pen;
    p->penStyle = style;
    // A width of 0 or less draws 1 pixel wide; 5000 is held to 1024.
    p->penWidth = std::clamp(width, 1, 1024);
    p->color = colour;
    return p;
}

bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* previous) {
    if (!hdc) return false;
    if (previous) *previous = hdc->penPosition;
    hdc->penPosition = POINT{x, y};
    return true;
}

bool LineTo(HDC hdc, int32_t x, int32_t y) {
    if (!hdc) return false;
    const POINT from = hdc->penPosition;
    // The position moves before the clip check, so it advances even when nothing can be drawn.
    hdc->penPosition = POINT{x, y};
    const std::vector<RECT>& clip = DrawableClip(hdc);
    if (clip.empty()) return true;
    const PenSpec pen = SelectedPen(hdc);
    const PixelView view = SurfacePixels(*hdc->surface);
    const int32_t ox = hdc->origin.x, oy = hdc->origin.y;
    // One call per clip rectangle; as the rectangles are disjoint, no pixel is drawn twice.
    for (const RECT& r : clip)
        DrawPenLine(view, ToPixelRect(r), from.x + ox, from.y + oy, x + ox, y + oy, pen);
    NoteDrawn(hdc);
    return true;
}

bool Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!hdc) return false;
    const std::vector<RECT>& clip = DrawableClip(hdc);
    if (clip.empty()) return true;
    const PenSpec pen = SelectedPen(hdc);
    const GdiObject* brush = hdc->brush;
    uint32_t fill = 0;
    // No brush, or a hollow one, passes a null fill so only the outline is drawn.
    const bool filled = brush && !brush->hollow;
    if (filled) fill = ColourToDevicePixel(hdc, brush->color);
    const PixelView view = SurfacePixels(*hdc->surface);
    const int32_t ox = hdc->origin.x, oy = hdc->origin.y;
    for (const RECT& r : clip) {
        DrawPenRectangle(view, ToPixelRect(r), left + ox, top + oy, right + ox, bottom + oy, pen,
                         filled ? &fill : nullptr);
    }
    NoteDrawn(hdc);
    return true;
}

int32_t SetStretchBltMode(HDC hdc, int32_t mode) {
    // A mode outside 1 to 3 changes nothing and returns 0.
    if (!hdc || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    const int32_t previous = hdc->stretchMode;
    hdc->stretchMode = mode;
    return previous;
}

int32_t GetStretchBltMode(HDC hdc) {
    return hdc ? hdc->stretchMode : 0;
}

bool StretchBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
                int32_t ySrc, int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
    RasterOp op;
    if (!dst || !dst->surface || !ToRasterOp(rop, op)) return false;
    // Operations without a source go to BitBlt with no source, so src and the source coordinates
    // are ignored and no size check is made here.
    if (!RasterOpUsesSource(op)) return BitBlt(dst, x, y, width, height, nullptr, 0, 0, rop);
    if (!src || !src->surface || src->surface->pixels.empty()) return false;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
    Surface converted;
    Surface* from = src->surface;
    // converted lives until the call returns, so from stays valid through the loop.
    if (from->bitsPerPixel != dst->surface->bitsPerPixel) {
        converted = ConvertedSurface(*from, dst->surface->bitsPerPixel);
        from = &converted;
    }
    // Any stored mode other than WHITEONBLACK or COLORONCOLOR stretches as BlackOnWhite.
    const StretchMode mode = dst->stretchMode == WHITEONBLACK   ? StretchMode::WhiteOnBlack
                             : dst->stretchMode == COLORONCOLOR ? StretchMode::ColorOnColor
                                                                : StretchMode::BlackOnWhite;
    const PixelView to = SurfacePixels(*dst->surface), source = SurfacePixels(*from);
    bool ok = true;
    for (const RECT& r : DrawableClip(dst)) {
        // StretchPixels runs before && ok, so every clip rectangle is still drawn after one fails;
        // the result is false if any failed.
        ok = StretchPixels(to, ToPixelRect(r), x + dst->origin.x, y + dst->origin.y, width, height, source,
                           xSrc + src->origin.x, ySrc + src->origin.y, srcWidth, srcHeight, op, mode) &&
             ok;
    }
    NoteDrawn(dst);
    return ok;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits,
                       const BITMAPINFO* info, uint32_t usage, size_t bitsSize) {
    if (!header || usage != DIB_RGB_COLORS) return nullptr;
    // INT32_MIN has no positive counterpart in 32 bits, so it is refused before the negation.
    if (header->biHeight == INT32_MIN) return nullptr;
    const int32_t height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // The depth CreateCompatibleBitmap would give.
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, header->biWidth, height);
    if (!bitmap || !(init & CBM_INIT)) return bitmap;
    // The size comes from header, but the pixels are converted through info's header and colour
    // table; on failure the new, unselected bitmap is deleted.
    if (!info || !bits ||
        !ConvertDib8(info->bmiHeader, info->bmiColors, static_cast<const uint8_t*>(bits), bitsSize,
                     SelectedPalette(hdc), SurfacePixels(bitmap->surface))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

HDC CreateSurfaceDC(Surface* surface) {
    if (!surface) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_BITMAP));
    // Set after the selection, because SelectObject re-aims a memory context at its bitmap and
    // would overwrite these fields; the clip covers the whole caller surface.
    dc->surface = surface;
    dc->origin = POINT{0, 0};
    dc->clip.assign(1, RECT{0, 0, surface->width, surface->height});
    return dc;
}

}  // namespace plat
