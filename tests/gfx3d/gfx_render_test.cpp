// The rasteriser: golden images of test scenes, and the rules that the images rest on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstring>
#include <vector>

#include "gfx3d/gfx_colour.h"
#include "gfx3d/gfx_occlusion.h"
#include "gfx3d/gfx_triangle.h"
#include "gfx_golden.h"
#include "gfx_scenes.h"

namespace {

using namespace gfx_test;

// Every test runs twice: spans filled several pixels at a time where the processor allows,
// and one pixel at a time. Both must give the same images.
class RenderTest : public LibraryTest, public testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        GfxUseWideSpans(GetParam());
        LibraryTest::SetUp();
        WriteSceneFiles(folder);
        scene = GfxCreateScene();
        GfxAddLightToScene(scene, GfxCreateLight(1, F(0.3), F(-0.5), F(-1), F(0.8)));
        GfxAddLightToScene(scene, GfxCreateLight(1, F(-1), 0, 0, F(0.3)));
    }

    GfxModel Square(double r, double g, double b, double opacity, double x, double y, double z) {
        folder.Write("square.rwx", SquareRwx(r, g, b, opacity));
        GfxModel m = GfxReadModel("square.rwx");
        GfxTransformModel(m, Placement(x, y, z), GFX_REPLACE);
        GfxAddModelToScene(scene, m);
        return m;
    }

    GfxModel Cube(double x, double y, double z, double turnY, double turnX) {
        GfxModel m = GfxReadModel("cube.rwx");
        EXPECT_TRUE(m) << GfxGetLastError();
        GfxTransformModel(m, Placement(x, y, z, turnY, turnX), GFX_REPLACE);
        GfxAddModelToScene(scene, m);
        return m;
    }

    GfxModel Cone(double x, double y, double z, int32_t lighting) {
        GfxBeginBuild();
        GfxBeginBuildModel();
        GfxSetBuildColour(F(0.9), F(0.3), F(0.2));
        GfxSetBuildSurface(F(0.2), F(0.8), F(0.5));
        GfxBuildCone(F(1.2), F(0.4), F(0.1), 12);
        GfxModel m = GfxEndBuildModel();
        GfxEndBuild();
        GfxForEachPolygonWithInt(
            m,
            [](GfxPolygon p, int32_t mode) {
                GfxSetMaterialLightingMode(GfxGetPolygonMaterial(p), mode);
                return p;
            },
            lighting);
        GfxTransformModel(m, Placement(x, y, z, 30, -60), GFX_REPLACE);
        GfxAddModelToScene(scene, m);
        return m;
    }

    // Reopens the library on a palette device whose free entries hold the program's 6 x 6 x 6
    // colour cube from entry 10, with the first light again.
    void OpenPaletteDevice() {
        GfxCloseLibrary();
        GfxSetDisplayDepth(8);
        ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
        GfxSetDisplayDepth(16);
        GfxSetSearchPath(folder.Path().c_str(), GFX_PATH_REPLACE);
        scene = GfxCreateScene();
        GfxAddLightToScene(scene, GfxCreateLight(1, F(0.3), F(-0.5), F(-1), F(0.8)));
        std::vector<GfxPaletteEntry> entries;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    entries.push_back({static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                                       static_cast<uint8_t>(b * 51), 0});
        ASSERT_EQ(GfxSetPaletteEntries(10, 216, entries.data(), 0), 1);
        EXPECT_EQ(GfxSetPaletteEntries(100, 216, entries.data(), 0), 0);  // past the end
    }

    void LitTexturedScene() {
        Cube(0.45, 0, -3, 35, 25);
        Cone(-0.7, -0.3, -3.5, GFX_LIGHTING_SMOOTH);
        Cone(-0.6, 0.5, -4, GFX_LIGHTING_FLAT);
    }

    void TearDown() override {
        LibraryTest::TearDown();
        GfxUseWideSpans(true);
    }

    GfxScene scene;
};

TEST_P(RenderTest, LitAndTextured16) {
    LitTexturedScene();
    GfxCamera cam = MakeCamera(160, 120, 0.3);
    Render(cam, scene);
    EXPECT_EQ(CompareWithGolden(*GfxGetCameraImage(cam), "lit_textured_16"), "");
}

