/*
 * Implements the palette calls on device contexts over the system palette model of palette.h.
 * CreatePalette and DefaultPaletteObject make palette objects that SelectPalette puts into a
 * context, together with the background flag. RealizePalette later passes that flag to
 * RealizeLogicalPalette. Whenever the system palette may have changed, the realise and use calls
 * copy it into an 8-bit desktop's palette and mark the desktop changed. SelectedPalette and
 * ColourToDevicePixel let the drawing calls turn colour values into pixels through whichever
 * palette the context holds.
 */
#include "platform/gdi/gdi_palette_calls.h"

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/surface.h"

namespace plat {

namespace {

// An 8-bit desktop's pixels are system palette indices: it shows the system palette.
void ShowSystemPaletteOnDesktop() {
    // Only an 8-bit desktop reads its colours from this palette; at 16 bits the pixels are RGB565
    // and need no refresh.
    Surface& desktop = GetDesktopSurface();
    if (desktop.bitsPerPixel != 8) return;
    PALETTEENTRY entries[SYSTEM_PALETTE_SIZE];
    ReadSystemPaletteEntries(0, SYSTEM_PALETTE_SIZE, entries);
    for (int32_t i = 0; i < SYSTEM_PALETTE_SIZE; ++i) {
        desktop.palette[i] = PaletteEntry{entries[i].peRed, entries[i].peGreen, entries[i].peBlue, 0};
    }
    MarkDesktopChanged();
}

}  // namespace

HPALETTE DefaultPaletteObject() {
    // Built once on first call and marked stock, so RealizePalette leaves it alone and it stands
    // for "no palette selected".
    static GdiObject* const palette = [] {
        auto* p = new GdiObject;
        p->kind = GdiKind::Palette;
        p->stock = true;
        p->palette = std::make_shared<LogicalPalette>(DefaultPalette());
        return p;
    }();
    return palette;
}

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette) return nullptr;
    auto palette = std::make_shared<LogicalPalette>();
    // MakeLogicalPalette rejects a bad version or entry count before any object is made, so no
    // object exists for a failed call.
    if (!MakeLogicalPalette(*logPalette, *palette)) return nullptr;
    auto* object = new GdiObject;
    object->kind = GdiKind::Palette;
    object->palette = std::move(palette);
    return object;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, bool forceBackground) {
    // Objects of another kind are refused, so only palettes reach the context's palette slot.
    if (!hdc || !palette || palette->kind != GdiKind::Palette) return nullptr;
    HGDIOBJ previous = SelectObject(hdc, palette);
    hdc->paletteBackground = forceBackground;
    // A context that held no palette reports the stock default, so callers can always select the
    // returned handle back.
    return previous ? previous : DefaultPaletteObject();
}

uint32_t RealizePalette(HDC hdc) {
    // The stock default palette is never realised: its entries already sit on the static system
    // indices.
    if (!hdc || !hdc->palette || !hdc->palette->palette || hdc->palette->stock) return 0;
    // The realisation is stored in the shared LogicalPalette, so every context holding this
    // palette sees the new system indices.
    const uint32_t changed = RealizeLogicalPalette(*hdc->palette->palette, hdc->paletteBackground);
    if (changed) ShowSystemPaletteOnDesktop();
    return changed;
}

uint32_t GetSystemPaletteEntries(HDC, uint32_t start, uint32_t count, PALETTEENTRY* entries) {
    return ReadSystemPaletteEntries(start, count, entries);
}

uint32_t SetSystemPaletteUse(HDC, uint32_t use) {
    const uint32_t previous = ChangeSystemPaletteUse(use);
    // The desktop is refreshed after any accepted value, even one equal to the current use.
    if (previous != SYSPAL_ERROR) ShowSystemPaletteOnDesktop();
    return previous;
}

const LogicalPalette& SelectedPalette(HDC hdc) {
    if (hdc && hdc->palette && hdc->palette->palette) return *hdc->palette->palette;
    return DefaultPalette();
}

uint32_t ColourToDevicePixel(HDC hdc, COLORREF colour) {
    // A context without a surface converts colours at the desktop's depth.
    const int32_t bits = hdc && hdc->surface ? hdc->surface->bitsPerPixel : GetDesktopSurface().bitsPerPixel;
    return ColourToPixel(colour, SelectedPalette(hdc), bits);
}

}  // namespace plat
