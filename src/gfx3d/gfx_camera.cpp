/*
 * Creates and drives cameras, each owning an image with pixel and depth buffers at the device's
 * bit depth, a frame of left, up and forward unit vectors with a fixed-point position, and
 * viewport and output rectangles clamped to the image. Turns and look changes go through Orient,
 * which rebuilds left and up from a forward direction and an up hint so the three axes stay at
 * right angles. A frame is drawn between GfxBeginCameraUpdate, which makes the camera current and
 * resets its depth, and GfxEndCameraUpdate, which marks it damaged; GfxShowCamera hands the output
 * rectangle to the device hooks and clears the mark. Most calls return the camera handle, or a
 * null handle for an unknown camera.
 */
#include "gfx3d/gfx_camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "gfx3d/gfx_colour.h"
#include "gfx3d/gfx_library.h"
#include "gfx3d/gfx_objects.h"
#include "gfx3d/gfx_view.h"

namespace {

constexpr int32_t MAX_SIDE = 4096;
constexpr double PI = 3.14159265358979323846;

GfxCameraObj* Find(GfxCamera c) {
    return GfxLookup<GfxCameraObj>(c);
}

// A squared length under 1e-12, that is a length under 1e-6, counts as zero.
bool Tiny(GfxVec3 v) {
    return Dot(v, v) < 1e-12f;
}

// Any unit vector at right angles to f.
GfxVec3 Perpendicular(GfxVec3 f) {
    // The helper axis is x unless f lies close to x, so the cross product stays well away from
    // zero; f = (1, 0, 0) uses y.
    const GfxVec3 a = std::fabs(f.x) < 0.9f ? GfxVec3{1, 0, 0} : GfxVec3{0, 1, 0};
    return Normalise(Cross(a, f));
}

// Sets the orientation from a viewing direction and an up hint; when the hint runs along
// the direction the present left axis is kept as far as it can be.
void Orient(GfxCameraObj* c, GfxVec3 forward, GfxVec3 upHint) {
    const GfxVec3 f = Normalise(forward);
    // A zero forward direction leaves the camera unchanged.
    if (Tiny(f)) return;
    // left = hint × forward and then up = forward × left; forward (0, 0, -1) with hint (0, 1, 0)
    // gives left (-1, 0, 0) and up (0, 1, 0), the reset orientation.
    GfxVec3 left = Normalise(Cross(upHint, f));
    if (Tiny(left)) left = Normalise(c->left - f * Dot(c->left, f));
    if (Tiny(left)) left = Perpendicular(f);
    c->forward = f;
    c->left = left;
    // Not normalised: forward and left are unit vectors at right angles, so their cross product
    // already has unit length.
    c->up = Cross(f, left);
}

// Rodrigues' rotation formula; the axis is normalised here, so any non-zero length may be passed.
GfxVec3 Rotate(GfxVec3 v, GfxVec3 axis, double degrees) {
    const double a = degrees * PI / 180.0;
    const float cs = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
    const GfxVec3 k = Normalise(axis);
    return v * cs + Cross(k, v) * sn + k * (Dot(k, v) * (1 - cs));
}

// Pan, tilt and roll all rotate forward and up about one of the camera's own axes, read before the
// change, and let Orient rebuild the frame, which also removes rounding drift.
GfxCamera TurnAbout(GfxCamera camera, GfxVec3 GfxCameraObj::*axisRow, GfxFixed degrees) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    const GfxVec3 axis = c->*axisRow;
    const double d = GfxFixedToReal(degrees);
    Orient(c, Rotate(c->forward, axis, d), Rotate(c->up, axis, d));
    return camera;
}