TEST_P(RenderTest, LitAndTextured8ThroughThePalette) {
    OpenPaletteDevice();
    int16_t palette = 0;
    GfxGetDeviceInfo(GFX_INFO_PALETTE, &palette, 2);
    EXPECT_NE(palette, 0);
    LitTexturedScene();
    GfxCamera cam = MakeCamera(160, 120, 0.3);
    Render(cam, scene);
    const GfxImage* img = GfxGetCameraImage(cam);
    ASSERT_EQ(img->depth, 8);
    EXPECT_EQ(CompareWithGolden(*img, "lit_textured_8"), "");
}

// A dimly lit surface between the palette's colours (a floor in a dark corridor) shows on a
// palette device with the colour it has at 16 bits, in the mean over a few pixels: the dither
// mixes the colours around it, where the nearest colour alone would be one grey for all of it.
TEST_P(RenderTest, DimShadesKeepTheirColourThroughThePalette) {
    struct Mean {
        double r = 0, g = 0, b = 0;
    };
    const auto meanOfMiddle = [](const GfxImage& img) {
        Mean m;
        int32_t count = 0;
        for (int32_t y = img.height / 2 - 8; y < img.height / 2 + 8; ++y) {
            for (int32_t x = img.width / 2 - 8; x < img.width / 2 + 8; ++x, ++count) {
                const uint32_t rgb = GfxGetPixel(img, x, y);
                m.r += (rgb >> 16) & 255;
                m.g += (rgb >> 8) & 255;
                m.b += rgb & 255;
            }
        }
        return Mean{m.r / count, m.g / count, m.b / count};
    };
    const auto dimBlueFloor = [&] {
        Square(0.14, 0.18, 0.3, 1, 0, 0, -2);
        GfxCamera cam = MakeCamera(64, 48, 0.3);
        Render(cam, scene);
        return meanOfMiddle(*GfxGetCameraImage(cam));
    };
    const Mean trueColour = dimBlueFloor();
    ASSERT_GT(trueColour.b, trueColour.r + 15);
    ASSERT_LT(trueColour.b, 100);
    OpenPaletteDevice();
    GfxAddLightToScene(scene, GfxCreateLight(1, F(-1), 0, 0, F(0.3)));
    const Mean palette = dimBlueFloor();
    EXPECT_NEAR(palette.r, trueColour.r, 8);
    EXPECT_NEAR(palette.g, trueColour.g, 8);
    EXPECT_NEAR(palette.b, trueColour.b, 8);
}

