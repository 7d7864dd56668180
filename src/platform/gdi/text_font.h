// TrueType fonts and text output. Every face the game asks for ("Arial", "MS Sans Serif") is
// drawn with Liberation Sans, which has the same metrics as the face the game was laid out
// with; weights from 700 up take its bold cut. Text is single-byte, in the ANSI code page (1252).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/colour.h"
#include "platform/gdi/pixel_view.h"

namespace plat {

// Weights.
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

// Text alignment: one horizontal and one vertical choice, or-ed.
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_CENTER = 1;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 4;
constexpr uint32_t TA_BASELINE = 8;

// The font files, replaceable for tests.
std::string FontFilePath(bool bold);

struct TextFont;

struct TextFontDeleter {
    void operator()(TextFont* font) const;
};
using TextFontPtr = std::unique_ptr<TextFont, TextFontDeleter>;

// Opens a font by face name, height and weight. A positive height is the cell height (ascent
// plus descent), a negative one the character height (the em), 0 a default cell of 16 pixels.
// Null when the font file cannot be read or the height is beyond 1000 pixels.
TextFontPtr OpenTextFont(const std::string& face, int32_t height, int32_t weight);

struct TextMetrics {
    int32_t height = 0;  // the cell: ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    bool bold = false;
};
TextMetrics GetFontMetrics(const TextFont& font);

struct TextExtent {
    int32_t cx = 0;
    int32_t cy = 0;
};
// The width (sum of the characters' advances) and the cell height of a string.
TextExtent MeasureText(TextFont& font, const char* text, size_t length);

// How to draw: colours as RGB for blending and as device pixels for the exact cases.
struct TextStyle {
    uint32_t align = TA_LEFT | TA_TOP;
    bool opaque = true;
    RgbColour textColour;
    uint32_t textPixel = 0;        // the text colour on the device
    uint32_t backgroundPixel = 0;  // fills the text's cell when opaque
};

// Writes text at (x, y), the reference point that the alignment names. Glyph edges are blended
// with what lies beneath: exactly at 16 bits, as the nearest system palette colour at 8 bits.
void DrawTextPixels(const PixelView& v, const PixelRect& clip, TextFont& font, int32_t x, int32_t y,
                    const char* text, size_t length, const TextStyle& style);

}  // namespace plat