// Rows 0 to 2 hold left, up and forward in fixed point and row 3 the position; the rest stays as
// in the identity.
GfxMatrixData CameraData(const GfxCameraObj* c) {
    GfxMatrixData m = GfxIdentityData();
    const GfxVec3 rows[3] = {c->left, c->up, c->forward};
    for (int i = 0; i < 3; ++i) {
        m.e[i][0] = GfxDoubleToFixed(rows[i].x);
        m.e[i][1] = GfxDoubleToFixed(rows[i].y);
        m.e[i][2] = GfxDoubleToFixed(rows[i].z);
    }
    m.e[3][0] = c->position.x;
    m.e[3][1] = c->position.y;
    m.e[3][2] = c->position.z;
    return m;
}

// Negative sizes become 0, and the far edge is worked out in 64 bits so x + w cannot overflow; x
// -10 with w 50 on a 32-wide image gives x 0 and width 32.
GfxRect ClampRect(const GfxCameraObj* c, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t x0 = std::clamp(x, 0, c->image.width), y0 = std::clamp(y, 0, c->image.height);
    const int64_t x1 = std::clamp<int64_t>(int64_t{x} + std::max(w, 0), x0, c->image.width);
    const int64_t y1 = std::clamp<int64_t>(int64_t{y} + std::max(h, 0), y0, c->image.height);
    return {x0, y0, static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)};
}

template <typename Axis>
GfxCamera GetAxis(GfxCamera camera, GfxVector* out, Axis axis) {
    GfxCameraObj* c = Find(camera);
    if (!c || !out) return {};
    *out = ToVector(axis(c));
    return camera;
}

}  // namespace

// The third argument is ignored; the depth comes from the library state.
GfxCamera GfxCreateCamera(int32_t width, int32_t height, int32_t) {
    if (!GfxState().open || width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return {};
    GfxCameraObj* c = GfxNew<GfxCameraObj>();
    const int32_t depth = GfxState().deviceDepth;
    c->image.width = width;
    c->image.height = height;
    c->image.depth = depth;
    // Rows are padded to 4 bytes: width 5 at 16 bits is 10 bytes, a pitch of 12; at 8 bits, 5
    // bytes give 8.
    c->image.pitch = (width * (depth / 8) + 3) & ~3;
    try {
        c->pixels.assign(static_cast<size_t>(c->image.pitch) * height, 0);
        c->depth.assign(static_cast<size_t>(width) * height, 0.0f);
    } catch (const std::bad_alloc&) {
        // A camera whose buffers cannot be allocated is erased again, so no handle to it is
        // returned.
        GfxErase(c);
        GfxSetError(GFX_ERROR_NO_MEMORY);
        return {};
    }
    // The image points into the camera's own vectors, and at 8 bits it points at the library
    // palette.
    c->image.pixels = c->pixels.data();
    c->image.palette = depth == 8 ? GfxState().palette.data() : nullptr;
    c->viewport = c->outputRect = {0, 0, width, height};
    c->deviceWidth = width;
    c->deviceHeight = height;
    return GfxHandleOf(c);
}

int32_t GfxDestroyCamera(GfxCamera camera) {
    GfxCameraObj* c = Find(camera);
    if (!c) return 0;
    // currentCamera never keeps the handle of an erased camera.
    if (GfxState().currentCamera == camera) GfxState().currentCamera = {};
    GfxErase(c);
    return 1;
}

GfxCamera GfxResetCamera(GfxCamera camera) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    c->position = {};
    c->left = {-1, 0, 0};
    c->up = {0, 1, 0};
    c->forward = {0, 0, -1};
    return camera;
}

GfxCamera GfxSetCameraPosition(GfxCamera camera, GfxFixed x, GfxFixed y, GfxFixed z) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    c->position = {x, y, z};
    return camera;
}

GfxCamera GfxSetCameraPosition(GfxCamera camera, const GfxVector* p) {
    // A null vector gives a null handle and leaves the camera alone.
    return p ? GfxSetCameraPosition(camera, p->x, p->y, p->z) : GfxCamera{};
}