// A dim textured wall (a room in the dark) through a palette that holds its colour's shades, as
// the quest's palettes do: every pixel keeps the hue and brightness it has at 16 bits, give or
// take a step of the shades (no red, green or blue dots), and the texture's dark stripes still
// show darker than its light ones by about as much as at 16 bits.
TEST_P(RenderTest, ADimTextureKeepsItsHueAndPatternThroughAPaletteOfItsShades) {
    constexpr uint32_t LIGHT = 0xC4B28C, DARK = 0x9C8464;  // a panelled wall's beige and its lines
    std::vector<uint32_t> stripes(64);
    for (int i = 0; i < 64; ++i)
        stripes[i] = (i % 8) < 4 ? LIGHT : DARK;
    folder.Write("stripes.bmp", Bmp24(8, 8, stripes));
    folder.Write("wall.rwx",
                 "ClumpBegin\n  Surface 0.04 0.3 0\n  Texture stripes\n"
                 "  Vertex -1 -1 0 UV 0 1\n  Vertex 1 -1 0 UV 1 1\n  Vertex 1 1 0 UV 1 0\n"
                 "  Vertex -1 1 0 UV 0 0\n  Quad 1 2 3 4\nClumpEnd\n");
    const auto dimWall = [&] {
        GfxModel m = GfxReadModel("wall.rwx");
        GfxTransformModel(m, Placement(0, 0, -2.2), GFX_REPLACE);
        GfxAddModelToScene(scene, m);
        GfxCamera cam = MakeCamera(64, 48, 0.3);
        Render(cam, scene);
        const GfxImage& img = *GfxGetCameraImage(cam);
        std::vector<uint32_t> rgb;
        for (int32_t y = 8; y < 40; ++y)
            for (int32_t x = 8; x < 56; ++x)
                rgb.push_back(GfxGetPixel(img, x, y));
        return rgb;
    };
    const auto green = [](uint32_t rgb) { return static_cast<double>((rgb >> 8) & 255); };
    // The mean green of the pixels that show the light stripes at 16 bits, less that of those
    // that show the dark ones.
    std::vector<bool> inLight;
    const auto contrast = [&](const std::vector<uint32_t>& rgb) {
        double light = 0, dark = 0;
        int32_t lights = 0;
        for (size_t i = 0; i < rgb.size(); ++i) {
            (inLight[i] ? light : dark) += green(rgb[i]);
            lights += inLight[i];
        }
        return light / lights - dark / static_cast<double>(rgb.size() - lights);
    };
    const std::vector<uint32_t> trueColour = dimWall();
    const auto [least, most] = std::minmax_element(
        trueColour.begin(), trueColour.end(), [&](uint32_t a, uint32_t b) { return green(a) < green(b); });
    ASSERT_LT(green(*most), 70);  // dim
    for (const uint32_t rgb : trueColour)
        inLight.push_back(green(rgb) * 2 > green(*least) + green(*most));
    ASSERT_GT(contrast(trueColour), 5);
    OpenPaletteDevice();
    GfxAddLightToScene(scene, GfxCreateLight(1, F(-1), 0, 0, F(0.3)));
    // The wall's beige in twelve shades from 0.04 to 0.6 of the texture's light stripes, in
    // entries past the cube.
    std::vector<GfxPaletteEntry> shades;
    for (int k = 0; k < 12; ++k) {
        const double f = 0.04 * std::pow(1.28, k);
        shades.push_back({static_cast<uint8_t>((LIGHT >> 16) * f),
                          static_cast<uint8_t>(((LIGHT >> 8) & 255) * f),
                          static_cast<uint8_t>((LIGHT & 255) * f), 0});
    }
    ASSERT_EQ(GfxSetPaletteEntries(226, 12, shades.data(), 0), 1);
    const std::vector<uint32_t> palette = dimWall();
    ASSERT_EQ(palette.size(), trueColour.size());
    for (size_t i = 0; i < palette.size(); ++i) {
        for (const int shift : {16, 8, 0}) {
            const int want = static_cast<int>((trueColour[i] >> shift) & 255);
            const int got = static_cast<int>((palette[i] >> shift) & 255);
            ASSERT_NEAR(got, want, 12) << "pixel " << i << " channel at bit " << shift;
        }
    }
    EXPECT_NEAR(contrast(palette), contrast(trueColour), 4);
}

TEST_P(RenderTest, MaskedSpriteFacesTheCamera) {
    Square(0.1, 0.2, 0.8, 1, 0, 0, -6);
    GfxTexture ghost = GfxLoadNamedTexture("ghost");
    ASSERT_TRUE(ghost);
    GfxSetTextureFrame(ghost, 1);
    GfxModel sprite = GfxCreateSpriteModel(ghost);
    GfxMatrix m = Placement(0, 0, 0);
    GfxScaleMatrix(m, GFX_ONE, F(1.8), GFX_ONE, GFX_REPLACE);
    GfxTranslateMatrix(m, F(-0.3), 0, F(-4), GFX_AFTER);
    GfxTransformModel(sprite, m, GFX_REPLACE);
    GfxAddModelToScene(scene, sprite);
    GfxCamera cam = MakeCamera(120, 90, 0.3);
    // Seen from the side the sprite still shows its whole face.
    GfxSetCameraPosition(cam, F(2), 0, F(-2));
    GfxSetCameraLookAt(cam, F(-2.3), 0, F(-2));
    Render(cam, scene);
    EXPECT_EQ(CompareWithGolden(*GfxGetCameraImage(cam), "masked_sprite_16"), "");
}

TEST_P(RenderTest, OpacityBlendsWithWhatIsBehind) {
    Square(0.1, 0.8, 0.1, 1, -0.5, 0, -5);
    Square(0.9, 0.1, 0.1, 0.5, 0.5, 0.3, -4);
    Square(0.9, 0.9, 0.9, 1, -0.4, 0, -7);  // hidden behind the green square
    GfxCamera cam = MakeCamera(80, 60, 0.3);
    Render(cam, scene);
    const GfxImage* img = GfxGetCameraImage(cam);
    EXPECT_EQ(CompareWithGolden(*img, "opacity_16"), "");
}

