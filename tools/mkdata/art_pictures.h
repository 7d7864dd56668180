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

// A screen's captions (its title, its lines, the labels of its labelled panels): true where
// drawing them changes the picture.
std::vector<bool> ScreenCaptionPixels(const ArtBitmap& bitmap, const std::array<Rgb, 256>& palette,
                                      Rgb theme);

}  // namespace mkdata