GfxCamera GfxSetCameraLookAt(GfxCamera camera, GfxFixed x, GfxFixed y, GfxFixed z) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    // The argument is a direction, not a point; the present up serves as the hint.
    Orient(c, ToVec3({x, y, z}), c->up);
    return camera;
}

GfxCamera GfxSetCameraLookAt(GfxCamera camera, const GfxVector* d) {
    return d ? GfxSetCameraLookAt(camera, d->x, d->y, d->z) : GfxCamera{};
}

GfxCamera GfxSetCameraUp(GfxCamera camera, GfxFixed x, GfxFixed y, GfxFixed z) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    const GfxVec3 hint = ToVec3({x, y, z});
    // An up vector along the viewing direction cannot be had; the camera stays as it is.
    if (Tiny(Cross(Normalise(hint), c->forward))) return camera;
    Orient(c, c->forward, hint);
    return camera;
}

GfxCamera GfxSetCameraUp(GfxCamera camera, const GfxVector* u) {
    return u ? GfxSetCameraUp(camera, u->x, u->y, u->z) : GfxCamera{};
}

GfxCamera GfxPointCameraAt(GfxCamera camera, const GfxVector* point) {
    GfxCameraObj* c = Find(camera);
    if (!c || !point) return {};
    // The direction is the point minus the position; a point at the camera's own position changes
    // nothing.
    const GfxVec3 d = ToVec3(*point) - ToVec3(c->position);
    if (!Tiny(d)) Orient(c, d, c->up);
    return camera;
}

GfxCamera GfxGetCameraPosition(GfxCamera camera, GfxVector* out) {
    GfxCameraObj* c = Find(camera);
    if (!c || !out) return {};
    *out = c->position;
    return camera;
}

GfxCamera GfxGetCameraLookAt(GfxCamera camera, GfxVector* out) {
    return GetAxis(camera, out, [](const GfxCameraObj* c) { return c->forward; });
}

GfxCamera GfxGetCameraUp(GfxCamera camera, GfxVector* out) {
    return GetAxis(camera, out, [](const GfxCameraObj* c) { return c->up; });
}

GfxCamera GfxGetCameraRight(GfxCamera camera, GfxVector* out) {
    // The right axis is the left axis negated.
    return GetAxis(camera, out, [](const GfxCameraObj* c) { return c->left * -1.0f; });
}

GfxCamera GfxGetCameraMatrix(GfxCamera camera, GfxMatrix out) {
    GfxCameraObj* c = Find(camera);
    GfxMatrixObj* m = GfxLookup<GfxMatrixObj>(out);
    if (!c || !m) return {};
    m->m = CameraData(c);
    return camera;
}

GfxCamera GfxTransformCamera(GfxCamera camera, GfxMatrix matrix, int32_t combine) {
    GfxCameraObj* c = Find(camera);
    GfxMatrixObj* m = GfxLookup<GfxMatrixObj>(matrix);
    // An unknown combine code gives a null handle before anything is combined.
    if (!c || !m || !GfxIsCombineCode(combine)) return {};
    const GfxMatrixData d = GfxCombineData(CameraData(c), m->m, combine);
    const GfxAffine a = GfxAffineFromData(d);
    // Only the forward and up rows of the result are used, and Orient normalises them, so any
    // scale in the matrix does not reach the axes.
    Orient(c, {a.m[2][0], a.m[2][1], a.m[2][2]}, {a.m[1][0], a.m[1][1], a.m[1][2]});
    c->position = {d.e[3][0], d.e[3][1], d.e[3][2]};
    return camera;
}

GfxCamera GfxMoveCamera(GfxCamera camera, GfxFixed dx, GfxFixed dy, GfxFixed dz) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    const GfxVector d{dx, dy, dz};
    GfxVector& p = c->position;
    // Adding as unsigned makes a sum past the GfxFixed range wrap around instead of overflowing a
    // signed value.
    p = {static_cast<GfxFixed>(static_cast<uint32_t>(p.x) + static_cast<uint32_t>(d.x)),
         static_cast<GfxFixed>(static_cast<uint32_t>(p.y) + static_cast<uint32_t>(d.y)),
         static_cast<GfxFixed>(static_cast<uint32_t>(p.z) + static_cast<uint32_t>(d.z))};
    return camera;
}

