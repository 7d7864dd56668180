// Draws the bitmaps of the art catalogue.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "art_canvas.h"
#include "art_catalog.h"

namespace mkdata {

// Whether each pixel (rows top-down) lies inside the outline.
std::vector<bool> ShapeCoverage(ArtShape shape, int32_t width, int32_t height);

// The bitmap's pixels as indices into its palette, rows top-down.
std::vector<uint8_t> DrawArtBitmap(const ArtBitmap& bitmap, const std::array<Rgb, 256>& palette, Rgb theme);

// The buttons a choice picture draws for its zones (its labelled panels), in the picture's
// pixels: one size, evenly spaced in a column, each inside its own zone and outside every other,
// so that a click on a button picks its choice whatever was chosen before.
std::vector<ArtPanel> ChoiceButtons(const ArtBitmap& bitmap);

// The text size of the lines of a full-screen page (help, credits, legal).
constexpr int32_t LARGE_LINE_SIZE = 20;

// Where a screen's title and each of its lines were written: the rows they take and the text
// size; a top of -1 where one found no place.
struct CaptionPlace {
    int32_t top = -1;
    int32_t bottom = 0;
    int32_t size = 0;
};
std::vector<CaptionPlace> ScreenCaptionPlaces(const ArtBitmap& bitmap, Rgb theme);

// A screen's captions (its title, its lines, the labels of its labelled panels): true where
// drawing them changes the picture.
std::vector<bool> ScreenCaptionPixels(const ArtBitmap& bitmap, const std::array<Rgb, 256>& palette,
                                      Rgb theme);

}  // namespace mkdata
