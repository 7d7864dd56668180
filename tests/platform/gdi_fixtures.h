// Small fixtures shared by the GDI tests: a game-like 256-colour palette and blank bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/text_font.h"

namespace testing_support {

// A palette laid out as the game's archive palettes are: the ten first static colours with no
// flags, 236 PC_RESERVED colours (a 6x6x6 colour cube and a grey ramp), the ten last static
// colours with no flags. Black and white are only in the static entries.
plat::LOGPALETTE GameLikeLogPalette();

// Resets the system palette and realises the game-like palette in the foreground; returns it.
const plat::LogicalPalette& RealiseGameLikePalette();

// The palette of the last RealiseGameLikePalette.
const plat::LogicalPalette& GameLikePalette();

// Tests that draw: the game-like palette realised before, the system palette reset after.
class GameLikePaletteTest : public ::testing::Test {
  protected:
    void SetUp() override { RealiseGameLikePalette(); }
    void TearDown() override { plat::ResetSystemPalette(); }
};

// A clip rectangle that clips nothing.
inline constexpr plat::PixelRect kNoClip{-100000, -100000, 100000, 100000};

// A bitmap of the given size and depth filled with one pixel value.
plat::Surface BlankBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t pixel = 0);

// A 640 x 480 test card as an 8-bit bottom-up device-independent bitmap in the game-like
// palette's colours: blocks of colour, one-pixel grid lines, a one-pixel checkerboard and
// diagonals.
struct TestCardDib {
    plat::BITMAPINFO info;
    std::vector<uint8_t> pixels;
};
TestCardDib MakeTestCardDib();

// The lines of the text test card: both fonts, three alignments, both background modes. Each
// line is written at x = 100, the first with its top at y = 2, each next one height + 2 lower,
// over PaintTextCardBackground, with a grey line down x = 100 and an opaque background of
// (0, 0, 128).
struct TextCardLine {
    const char* face;
    int32_t height;
    int32_t weight;
    uint32_t align;
    bool opaque;
    plat::COLORREF colour;
    const char* text;
};
const std::vector<TextCardLine>& TextCardLines();
void PaintTextCardBackground(const plat::PixelView& view);

// A colour, palette-relative, as a pixel of the given depth through the realised game-like palette.
uint32_t PixelOf(plat::COLORREF colour, int32_t bitsPerPixel);

}  // namespace testing_support
