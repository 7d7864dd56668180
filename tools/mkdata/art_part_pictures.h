// The part tray's pictures: each part type drawn from its own model with our 3D library, lit and
// turned so that three of its faces show, and its mask taken from the same render.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "art_canvas.h"
#include "art_catalog.h"

namespace mkdata {

// Part type `level` of robot `robot`: the picture (ArtStyle::Part), black around the part, or
// the mask (ArtStyle::Cutout), black under the part and white around it. Palette indices,
// rows top-down.
std::vector<uint8_t> DrawPartPicture(const ArtBitmap& bitmap, const std::array<Rgb, 256>& palette);

}  // namespace mkdata
