#include "art_part_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_rwx.h"
#include "robot_models.h"
#include "robots.h"

namespace mkdata {

namespace {

constexpr uint8_t MASK_UNDER_PART = 0;     // black
constexpr uint8_t MASK_AROUND_PART = 255;  // white
constexpr uint8_t CUBE_BLACK = 10;         // the colour cube's first entry
// The camera's background: no part's colour comes near it, so every pixel left with it is
// one the part does not cover.
constexpr GfxFixed KEY_RED = GFX_ONE, KEY_GREEN = 0, KEY_BLUE = GFX_ONE;
constexpr uint16_t KEY_PIXEL = 0xF81F;
constexpr double VIEW_SIDE = 0.2679;  // tan 15 degrees
constexpr double FILL = 0.9;          // of the frame the model may take

GfxFixed Fixed(double v) {
    return static_cast<GfxFixed>(v * 65536.0);
}

// Turns the model 30 degrees about y and then `tilt` about x, so that its front, side and top
// show.
void TurnModel(GfxModel model, int32_t tilt) {
    GfxMatrix turn = GfxCreateMatrix();
    GfxRotateMatrix(turn, 0, GFX_ONE, 0, 30 * GFX_ONE, GFX_REPLACE);
    GfxRotateMatrix(turn, GFX_ONE, 0, 0, tilt * GFX_ONE, GFX_AFTER);
    GfxTransformModelJoint(model, turn, GFX_REPLACE);
    GfxDestroyMatrix(turn);
}

// Renders the turned model under one light from the upper left, placed so that the box
// low..high (the model's own bounds, or a larger model's that it is part of) fills FILL of the
// frame's height or width, whichever it meets first.
ModelPicture RenderModel(GfxModel model, const GfxVector& low, const GfxVector& high, int32_t width,
                         int32_t height) {
    ModelPicture out{std::vector<Rgb>(static_cast<size_t>(width) * height, Rgb{0, 0, 0}),
                     std::vector<bool>(static_cast<size_t>(width) * height, false)};
    GfxScene scene = GfxCreateScene();
    GfxCamera camera = GfxCreateCamera(width, height, 0);
    if (model && scene && camera) {
        const double dx = GfxFixedToReal(high.x - low.x), dy = GfxFixedToReal(high.y - low.y);
        const double dz = GfxFixedToReal(high.z - low.z);
        const double aspect = static_cast<double>(width) / height;
        const double distance =
            std::max({dy / 2 / (VIEW_SIDE * FILL), dx / 2 / (VIEW_SIDE * aspect * FILL), 0.01}) + dz / 2;
        GfxMatrix place = GfxCreateMatrix();
        GfxTranslateMatrix(place, -(low.x + high.x) / 2, -(low.y + high.y) / 2,
                           -(low.z + high.z) / 2 - Fixed(distance), GFX_REPLACE);
        GfxTransformModel(model, place, GFX_AFTER);
        GfxDestroyMatrix(place);
        GfxAddModelToScene(scene, model);
        GfxAddLightToScene(scene, GfxCreateLight(1, Fixed(0.5), Fixed(-0.6), -GFX_ONE, GFX_ONE));
        GfxSetCameraViewWindow(camera, Fixed(VIEW_SIDE * aspect), Fixed(VIEW_SIDE));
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
        GfxRemoveModelFromScene(model);
    }
    GfxDestroyScene(scene);
    GfxDestroyCamera(camera);
    return out;
}

// Opens the 3D library for the pictures of one bitmap, unless it is open already.
class Library {
  public:
    Library() : opened_(GfxOpenLibrary("MSWindows", nullptr) != 0) {}
    ~Library() {
        if (opened_) GfxCloseLibrary();
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

  private:
    bool opened_;
};

ModelPicture RenderPart(int16_t robot, int16_t type, int32_t width, int32_t height) {
    Library library;
    GfxModel model = GfxReadModelText(PartModelScript(robot, type));
    GfxVector low{}, high{};
    if (model) {
        TurnModel(model, 25);
        GfxGetModelBounds(model, &low, &high);
    }
    ModelPicture out = RenderModel(model, low, high, width, height);
    GfxDestroyModel(model);
    return out;
}

// The robot's model with only the slots firstTag..lastTag (tag 1 the base frame), turned; the
// bounds are those of the whole robot, so that every stage is framed alike.
GfxModel RobotSlots(int16_t robot, int16_t firstTag, int16_t lastTag, GfxVector* low, GfxVector* high) {
    GfxModel model = GfxReadModelText(RobotModelScript(robot));
    if (!model) return model;
    TurnModel(model, 12);
    GfxGetModelBounds(model, low, high);
    const auto tags = static_cast<int16_t>(RobotDesigns()[static_cast<size_t>(robot)].slots.size() + 1);
    for (int16_t tag = 1; tag <= tags; ++tag) {
        if (tag >= firstTag && tag <= lastTag) continue;
        if (GfxModel child = GfxFindChildModel(model, tag)) {
            GfxRemoveChildModel(child);
            GfxDestroyModel(child);
        }
    }
    return model;
}

}  // namespace

std::vector<uint8_t> DrawPartPicture(const ArtBitmap& b, const std::array<Rgb, 256>& palette) {
    const ModelPicture render = RenderPart(b.robot, b.level, b.width, b.height);
    if (b.style == ArtStyle::Cutout) {
        std::vector<uint8_t> mask(render.covered.size());
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = render.covered[i] ? MASK_UNDER_PART : MASK_AROUND_PART;
        return mask;
    }
    Canvas c(b.width, b.height);
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const size_t at = static_cast<size_t>(y) * b.width + x;
            // A darker rim where the part meets the tray keeps light parts apart from it.
            bool rim = false;
            for (const auto& [ox, oy] :
                 {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                const int32_t nx = x + ox, ny = y + oy;
                rim = rim || nx < 0 || ny < 0 || nx >= b.width || ny >= b.height ||
                      !render.covered[static_cast<size_t>(ny) * b.width + nx];
            }
            if (rim)
                c.Dot(x, y, Shade(render.colours[at], 0.6), false);
            else
                c.ModelDot(x, y, render.colours[at]);
        }
    std::vector<uint8_t> picture = c.Indices(palette, &render.covered);
    // Index 0 is the tray showing through; the part's own black is the cube's.
    for (size_t i = 0; i < picture.size(); ++i)
        if (render.covered[i] && picture[i] == 0) picture[i] = CUBE_BLACK;
    return picture;
}

std::vector<uint8_t> DrawStagePicture(const ArtBitmap& b, const std::array<Rgb, 256>& palette, Rgb theme) {
    constexpr int32_t CAPTION = 20, BORDER = 4;
    const int32_t w = b.width - 2 * BORDER, h = b.height - CAPTION - BORDER;
    const AssemblyStage& stage =
        RobotDesigns()[static_cast<size_t>(b.robot)].stages[static_cast<size_t>(b.level)];
    ModelPicture built, added;
    {
        Library library;
        GfxVector low{}, high{};
        GfxModel model = RobotSlots(b.robot, 1, stage.lastTag, &low, &high);
        built = RenderModel(model, low, high, w, h);
        GfxDestroyModel(model);
        model = RobotSlots(b.robot, stage.firstTag, stage.lastTag, &low, &high);
        added = RenderModel(model, low, high, w, h);
        GfxDestroyModel(model);
    }
    Canvas c(b.width, b.height);
    c.Bevel(0, 0, b.width, b.height, Shade(theme, 0.3), false);
    c.Text(0, 3, b.width, CAPTION - 4, "Stage " + std::to_string(b.level + 1), 13, Shade(theme, 1.6));
    // A pixel of this stage's parts is the same in both renders; the rest were fitted before.
    std::vector<bool> isNew(built.covered.size());
    for (size_t at = 0; at < isNew.size(); ++at) {
        const Rgb p = built.colours[at], q = added.colours[at];
        isNew[at] = built.covered[at] && added.covered[at] && p.r == q.r && p.g == q.g && p.b == q.b;
    }
    const Rgb outline = Shade(theme, 1.8);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            if (isNew[at]) {
                c.ModelDot(BORDER + x, CAPTION + y, built.colours[at]);
                continue;
            }
            // The new parts stand out by a light rim where they meet anything else.
            bool rim = false;
            for (const auto& [ox, oy] :
                 {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                const int32_t nx = x + ox, ny = y + oy;
                rim = rim ||
                      (nx >= 0 && ny >= 0 && nx < w && ny < h && isNew[static_cast<size_t>(ny) * w + nx]);
            }
            if (rim)
                c.Dot(BORDER + x, CAPTION + y, outline, false);
            else if (built.covered[at])
                c.ModelDot(BORDER + x, CAPTION + y, Shade(built.colours[at], 0.7));
        }
    return c.Indices(palette, nullptr);
}

}  // namespace mkdata

namespace mkdata {

ModelPicture RenderRobot(int16_t robot, int32_t width, int32_t height) {
    Library library;
    GfxVector low{}, high{};
    GfxModel model = RobotSlots(robot, 1, INT16_MAX, &low, &high);
    ModelPicture out = RenderModel(model, low, high, width, height);
    GfxDestroyModel(model);
    return out;
}

}  // namespace mkdata