GfxCamera GfxMoveCameraLocal(GfxCamera camera, GfxFixed dx, GfxFixed dy, GfxFixed dz) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    // The step is in the camera's own axes: dx along left, dy along up, dz along forward, so a
    // positive dx moves the camera to its left.
    const GfxVec3 d =
        c->left * GfxFixedToFloat(dx) + c->up * GfxFixedToFloat(dy) + c->forward * GfxFixedToFloat(dz);
    const GfxVector step = ToVector(d);
    return GfxMoveCamera(camera, step.x, step.y, step.z);
}

GfxCamera GfxPanCamera(GfxCamera camera, GfxFixed degrees) {
    return TurnAbout(camera, &GfxCameraObj::up, degrees);
}

GfxCamera GfxTiltCamera(GfxCamera camera, GfxFixed degrees) {
    return TurnAbout(camera, &GfxCameraObj::left, degrees);
}

GfxCamera GfxRollCamera(GfxCamera camera, GfxFixed degrees) {
    return TurnAbout(camera, &GfxCameraObj::forward, degrees);
}

GfxCamera GfxTurnCamera(GfxCamera camera, GfxMatrix rotation) {
    GfxCameraObj* c = Find(camera);
    GfxMatrixObj* m = GfxLookup<GfxMatrixObj>(rotation);
    if (!c || !m) return {};
    const GfxAffine a = GfxAffineFromData(m->m);
    // The position is not changed.
    Orient(c, GfxAffineDirection(a, c->forward), GfxAffineDirection(a, c->up));
    return camera;
}

GfxCamera GfxSetCameraViewWindow(GfxCamera camera, GfxFixed width, GfxFixed height) {
    GfxCameraObj* c = Find(camera);
    if (!c || width <= 0 || height <= 0) return {};
    c->viewWidth = width;
    c->viewHeight = height;
    return camera;
}

GfxCamera GfxGetCameraViewWindow(GfxCamera camera, GfxFixed* width, GfxFixed* height) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    if (width) *width = c->viewWidth;
    if (height) *height = c->viewHeight;
    return camera;
}

GfxCamera GfxSetCameraViewport(GfxCamera camera, int32_t x, int32_t y, int32_t width, int32_t height) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    // Clamping keeps the viewport inside the pixel buffer that GfxClearCamera fills.
    c->viewport = ClampRect(c, x, y, width, height);
    return camera;
}

GfxCamera GfxGetCameraViewport(GfxCamera camera, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    if (x) *x = c->viewport.x;
    if (y) *y = c->viewport.y;
    if (width) *width = c->viewport.width;
    if (height) *height = c->viewport.height;
    return camera;
}

GfxCamera GfxSetCameraOutputRect(GfxCamera camera, int32_t x, int32_t y, int32_t width, int32_t height) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    c->outputRect = ClampRect(c, x, y, width, height);
    return camera;
}

GfxCamera GfxSetCameraBackground(GfxCamera camera, GfxFixed red, GfxFixed green, GfxFixed blue) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    c->background[0] = std::clamp<GfxFixed>(red, 0, GFX_ONE);
    c->background[1] = std::clamp<GfxFixed>(green, 0, GFX_ONE);
    c->background[2] = std::clamp<GfxFixed>(blue, 0, GFX_ONE);
    return camera;
}

GfxCamera GfxSetCameraBackdrop(GfxCamera camera, GfxRaster raster) {
    GfxCameraObj* c = Find(camera);
    // A null raster clears the backdrop; any other handle must name a live raster.
    if (!c || (raster && !GfxLookup<GfxRasterObj>(raster))) return {};
    c->backdrop = raster;
    return camera;
}

