// The part tray's pictures as the data builder draws them from the parts' models: the part
// covers the middle and leaves the corners, the picture is black wherever its mask lets the
// tray show through, and it is lit (not one flat colour).
#include <gtest/gtest.h>

#include <set>

#include "art_canvas.h"
#include "art_catalog.h"
#include "art_part_pictures.h"
#include "robots.h"

using namespace mkdata;

namespace {

class PartPictures : public ::testing::TestWithParam<int16_t> {};

TEST_P(PartPictures, EachPartIsDrawnFromItsModelWithAMaskFromTheSameDrawing) {
    const int16_t robot = GetParam();
    const auto palette = MakeArtPalette(Rgb{40, 90, 160});
    const size_t types = RobotDesigns()[static_cast<size_t>(robot)].partTypes.size();
    for (int16_t type = 1; type <= static_cast<int16_t>(types); ++type) {
        ArtBitmap b;
        b.width = 69;
        b.height = 77;
        b.robot = robot;
        b.level = type;
        b.style = ArtStyle::Part;
        const std::vector<uint8_t> picture = DrawPartPicture(b, palette);
        b.style = ArtStyle::Cutout;
        const std::vector<uint8_t> mask = DrawPartPicture(b, palette);
        ASSERT_EQ(picture.size(), size_t{69 * 77});
        ASSERT_EQ(mask.size(), picture.size());
        const auto at = [](int32_t x, int32_t y) { return static_cast<size_t>(y) * 69 + x; };
        EXPECT_EQ(mask[at(34, 38)], 0) << "type " << type;  // the part covers the middle
        for (size_t corner : {at(0, 0), at(68, 0), at(0, 76), at(68, 76)})
            EXPECT_EQ(mask[corner], 255);
        std::set<uint8_t> colours;
        for (size_t i = 0; i < mask.size(); ++i) {
            ASSERT_TRUE(mask[i] == 0 || mask[i] == 255);
            if (mask[i] == 255)
                EXPECT_EQ(picture[i], 0) << "type " << type << " at " << i;
            else
                colours.insert(picture[i]);
        }
        EXPECT_GE(colours.size(), 2u) << "type " << type;  // lit faces differ
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeRobots, PartPictures, ::testing::Values(0, 1, 2));

}  // namespace
