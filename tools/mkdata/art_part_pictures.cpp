#include "art_part_pictures.h"

#include <algorithm>
#include <cmath>

#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_rwx.h"
#include "robot_models.h"

namespace mkdata {

namespace {

constexpr uint8_t MASK_UNDER_PART = 0;     // black
constexpr uint8_t MASK_AROUND_PART = 255;  // white
// The camera's background: no part's colour comes near it, so every pixel left with it is
// one the part does not cover.
constexpr GfxFixed KEY_RED = GFX_ONE, KEY_GREEN = 0, KEY_BLUE = GFX_ONE;
constexpr uint16_t KEY_PIXEL = 0xF81F;
constexpr double VIEW_SIDE = 0.2679;  // tan 15 degrees
constexpr double FILL = 0.9;          // of the narrower side the part may take

struct Render {
    std::vector<Rgb> colours;
    std::vector<bool> covered;
};

GfxFixed Fixed(double v) {
    return static_cast<GfxFixed>(v * 65536.0);
}

// The part's model turned 30 degrees about y and 25 about x, framed so that its bounding
// sphere fills most of the narrower side, under one light from the upper left.
Render RenderPart(int16_t robot, int16_t type, int32_t width, int32_t height) {
    Render out{std::vector<Rgb>(static_cast<size_t>(width) * height, Rgb{0, 0, 0}),
               std::vector<bool>(static_cast<size_t>(width) * height, false)};
    const bool opened = GfxOpenLibrary("MSWindows", nullptr) != 0;
    GfxModel model = GfxReadModelText(PartModelScript(robot, type));
    GfxScene scene = GfxCreateScene();
    GfxCamera camera = GfxCreateCamera(width, height, 0);
    if (model && scene && camera) {
        GfxMatrix turn = GfxCreateMatrix();
        GfxRotateMatrix(turn, 0, GFX_ONE, 0, 30 * GFX_ONE, GFX_REPLACE);
        GfxRotateMatrix(turn, GFX_ONE, 0, 0, 25 * GFX_ONE, GFX_AFTER);
        GfxTransformModelJoint(model, turn, GFX_REPLACE);
        GfxDestroyMatrix(turn);
        GfxVector low, high;
        GfxGetModelBounds(model, &low, &high);
        const double dx = GfxFixedToReal(high.x - low.x), dy = GfxFixedToReal(high.y - low.y);
        const double dz = GfxFixedToReal(high.z - low.z);
        const double radius = std::max(std::sqrt(dx * dx + dy * dy + dz * dz) / 2, 0.01);
        const double narrow = VIEW_SIDE * std::min(1.0, static_cast<double>(width) / height);
        const double distance = radius / (narrow * FILL);
        GfxMatrix place = GfxCreateMatrix();
        GfxTranslateMatrix(place, -(low.x + high.x) / 2, -(low.y + high.y) / 2,
                           -(low.z + high.z) / 2 - Fixed(distance), GFX_REPLACE);
        GfxTransformModel(model, place, GFX_AFTER);
        GfxDestroyMatrix(place);
        GfxAddModelToScene(scene, model);
        GfxAddLightToScene(scene, GfxCreateLight(1, Fixed(0.5), Fixed(-0.6), -GFX_ONE, GFX_ONE));
        GfxSetCameraViewWindow(camera, Fixed(VIEW_SIDE * width / height), Fixed(VIEW_SIDE));
        GfxSetCameraViewport(camera, 0, 0, width, height);
        GfxSetCameraBackground(camera, KEY_RED, KEY_GREEN, KEY_BLUE);
        GfxBeginCameraUpdate(camera, nullptr);
        GfxClearCamera(camera);
        GfxRenderScene(scene);
        GfxEndCameraUpdate(camera);
        const GfxImage* image = GfxGetCameraImage(camera);
        if (image && image->depth == 16) {
            for (int32_t y = 0; y < std::min(height, image->height); ++y)
                for (int32_t x = 0; x < std::min(width, image->width); ++x) {
                    const uint8_t* p = image->pixels + static_cast<size_t>(y) * image->pitch + x * 2;
                    const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
                    if (v == KEY_PIXEL) continue;
                    const size_t at = static_cast<size_t>(y) * width + x;
                    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                    out.colours[at] = Rgb{static_cast<uint8_t>((r << 3) | (r >> 2)),
                                          static_cast<uint8_t>((g << 2) | (g >> 4)),
                                          static_cast<uint8_t>((b << 3) | (b >> 2))};
                    out.covered[at] = true;
                }
        }
    }
    GfxDestroyScene(scene);
    GfxDestroyCamera(camera);
    GfxDestroyModel(model);
    if (opened) GfxCloseLibrary();
    return out;
}

}  // namespace

std::vector<uint8_t> DrawPartPicture(const ArtBitmap& b, const std::array<Rgb, 256>& palette) {
    const Render render = RenderPart(b.robot, b.level, b.width, b.height);
    if (b.style == ArtStyle::Cutout) {
        std::vector<uint8_t> mask(render.covered.size());
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = render.covered[i] ? MASK_UNDER_PART : MASK_AROUND_PART;
        return mask;
    }
    Canvas c(b.width, b.height);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x)
            c.Fill(x, y, 1, 1, render.colours[static_cast<size_t>(y) * b.width + x]);
    return c.Indices(palette, &render.covered);
}

}  // namespace mkdata
