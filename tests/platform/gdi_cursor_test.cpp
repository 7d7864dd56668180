/*
 * Checks the program's cursor pictures. Names are mapped to shapes. Each picture must be
 * CURSOR_SIZE square with its hot spot inside its inked extent and must differ from every other
 * picture. The arrow's ARGB conversion gives opaque black for ink and full transparency for clear
 * pixels, and all eight pictures are laid side by side on a grey sheet compared against a golden
 * image.
 */
#include "platform/gdi/cursor_images.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "golden_image.h"

namespace {

using namespace plat;

// Lists the eight shapes in sheet order; the golden test indexes this array from 0 to 7.
constexpr CursorPicture kAll[] = {CursorPicture::Arrow,   CursorPicture::Wait,    CursorPicture::Hand,
                                  CursorPicture::MoveXY,  CursorPicture::RotateX, CursorPicture::RotateY,
                                  CursorPicture::RotateZ, CursorPicture::Zoom};

TEST(CursorTest, TheProgramsCursorsAreFoundByName) {
    // Names must match whole, regardless of case; a name with an extra character and the empty
    // string are refused.
    const std::pair<const char*, CursorPicture> names[] = {
        {"CrsHand", CursorPicture::Hand},     {"CursorXY", CursorPicture::MoveXY},
        {"CursorRX", CursorPicture::RotateX}, {"CursorRY", CursorPicture::RotateY},
        {"CursorRZ", CursorPicture::RotateZ}, {"CursorZoom", CursorPicture::Zoom},
        {"crshand", CursorPicture::Hand},  // resource names ignore case
    };
    for (const auto& [name, expected] : names) {
        CursorPicture shape{};
        ASSERT_TRUE(CursorPictureFromName(name, shape)) << name;
        EXPECT_EQ(shape, expected) << name;
    }
    CursorPicture shape{};
    EXPECT_FALSE(CursorPictureFromName("CursorQ", shape));
    EXPECT_FALSE(CursorPictureFromName("CrsHand2", shape));
    EXPECT_FALSE(CursorPictureFromName("", shape));
}

TEST(CursorTest, EveryHotSpotLiesOnItsPictureAndThePicturesDiffer) {
    for (CursorPicture s : kAll) {
        const CursorImage& image = GetCursorImage(s);
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(CURSOR_SIZE * CURSOR_SIZE));
        ASSERT_GE(image.hotX, 0);
        ASSERT_LT(image.hotX, CURSOR_SIZE);
        ASSERT_GE(image.hotY, 0);
        ASSERT_LT(image.hotY, CURSOR_SIZE);
        // Inked on both sides of the hot spot, across and down (the magnifier's is its clear lens).
        int32_t left = CURSOR_SIZE, right = -1, top = CURSOR_SIZE, bottom = -1;
        // Finds the bounding box of every pixel that is not clear.
        for (int32_t y = 0; y < CURSOR_SIZE; ++y) {
            for (int32_t x = 0; x < CURSOR_SIZE; ++x) {
                if (image.At(x, y) == CursorPixel::Clear) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_TRUE(left <= image.hotX && image.hotX <= right && top <= image.hotY && image.hotY <= bottom)
            << static_cast<int>(s);
        for (CursorPicture t : kAll) {
            if (t != s) {
                // Every pair of shapes is compared, each pair in both orders.
                EXPECT_TRUE(image.pixels != GetCursorImage(t).pixels)
                    << static_cast<int>(s) << static_cast<int>(t);
            }
        }
    }
    const std::vector<uint32_t> argb = CursorImageArgb(GetCursorImage(CursorPicture::Arrow));
    // Alpha follows the pixel kind: black ink is fully opaque, a clear pixel is fully transparent.
    EXPECT_EQ(argb[0], 0xFF000000u);                // the arrow's tip
    EXPECT_EQ(argb[CURSOR_SIZE - 1], 0x00000000u);  // clear
}

// All pictures side by side on grey, clear pixels grey, for a look by eye.
TEST(CursorTest, GoldenCursorSheet) {
    testing_support::RgbImage sheet;
    sheet.width = CURSOR_SIZE * 8;
    sheet.height = CURSOR_SIZE;
    // Three bytes per pixel, all starting at 128 grey, so clear pixels need no writing.
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 128);
    for (size_t k = 0; k < 8; ++k) {
        const CursorImage& image = GetCursorImage(kAll[k]);
        for (int32_t y = 0; y < CURSOR_SIZE; ++y) {
            for (int32_t x = 0; x < CURSOR_SIZE; ++x) {
                const CursorPixel p = image.At(x, y);
                if (p == CursorPixel::Clear) continue;
                // Any pixel that is neither clear, already skipped, nor black is drawn white.
                const uint8_t value = p == CursorPixel::Black ? 0 : 255;
                // Picture k starts at column k * CURSOR_SIZE; with k 2, x 3 and y 1 the offset is
                // (sheet.width + 2 * CURSOR_SIZE + 3) * 3.
                const size_t i = (static_cast<size_t>(y) * sheet.width + k * CURSOR_SIZE + x) * 3;
                sheet.rgb[i] = sheet.rgb[i + 1] = sheet.rgb[i + 2] = value;
            }
        }
    }
    EXPECT_TRUE(testing_support::MatchesGolden("cursors", sheet));
}

}  // namespace