TEST_P(RenderTest, BackdropSitsAtItsOffsetBehindTheModels) {
    std::vector<uint8_t> bits(64 * 48 * 2);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint16_t v = static_cast<uint16_t>(((x / 2) << 11) | ((y + 8) << 5) | 12);
            std::memcpy(&bits[(y * 64 + x) * 2], &v, 2);
        }
    }
    const GfxBitmapSource source{64, 48, 128, 16, bits.data(), nullptr};
    GfxRaster backdrop = GfxCreateRasterFromBitmap(18, &source);
    ASSERT_TRUE(backdrop);
    GfxCamera cam = MakeCamera(80, 60, 0.3);
    GfxSetCameraBackdrop(cam, backdrop);
    GfxSetCameraBackdropOffset(cam, 10, 5);
    EXPECT_EQ(GfxGetCameraBackdrop(cam), backdrop);
    Cone(0, 0, -4, GFX_LIGHTING_FLAT);
    Render(cam, scene);
    EXPECT_EQ(CompareWithGolden(*GfxGetCameraImage(cam), "backdrop_16"), "");
    GfxDestroyRaster(backdrop);
    EXPECT_FALSE(GfxGetCameraBackdrop(cam));
}

TEST_P(RenderTest, OutlineLooksDifferentFromFilled) {
    GfxModel filled = Cone(0.5, 0, -4, GFX_LIGHTING_FLAT);
    GfxModel outline = GfxDuplicateModel(filled);
    GfxTransformModel(outline, Placement(-0.5, 0, -4, 30, -60), GFX_REPLACE);
    GfxForEachPolygonWithInt(outline, GfxSetPolygonMode, GFX_POLYGON_OUTLINE);
    GfxCamera cam = MakeCamera(80, 60, 0.3);
    Render(cam, scene);
    EXPECT_EQ(CompareWithGolden(*GfxGetCameraImage(cam), "outline_16"), "");
}

// The quest's half-size view: a quarter of the image rendered, shown doubled in the window.
TEST_P(RenderTest, HalfSizeViewportIsShownStretchedToTheWindow) {
    LitTexturedScene();
    GfxCamera cam = GfxCreateCamera(160, 100, 0);
    GfxSetCameraViewWindow(cam, F(0.48), F(0.3));
    GfxWindowSizeBlock block{160, 100, cam};
    GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, 12);
    GfxSetCameraViewport(cam, 0, 0, 80, 50);
    GfxSetCameraOutputRect(cam, 0, 0, 80, 50);
    Render(cam, scene);
    std::vector<uint16_t> window(160 * 100);
    GfxImage target{160, 100, 320, 16, reinterpret_cast<uint8_t*>(window.data()), nullptr};
    ASSERT_EQ(GfxStretchCameraOutput(cam, &target), 1);
    const GfxImage* img = GfxGetCameraImage(cam);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 160; ++x) {
            uint16_t src;
            std::memcpy(&src, img->pixels + (y / 2) * img->pitch + (x / 2) * 2, 2);
            ASSERT_EQ(window[y * 160 + x], src) << x << "," << y;
        }
    }
    EXPECT_EQ(CompareWithGolden(target, "half_size_16"), "");

    // The show hook gets the output rectangle and the window size.
    static int32_t shown[6];
    GfxDeviceHooks hooks;
    hooks.show = [](void*, const GfxImage*, int32_t x, int32_t y, int32_t w, int32_t h, int32_t ww,
                    int32_t wh) {
        const int32_t v[6] = {x, y, w, h, ww, wh};
        std::memcpy(shown, v, sizeof v);
        return 1;
    };
    GfxSetDeviceHooks(&hooks);
    EXPECT_EQ(GfxShowCamera(cam, nullptr), 1);
    GfxSetDeviceHooks(nullptr);
    EXPECT_EQ(std::vector<int32_t>(shown, shown + 6), (std::vector<int32_t>{0, 0, 80, 50, 160, 100}));
}

uint16_t Pixel(GfxCamera cam, int x, int y) {
    const GfxImage* img = GfxGetCameraImage(cam);
    uint16_t v;
    std::memcpy(&v, img->pixels + y * img->pitch + x * 2, 2);
    return v;
}

