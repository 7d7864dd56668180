/*
 * Implements font creation and the text state and drawing calls of device contexts. Fonts are
 * opened through OpenTextFont and wrapped in palette-free GdiObjects, with a stock system font
 * used when a context has none selected. The colour, mode and alignment setters only store values
 * on the context. TextOut reads those values back, converts both colours to device pixels through
 * the selected palette and draws the string once per clip rectangle. GetTextExtentPoint measures
 * with the same font choice, so its size matches what TextOut draws.
 */
#include "platform/gdi/gdi_text_calls.h"

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"

namespace plat {

namespace {

HFONT MakeFontObject(const char* face, int32_t height, int32_t weight, bool stock) {
    // A null face is passed on as an empty name.
    TextFontPtr font = OpenTextFont(face ? face : "", height, weight);
    if (!font) return nullptr;
    auto* object = new GdiObject;
    object->kind = GdiKind::Font;
    object->stock = stock;
    // Ownership moves from the unique pointer into a shared one that keeps the same deleter, so
    // the font is closed when the last object sharing it goes.
    object->font = std::shared_ptr<TextFont>(font.release(), TextFontDeleter{});
    return object;
}

TextFont* SelectedFont(HDC hdc) {
    // A context with no font selected falls back to the stock system font. If that font could not
    // be opened, the result is null and the callers fail.
    const GdiObject* font = hdc->font ? hdc->font : SystemFontObject();
    return font && font->font ? font->font.get() : nullptr;
}

}  // namespace

HFONT CreateFont(int32_t height, int32_t, int32_t, int32_t, int32_t weight, uint32_t, uint32_t, uint32_t,
                 uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const char* face) {
    return MakeFontObject(face, height, weight, false);
}

HFONT SystemFontObject() {
    // Opened once; if opening fails, the null result is kept for every later call.
    static GdiObject* const font = MakeFontObject("System", 16, FW_BOLD, true);
    return font;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    if (!hdc) return 0;
    const COLORREF previous = hdc->textColor;
    hdc->textColor = colour;
    return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    if (!hdc) return 0;
    const COLORREF previous = hdc->bkColor;
    hdc->bkColor = colour;
    return previous;
}

int32_t SetBkMode(HDC hdc, int32_t mode) {
    // An unknown mode leaves the context's mode unchanged and returns 0.
    if (!hdc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int32_t previous = hdc->bkMode;
    hdc->bkMode = mode;
    return previous;
}

uint32_t SetTextAlign(HDC hdc, uint32_t align) {
    if (!hdc) return 0;
    const uint32_t previous = static_cast<uint32_t>(hdc->textAlign);
    hdc->textAlign = static_cast<int32_t>(align);
    return previous;
}

bool TextOut(HDC hdc, int32_t x, int32_t y, const char* text, int32_t length) {
    if (!hdc || !text || length < 0) return false;
    TextFont* font = SelectedFont(hdc);
    if (!font) return false;
    // A context with nothing to draw on still counts as success: the font check above has already
    // passed.
    if (!hdc->surface || hdc->surface->pixels.empty()) return true;
    const int32_t bits = hdc->surface->bitsPerPixel;
    TextStyle style;
    style.align = static_cast<uint32_t>(hdc->textAlign);
    style.opaque = hdc->bkMode == OPAQUE;
    // Both pixels are worked out even in transparent mode; style.opaque decides whether the
    // background pixel is used.
    style.textPixel = ColourToDevicePixel(hdc, hdc->textColor);
    style.backgroundPixel = ColourToDevicePixel(hdc, hdc->bkColor);
    // Edges blend towards the colour the text really shows.
    style.textColour = bits == 8 || IsPaletteIndex(hdc->textColor) ? PixelToRgb(style.textPixel, bits)
                                                                   : RgbOf(hdc->textColor);
    const PixelView view = SurfacePixels(*hdc->surface);
    // Each clip rectangle gets its own draw, so text is cut to the union of the clip. The context
    // origin shifts the text position into surface coordinates.
    for (const RECT& r : hdc->clip) {
        DrawTextPixels(view, PixelRect{r.left, r.top, r.right, r.bottom}, *font, x + hdc->origin.x,
                       y + hdc->origin.y, text, static_cast<size_t>(length), style);
    }
    // Only drawing onto the desktop surface needs a screen refresh.
    if (hdc->surface == &GetDesktopSurface()) MarkDesktopChanged();
    return true;
}

bool GetTextExtentPoint(HDC hdc, const char* text, int32_t length, SIZE* size) {
    if (!hdc || !text || length < 0 || !size) return false;
    TextFont* font = SelectedFont(hdc);
    if (!font) return false;
    // Measurement uses the same font TextOut would use, so the sizes match.
    const TextExtent extent = MeasureText(*font, text, static_cast<size_t>(length));
    *size = SIZE{extent.cx, extent.cy};
    return true;
}

}  // namespace plat
