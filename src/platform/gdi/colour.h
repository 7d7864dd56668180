// Colour values as the game passes them to pens, brushes and text: plain RGB (platform/types.h),
// palette-relative RGB (matched against the selected logical palette on a palette device) and palette
// indices. Also the RGB565 packing of the 16-bit desktop.
#pragma once

#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace plat {

// Palette-relative: on a palette device the nearest colour of the selected logical palette.
constexpr COLORREF PALETTERGB(uint8_t r, uint8_t g, uint8_t b) {
    return 0x02000000u | RGB(r, g, b);
}
// An entry of the selected logical palette.
constexpr COLORREF PALETTEINDEX(uint16_t i) {
    return 0x01000000u | i;
}

constexpr bool IsPaletteIndex(COLORREF c) {
    return (c >> 24) == 0x01;
}
constexpr bool IsPaletteRelative(COLORREF c) {
    return (c >> 24) == 0x02;
}

struct RgbColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

constexpr RgbColour RgbOf(COLORREF c) {
    return RgbColour{GetRValue(c), GetGValue(c), GetBValue(c)};
}

// 8-bit channels to RGB565 by truncation, and back by repeating the high bits, so that black,
// white and the pure colours survive a round trip.
constexpr uint16_t PackRgb565(RgbColour c) {
    return Rgb565(c.r, c.g, c.b);
}
constexpr RgbColour UnpackRgb565(uint32_t p) {
    const uint32_t r5 = (p >> 11) & 31u, g6 = (p >> 5) & 63u, b5 = p & 31u;
    return RgbColour{static_cast<uint8_t>((r5 << 3) | (r5 >> 2)), static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
                     static_cast<uint8_t>((b5 << 3) | (b5 >> 2))};
}

}  // namespace plat