GfxRaster GfxGetCameraBackdrop(GfxCamera camera) {
    GfxCameraObj* c = Find(camera);
    // The handle is checked again, so a raster destroyed since it was set reads back as null.
    if (!c || !GfxLookup<GfxRasterObj>(c->backdrop)) return {};
    return c->backdrop;
}

GfxCamera GfxSetCameraBackdropOffset(GfxCamera camera, int32_t x, int32_t y) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    c->backdropX = x;
    c->backdropY = y;
    return camera;
}

GfxCamera GfxBeginCameraUpdate(GfxCamera camera, void* window) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    auto& st = GfxState();
    st.currentCamera = camera;
    // Making a camera current clears the current scene, and each update starts with a fresh depth
    // buffer.
    st.currentScene = {};
    c->window = window;
    GfxResetDepth(c);
    if (c->image.depth == 8) GfxPrepareNearestColours();
    return camera;
}

GfxCamera GfxEndCameraUpdate(GfxCamera camera) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    auto& st = GfxState();
    if (st.currentCamera == camera) st.currentCamera = {};
    // damaged stays set until GfxShowCamera clears it.
    c->damaged = true;
    return camera;
}

namespace {

// The backdrop in the image's format, converted once per raster (and palette).
const void* ShownBackdrop(GfxRasterObj* r, int32_t depth) {
    // 16-bit copies are packed once and reused while the pixel count is unchanged; 8-bit copies
    // are also redone when the palette version moves, since their indices depend on the palette.
    const size_t count = r->pixels.size();
    if (depth == 16) {
        if (r->shown16.size() != count) {
            r->shown16.resize(count);
            for (size_t i = 0; i < count; ++i)
                r->shown16[i] = GfxPackRgb(r->pixels[i]);
        }
        return r->shown16.data();
    }
    const uint64_t version = GfxState().paletteVersion;
    if (r->shown8.size() != count || r->shownPalette != version) {
        r->shown8.resize(count);
        for (size_t i = 0; i < count; ++i)
            r->shown8[i] = GfxNearestIndex(GfxPackRgb(r->pixels[i]));
        r->shownPalette = version;
    }
    return r->shown8.data();
}

// Fills pixels [x0, x1) of an image row with one colour.
void FillRow(const GfxImage& img, int32_t y, int32_t x0, int32_t x1, uint32_t rgb) {
    // An empty or inverted span writes nothing.
    if (x0 >= x1) return;
    uint8_t* row = img.pixels + static_cast<ptrdiff_t>(y) * img.pitch;
    const uint16_t c = GfxPackRgb(rgb);
    if (img.depth == 16)
        std::fill(reinterpret_cast<uint16_t*>(row) + x0, reinterpret_cast<uint16_t*>(row) + x1, c);
    else
        std::fill(row + x0, row + x1, GfxNearestIndex(c));
}

}  // namespace