uint32_t Unpack565(uint16_t v) {
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

TEST_P(RenderTest, DepthDecidesWhatIsSeenWhateverTheOrder) {
    GfxModel far = Square(0, 0, 1, 1, 0, 0, -6);
    GfxModel near = Square(1, 0, 0, 1, 0, 0, -4);
    GfxCamera cam = MakeCamera(40, 30, 0.3);
    Render(cam, scene);
    const uint16_t red = Pixel(cam, 20, 15);
    EXPECT_EQ(red, 0xF800);
    GfxRemoveModelFromScene(far);
    GfxAddModelToScene(scene, far);  // now drawn after the near square
    Render(cam, scene);
    EXPECT_EQ(Pixel(cam, 20, 15), red);
    // Hidden models are not drawn, and hide their subtree.
    GfxSetModelState(near, GFX_HIDDEN);
    Render(cam, scene);
    EXPECT_EQ(Pixel(cam, 20, 15), 0x001F);
    GfxRemoveModelFromScene(far);
    GfxAddChildModel(near, far);
    Render(cam, scene);
    EXPECT_EQ(Pixel(cam, 20, 15), Pixel(cam, 0, 0));  // only the background
}

// A one-sided polygon shows only the face its corners run counter-clockwise on; turned away it
// leaves what is behind it, and a two-sided one shows either way.
TEST_P(RenderTest, OneSidedPolygonsShowOnlyTheirFront) {
    const std::string square = SquareRwx(1, 0, 0, 1);
    folder.Write("one.rwx", "ClumpBegin\n  Sides One\n" + square + "ClumpEnd\n");
    folder.Write("both.rwx", "ClumpBegin\n  Sides One\n  Sides Both\n" + square + "ClumpEnd\n");
    Square(0, 0, 1, 1, 0, 0, -6);
    GfxCamera cam = MakeCamera(40, 30, 0.3);
    const struct {
        const char* file;
        double turn;
        uint16_t seen;
    } cases[] = {
        {"one.rwx", 0, 0xF800},  {"one.rwx", 180, 0x001F},  {"one.rwx", 100, 0x001F},
        {"both.rwx", 0, 0xF800}, {"both.rwx", 180, 0xF800},
    };
    for (const auto& c : cases) {
        GfxModel m = GfxReadModel(c.file);
        ASSERT_TRUE(m) << GfxGetLastError();
        GfxTransformModel(m, Placement(0, 0, -4, c.turn, 0), GFX_REPLACE);
        GfxAddModelToScene(scene, m);
        Render(cam, scene);
        EXPECT_EQ(Pixel(cam, 20, 15), c.seen) << c.file << " turned " << c.turn;
        GfxRemoveModelFromScene(m);
        GfxDestroyModel(m);
    }
}

TEST_P(RenderTest, UpdateWithoutClearKeepsColourButNotDepth) {
    GfxModel near = Square(1, 0, 0, 1, 0, 0, -4);
    GfxModel far = Square(0, 0, 1, 1, 0, 0, -6);
    GfxCamera cam = MakeCamera(40, 30, 0.3);
    Render(cam, scene);
    GfxRemoveModelFromScene(near);
    Render(cam, scene, false);  // the far square shows: the last frame's depth is gone
    EXPECT_EQ(Pixel(cam, 20, 15), 0x001F);
    GfxRemoveModelFromScene(far);
    Render(cam, scene, false);
    EXPECT_EQ(Pixel(cam, 20, 15), 0x001F);  // the colour was kept
}

// A ghost at half opacity stays seen in front of a wall that the scene draws after it.
TEST_P(RenderTest, TranslucentPolygonsBlendWithWhatIsBehindWhateverTheOrder) {
    Square(1, 0, 0, 0.5, 0, 0, -4);
    Square(0, 0, 1, 1, 0, 0, -6);
    GfxCamera cam = MakeCamera(40, 30, 0.3);
    Render(cam, scene);
    const uint32_t rgb = Unpack565(Pixel(cam, 20, 15));
    EXPECT_NEAR(static_cast<int>(rgb >> 16), 128, 8);
    EXPECT_NEAR(static_cast<int>(rgb & 255), 128, 8);
}

// The gun: drawn after the scene, in front of it even where the scene is nearer.
TEST_P(RenderTest, RenderModelDrawsOverTheScene) {
    Square(0, 0, 1, 1, 0, 0, -2);
    folder.Write("gun.rwx", SquareRwx(1, 1, 0, 1));
    GfxModel gun = GfxReadModel("gun.rwx");
    GfxTransformModel(gun, Placement(0, 0, -5), GFX_REPLACE);
    GfxCamera cam = MakeCamera(40, 30, 0.3);
    GfxBeginCameraUpdate(cam, nullptr);
    GfxClearCamera(cam);
    GfxRenderScene(scene);
    GfxRenderModel(gun);
    GfxEndCameraUpdate(cam);
    EXPECT_EQ(Pixel(cam, 20, 15), 0xFFE0);
}

TEST_P(RenderTest, SameSceneSamePixels) {
    LitTexturedScene();
    GfxCamera a = MakeCamera(64, 48, 0.3), b = MakeCamera(64, 48, 0.3);
    Render(a, scene);
    Render(b, scene);
    Render(b, scene);
    const GfxImage* ia = GfxGetCameraImage(a);
    const GfxImage* ib = GfxGetCameraImage(b);
    EXPECT_EQ(std::memcmp(ia->pixels, ib->pixels, static_cast<size_t>(ia->pitch) * ia->height), 0);
}

// Translucent, masked, lit and textured polygons through the palette, filled both ways.
TEST_P(RenderTest, PalettedImagesAreTheSameFilledEitherWay) {
    OpenPaletteDevice();
    LitTexturedScene();
    Square(0.9, 0.1, 0.1, 0.5, 0.2, 0.1, -2.5);
    GfxModel sprite = GfxCreateSpriteModel(GfxLoadNamedTexture("ghost"));
    GfxTransformModel(sprite, Placement(-0.2, 0, -2), GFX_REPLACE);
    GfxAddModelToScene(scene, sprite);
    GfxCamera cam = MakeCamera(160, 120, 0.3);
    const GfxImage* img = GfxGetCameraImage(cam);
    const size_t bytes = static_cast<size_t>(img->pitch) * img->height;
    GfxUseWideSpans(!GetParam());
    Render(cam, scene);
    const std::vector<uint8_t> other(img->pixels, img->pixels + bytes);
    GfxUseWideSpans(GetParam());
    Render(cam, scene);
    EXPECT_EQ(std::vector<uint8_t>(img->pixels, img->pixels + bytes), other);
}

// Models wholly behind nearer ones are skipped, and the image is the same as when every model
// is drawn: around the edge of a wall, through a translucent square and a sprite's
// transparent border, and in a viewport away from the image's corner.
TEST_P(RenderTest, SkippingHiddenModelsLosesNothingSeen) {
    Square(0.1, 0.2, 0.9, 1, 0, 0, -4);      // the wall
    Cube(0, 0, -7, 20, 10);                  // wholly behind it
    Cube(1.3, 0, -7, 20, 10);                // peeking out at its right edge
    Square(0.9, 0.1, 0.1, 0.5, 0, 0.9, -3);  // translucent, above the wall's middle
    Cube(0, 1.6, -7, 0, 0);                  // above the wall, seen through the translucent square
    GfxModel sprite = GfxCreateSpriteModel(GfxLoadNamedTexture("ghost"));
    GfxTransformModel(sprite, Placement(-0.9, -0.6, -3.5), GFX_REPLACE);
    GfxAddModelToScene(scene, sprite);
    Cube(-1.1, -0.9, -6, 0, 0);  // partly behind the sprite
    // A small square through the wall, seen only where it stands out in front of it.
    GfxModel through = Square(0.9, 0.8, 0.1, 1, 0, 0, -4);
    GfxMatrix m = GfxGetCurrentMatrix();
    GfxScaleMatrix(m, F(0.4), F(0.4), F(0.4), GFX_REPLACE);
    GfxRotateMatrix(m, 0, GFX_ONE, 0, F(75), GFX_AFTER);
    GfxTranslateMatrix(m, F(0.3), F(-0.3), F(-4), GFX_AFTER);
    GfxTransformModel(through, m, GFX_REPLACE);
    GfxCamera cam = MakeCamera(120, 90, 0.3);
    const GfxImage* img = GfxGetCameraImage(cam);
    const auto pixels = [&] {
        return std::vector<uint8_t>(img->pixels, img->pixels + static_cast<size_t>(img->pitch) * img->height);
    };
    for (const bool offset : {false, true}) {
        if (offset) GfxSetCameraViewport(cam, 17, 9, 90, 70);
        const uint64_t before = GfxSkippedModelCount();
        Render(cam, scene);
        const std::vector<uint8_t> skipping = pixels();
        EXPECT_GE(GfxSkippedModelCount() - before, 1u) << "offset " << offset;
        GfxSkipHiddenModels(false);
        Render(cam, scene);
        GfxSkipHiddenModels(true);
        EXPECT_EQ(pixels(), skipping) << "offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Spans, RenderTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Wide" : "OneByOne");
                         });

}  // namespace
