// Golden images: a drawing is turned into RGB and compared exactly with a PNG kept under
// tests/platform/golden/. Setting VELKOR_UPDATE_GOLDEN=1 writes the PNGs instead (only on
// purpose, after checking the new pictures by eye). A mismatch leaves "<name>.actual.png" in the
// test's working folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/pixel_view.h"

namespace testing_support {

struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, row by row
};

// The colours a view shows (8-bit views through the system palette).
RgbImage ViewToRgb(const plat::PixelView& view);

bool WritePng(const std::string& path, const RgbImage& image);
bool ReadPng(const std::string& path, RgbImage& image);

::testing::AssertionResult MatchesGolden(const std::string& name, const RgbImage& image);
inline ::testing::AssertionResult MatchesGolden(const std::string& name, const plat::PixelView& view) {
    return MatchesGolden(name, ViewToRgb(view));
}

}  // namespace testing_support
