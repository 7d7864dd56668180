// The workshop's model pictures: the part tray's parts and the stage pictures of the robot,
// each drawn from its own model with our 3D library, lit and turned so that three of its faces
// show, and a part's mask taken from the same render.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "art_canvas.h"
#include "art_catalog.h"

namespace mkdata {

// A model's render: its colours and the pixels it covers, rows top-down.
struct ModelPicture {
    std::vector<Rgb> colours;
    std::vector<bool> covered;
};

// The whole of robot `robot`, turned as the stage pictures show it, filling width x height.
ModelPicture RenderRobot(int16_t robot, int32_t width, int32_t height);

// Part type `level` of robot `robot`: the picture (ArtStyle::Part), black around the part, or
// the mask (ArtStyle::Cutout), black under the part and white around it. Palette indices,
// rows top-down.
std::vector<uint8_t> DrawPartPicture(const ArtBitmap& bitmap, const std::array<Rgb, 256>& palette);

// Robot `robot` at assembly stage `level` (ArtStyle::Stage): the parts of the earlier stages
// dimmed, this stage's parts in full light, the robot at the same size in every stage so that
// the parts keep their places, on a sunken panel under the stage's number.
std::vector<uint8_t> DrawStagePicture(const ArtBitmap& bitmap, const std::array<Rgb, 256>& palette,
                                      Rgb theme);

}  // namespace mkdata
