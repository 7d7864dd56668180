// Logical palettes, the system palette and colour matching.
//
// The system palette has 256 entries. With SYSPAL_STATIC its 20 static entries (0-9 and
// 246-255) hold the standard static colours and realising a palette may only change the other
// 236; with SYSPAL_NOSTATIC only black (0) and white (255) stay. At 8 bits per pixel a desktop
// pixel is an index into the system palette; at 16 bits the system palette is kept all the same
// (the game reads its entries) but the pixels are RGB565.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/colour.h"

namespace plat {

struct PALETTEENTRY {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
    friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

// Entry flags.
constexpr uint8_t PC_RESERVED = 0x01;    // may be animated: always takes a free system entry
constexpr uint8_t PC_EXPLICIT = 0x02;    // the low word of the entry is a system palette index
constexpr uint8_t PC_NOCOLLAPSE = 0x04;  // takes a free system entry rather than an equal one

// At most 256 entries; palNumEntries says how many of palPalEntry are used.
struct LOGPALETTE {
    uint16_t palVersion = 0x300;
    uint16_t palNumEntries = 0;
    std::array<PALETTEENTRY, 256> palPalEntry{};
};

// System palette use.
constexpr uint32_t SYSPAL_ERROR = 0;
constexpr uint32_t SYSPAL_STATIC = 1;
constexpr uint32_t SYSPAL_NOSTATIC = 2;

constexpr int32_t SYSTEM_PALETTE_SIZE = 256;

// A logical palette and where its entries landed when it was last realised.
struct LogicalPalette {
    std::vector<PALETTEENTRY> entries;
    std::vector<uint8_t> systemIndex;  // per entry; empty until realised
    uint32_t realisedVersion = 0;      // system palette version of that realisation
};

// Builds a logical palette; false for a version other than 0x300 or a count of 0 or over 256.
bool MakeLogicalPalette(const LOGPALETTE& lp, LogicalPalette& out);

// The default palette of every device context: the 20 static colours.
const LogicalPalette& DefaultPalette();

// Puts the system palette back to its start: static colours, the other entries black and free,
// SYSPAL_STATIC. Tests call it between cases.
void ResetSystemPalette();
// Copies count entries from start; returns how many were copied (0 past the end).
uint32_t ReadSystemPaletteEntries(uint32_t start, uint32_t count, PALETTEENTRY* out);
// Sets SYSPAL_STATIC or SYSPAL_NOSTATIC and returns the previous use, or SYSPAL_ERROR for any
// other value. Going back to static puts the static colours back.
uint32_t ChangeSystemPaletteUse(uint32_t use);
uint32_t SystemPaletteUse();
// Grows by one whenever an entry of the system palette changes, so that the screen and the
// colour tables know when to refresh.
uint32_t SystemPaletteVersion();
RgbColour SystemPaletteColour(uint8_t index);

// Realises a logical palette into the system palette and records its entries' system indices.
// In the foreground the entries that are not static are first given up, so the palette gets
// them all; in the background it only takes entries still free. Entries with flags 0 share an
// equal colour already in the system palette (a static one first); PC_RESERVED and PC_NOCOLLAPSE ones take a
// free entry; PC_EXPLICIT ones name their system entry. When no free entry is left an entry maps to the
// nearest colour. Returns the number of system entries that changed.
uint32_t RealizeLogicalPalette(LogicalPalette& palette, bool background);

// The system index of a logical palette's entry, realised or not (nearest colour if not).
uint8_t LogicalToSystemIndex(const LogicalPalette& palette, uint32_t entry);

// Index of the colour nearest to c (squared RGB distance, the lowest index on a tie).
uint32_t NearestColourIndex(const RgbColour* colours, uint32_t count, RgbColour c);

// Turns a colour value into a device pixel for a device context with the given palette selected
// (DefaultPalette when none). At 16 bits: RGB565 of the colour (of the palette entry for
// PALETTEINDEX). At 8 bits: palette-relative colours take the nearest entry of the selected
// palette, plain colours the nearest static colour, both given as system palette indices.
uint32_t ColourToPixel(COLORREF colour, const LogicalPalette& selected, int32_t bitsPerPixel);
// The colour a device pixel shows.
RgbColour PixelToRgb(uint32_t pixel, int32_t bitsPerPixel);

// Nearest system palette entry in use of any colour (the lowest index on a tie), remembered per
// colour until the system palette changes: for blended pixels such as antialiased text at 8 bits.
uint8_t NearestSystemIndex(RgbColour c);

}  // namespace plat