GfxCamera GfxClearCamera(GfxCamera camera) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    if (c->image.depth == 8) GfxPrepareNearestColours();
    const GfxRect& v = c->viewport;
    // With 16 fraction bits, 65536 gives 255 and 32768 rounds to 128.
    const auto channel = [](GfxFixed f) { return static_cast<uint32_t>((int64_t{f} * 255 + 32768) >> 16); };
    const uint32_t bg =
        (channel(c->background[0]) << 16) | (channel(c->background[1]) << 8) | channel(c->background[2]);
    GfxRasterObj* r = GfxLookup<GfxRasterObj>(c->backdrop);
    const GfxImage& img = c->image;
    const int32_t bytes = img.depth / 8;
    const uint8_t* shown = r ? static_cast<const uint8_t*>(ShownBackdrop(r, img.depth)) : nullptr;
    // The part of each row that the backdrop covers, in image x.
    const int64_t left = std::max<int64_t>(v.x, c->backdropX);
    const int64_t right =
        r ? std::min<int64_t>(int64_t{v.x} + v.width, int64_t{c->backdropX} + r->width) : left;
    for (int32_t y = v.y; y < v.y + v.height; ++y) {
        const int64_t ry = int64_t{y} - c->backdropY;
        if (!r || ry < 0 || ry >= r->height || left >= right) {
            FillRow(img, y, v.x, v.x + v.width, bg);
            continue;
        }
        const int32_t x0 = static_cast<int32_t>(left), x1 = static_cast<int32_t>(right);
        FillRow(img, y, v.x, x0, bg);
        // The raster's row ry, starting at column left minus the backdrop's x; a backdrop 100
        // pixels wide at x 10, a viewport from 0, row 2 at 16 bits gives (2 × 100 + 0) × 2 = 400.
        const size_t from = static_cast<size_t>(ry * r->width + (left - c->backdropX)) * bytes;
        std::memcpy(img.pixels + static_cast<ptrdiff_t>(y) * img.pitch + static_cast<ptrdiff_t>(x0) * bytes,
                    shown + from, static_cast<size_t>(x1 - x0) * bytes);
        FillRow(img, y, x1, v.x + v.width, bg);
    }
    return camera;
}

GfxCamera GfxDamageCamera(GfxCamera camera) {
    GfxCameraObj* c = Find(camera);
    if (!c) return {};
    c->damaged = true;
    return camera;
}

GfxCamera GfxDamageCameraRect(GfxCamera camera, int32_t, int32_t, int32_t, int32_t) {
    // Every show presents the whole output rectangle, so a part is as good as the whole.
    return GfxDamageCamera(camera);
}

int32_t GfxShowCamera(GfxCamera camera, void* deviceContext) {
    GfxCameraObj* c = Find(camera);
    if (!c) return 0;
    // The damaged mark is cleared even with no show hook, which also counts as success.
    c->damaged = false;
    const GfxDeviceHooks& hooks = GfxHooks();
    if (!hooks.show) return 1;
    const GfxRect& o = c->outputRect;
    return hooks.show(deviceContext, &c->image, o.x, o.y, o.width, o.height, c->deviceWidth, c->deviceHeight);
}

void* GfxGetCameraDeviceContext(GfxCamera camera) {
    GfxCameraObj* c = Find(camera);
    const GfxDeviceHooks& hooks = GfxHooks();
    if (!c || !hooks.deviceContext) return nullptr;
    return hooks.deviceContext(camera, &c->image);
}

const GfxImage* GfxGetCameraImage(GfxCamera camera) {
    GfxCameraObj* c = Find(camera);
    return c ? &c->image : nullptr;
}

int32_t GfxStretchCameraOutput(GfxCamera camera, GfxImage* target) {
    GfxCameraObj* c = Find(camera);
    // The target must share the camera's depth because pixels are copied byte for byte.
    if (!c || !target || !target->pixels || target->depth != c->image.depth || target->width <= 0 ||
        target->height <= 0)
        return 0;
    const GfxRect& o = c->outputRect;
    if (o.width <= 0 || o.height <= 0) return 0;
    const int32_t bytes = c->image.depth / 8;
    for (int32_t ty = 0; ty < target->height; ++ty) {
        // Nearest-neighbour scaling: target row ty samples source row o.y + ty × o.height / target
        // height, so 100 rows shown in 50 take every second row.
        const int32_t sy = o.y + static_cast<int32_t>(int64_t{ty} * o.height / target->height);
        const uint8_t* src = c->image.pixels + static_cast<ptrdiff_t>(sy) * c->image.pitch;
        uint8_t* dst = target->pixels + static_cast<ptrdiff_t>(ty) * target->pitch;
        for (int32_t tx = 0; tx < target->width; ++tx) {
            const int32_t sx = o.x + static_cast<int32_t>(int64_t{tx} * o.width / target->width);
            std::memcpy(dst + tx * bytes, src + sx * bytes, static_cast<size_t>(bytes));
        }
    }
    return 1;
}
