// Filling single triangles: the depth rules that hold however a triangle is shaped, filled
// several pixels at a time or one by one.
#include <gtest/gtest.h>

#include <vector>

#include "gfx3d/gfx_triangle.h"

namespace {

class TriangleTest : public testing::TestWithParam<bool> {
  protected:
    static constexpr int32_t W = 640, H = 480;

    void SetUp() override { GfxUseWideSpans(GetParam()); }
    void TearDown() override { GfxUseWideSpans(true); }

    GfxFillTarget Target() {
        image = {W, H, W * 2, 16, pixels.data(), nullptr};
        GfxFillTarget t;
        t.image = &image;
        t.depth = depth.data();
        t.width = W;
        t.height = H;
        return t;
    }

    static GfxScreenCorner Corner(float x, float y, float iz) { return {x, y, iz, 0, 0, iz, 0}; }

    std::vector<uint8_t> pixels = std::vector<uint8_t>(W * H * 2, 0);
    std::vector<float> depth = std::vector<float>(W * H, 0.0f);
    GfxImage image;
};

// A sliver seen almost edge on: rounding carries the interpolated depth of a pixel just past
// its edge far nearer than any corner. Nothing behind a wall at 0.85 may show through it.
TEST_P(TriangleTest, NoPixelIsNearerThanTheNearestCorner) {
    std::fill(depth.begin(), depth.end(), 0.85f);
    GfxFillStyle style;
    style.base = 0xFF0000;
    GfxFillTriangle(Target(), style, Corner(299.08548f, 182.986099f, 0.80271405f),
                    Corner(765.059265f, -129.008286f, 0.830580711f),
                    Corner(324.427032f, 166.0186f, 0.380771637f));
    EXPECT_EQ(pixels, std::vector<uint8_t>(W * H * 2, 0));
    EXPECT_EQ(depth, std::vector<float>(W * H, 0.85f));
}

// Any opacity below one blends and leaves the depth alone, even when it rounds to opaque.
TEST_P(TriangleTest, NearlyOpaqueStillBlendsAndLeavesTheDepth) {
    GfxFillStyle style;
    style.base = 0x00FF00;
    style.opacity = 0.999f;
    GfxFillTriangle(Target(), style, Corner(10, 10, 0.5f), Corner(200, 20, 0.5f), Corner(50, 150, 0.5f));
    EXPECT_NE(pixels, std::vector<uint8_t>(W * H * 2, 0));
    EXPECT_EQ(depth, std::vector<float>(W * H, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(Spans, TriangleTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Wide" : "OneByOne");
                         });

}  // namespace
