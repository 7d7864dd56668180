// Fonts and text on device contexts.
#pragma once

#include <cstdint>

#include "platform/gdi/text_font.h"
#include "platform/types.h"

namespace plat {

// CreateFont's remaining arguments are accepted and do not change the result: every face is
// Liberation Sans, drawn antialiased.
constexpr uint32_t ANSI_CHARSET = 0;
constexpr uint32_t OUT_DEFAULT_PRECIS = 0;
constexpr uint32_t OUT_TT_PRECIS = 4;
constexpr uint32_t CLIP_DEFAULT_PRECIS = 0;
constexpr uint32_t DEFAULT_QUALITY = 0;
constexpr uint32_t PROOF_QUALITY = 2;
constexpr uint32_t DEFAULT_PITCH = 0;
constexpr uint32_t FF_DONTCARE = 0;

// A font of the face, cell height (or em height when negative) and weight; null when the font
// cannot be opened.
HFONT CreateFont(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                 uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t charSet,
                 uint32_t outPrecision, uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily,
                 const char* face);
// The stock font a context holds until another is selected: bold, a 16-pixel cell.
HFONT SystemFontObject();

// Each returns the previous value.
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
int32_t SetBkMode(HDC hdc, int32_t mode);        // TRANSPARENT or OPAQUE; 0 for another value
uint32_t SetTextAlign(HDC hdc, uint32_t align);  // TA_... of text_font.h

// Writes length characters of text at (x, y) with the selected font, the text colour, the
// background mode and colour, and the alignment.
bool TextOut(HDC hdc, int32_t x, int32_t y, const char* text, int32_t length);
// The width of the characters and the font's cell height.
bool GetTextExtentPoint(HDC hdc, const char* text, int32_t length, SIZE* size);

}  // namespace plat
