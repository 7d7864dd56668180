// Palettes on device contexts: creating, selecting and realising logical palettes, the system
// palette, and the colour values of pens, brushes and text as device pixels.
#pragma once

#include <cstdint>

#include "platform/gdi/colour.h"
#include "platform/gdi/palette.h"
#include "platform/types.h"

namespace plat {

// Null for a version other than 0x300 or a count of 0 or over 256.
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
// Selects the palette into the context and returns the one it held (the stock DEFAULT_PALETTE
// at first); forceBackground asks RealizePalette to realise it in the background.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, bool forceBackground);
// Realises the context's palette into the system palette; returns the number of system
// entries that changed. An 8-bit desktop shows the new colours at once.
uint32_t RealizePalette(HDC hdc);
// Copies count entries of the system palette from start; returns how many were copied.
uint32_t GetSystemPaletteEntries(HDC hdc, uint32_t start, uint32_t count, PALETTEENTRY* entries);
// SYSPAL_STATIC or SYSPAL_NOSTATIC; returns the previous use, SYSPAL_ERROR for another value.
uint32_t SetSystemPaletteUse(HDC hdc, uint32_t use);

// The logical palette selected into the context (the default palette when none).
const LogicalPalette& SelectedPalette(HDC hdc);
// A colour value as a pixel of the context's surface, through its selected palette.
uint32_t ColourToDevicePixel(HDC hdc, COLORREF colour);
// The stock default palette object.
HPALETTE DefaultPaletteObject();

}  // namespace plat
