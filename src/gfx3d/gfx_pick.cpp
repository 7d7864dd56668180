/*
 * Finds what a pixel shows by casting a ray from the camera, which is the camera-space origin,
 * through that pixel. Each model that GfxVisitScene reaches has its filled polygons split into a
 * fan of triangles, and each triangle is tested against the ray. The nearest hit wins if it lies
 * beyond the near plane and lands on an opaque texel. The winner's model, polygon and world point
 * fill the result. On a miss the result holds only a far point along the ray.
 */
#include <cmath>

#include "gfx3d/gfx_model.h"
#include "gfx3d/gfx_scene.h"
#include "gfx3d/gfx_view.h"

namespace {

// t is measured in units of the ray direction, not in world distance.
struct Hit {
    float t = 0;
    const GfxPolygonObj* polygon = nullptr;
};

// The ray meets the triangle at origin + t x dir; gives t and the weights of b and c.
bool RayTriangle(GfxVec3 dir, GfxVec3 a, GfxVec3 b, GfxVec3 c, float& t, float& wb, float& wc) {
    const GfxVec3 e1 = b - a, e2 = c - a;
    const GfxVec3 pv = Cross(dir, e2);
    const float det = Dot(e1, pv);
    // A determinant near zero means the ray runs parallel to the triangle's plane.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    // The ray starts at the camera-space origin, so origin minus a is just -a.
    const GfxVec3 tv = a * -1.0f;
    wb = Dot(tv, pv) * inv;
    if (wb < 0 || wb > 1) return false;
    const GfxVec3 qv = Cross(tv, e1);
    wc = Dot(dir, qv) * inv;
    if (wc < 0 || wb + wc > 1) return false;
    // t may be negative for a triangle behind the camera; the caller rejects it.
    t = Dot(e2, qv) * inv;
    return true;
}

// Untextured and unmasked polygons are always opaque. Otherwise the hit's texture coordinates are
// blended from fan corners 0, i and i + 1, using the same weights as the triangle test.
bool OpaqueAt(const GfxModelObj* m, const GfxPolygonObj* p, int32_t i, float wb, float wc) {
    const GfxTextureObj* tex = p->material ? p->material->texture : nullptr;
    if (!tex || !tex->masked) return true;
    const int32_t k0 = p->firstCorner, k1 = k0 + i, k2 = k0 + i + 1;
    const float u = m->cornerU[k0] * (1 - wb - wc) + m->cornerU[k1] * wb + m->cornerU[k2] * wc;
    const float v = m->cornerV[k0] * (1 - wb - wc) + m->cornerV[k1] * wb + m->cornerV[k2] * wc;
    const auto wrap = [](float f, int32_t size) {
        // C++ keeps the sign of %, so negatives are shifted back: f = -0.1 with size 16 gives
        // floor(-1.6) = -2, which becomes 14.
        int32_t n = static_cast<int32_t>(std::floor(f * static_cast<float>(size))) % size;
        return n < 0 ? n + size : n;
    };
    // Frames are stacked vertically, so the current frame starts frame x frameHeight x width
    // texels in.
    const size_t frame = static_cast<size_t>(tex->frame) * tex->frameHeight * tex->width;
    return (tex->texels[frame + wrap(v, tex->frameHeight) * tex->width + wrap(u, tex->width)] >> 24) != 0;
}

}  // namespace

int32_t GfxPickScene(GfxScene scene, int32_t x, int32_t y, GfxCamera camera, GfxPickResult* result) {
    const GfxSceneObj* s = GfxLookup<GfxSceneObj>(scene);
    const GfxCameraObj* c = GfxLookup<GfxCameraObj>(camera);
    if (!s || !c || !result) return 0;
    const GfxView view = GfxMakeView(c);
    if (view.width <= 0 || view.height <= 0) return 0;
    // The ray through pixel (x, y), in camera space (x to the left).
    const float px = static_cast<float>(x - c->viewport.x), py = static_cast<float>(y - c->viewport.y);
    // Screen rows run downwards while camera y runs up, hence the flip; x is negated because
    // camera x points left.
    const float dx = px * view.viewWidth / static_cast<float>(view.width) - view.viewWidth / 2;
    const float dy =
        (static_cast<float>(view.height) - 1 - py) * view.viewHeight / static_cast<float>(view.height) -
        view.viewHeight / 2;
    const GfxVec3 dir{-dx, dy, 0.5f};

    Hit best;
    const GfxModelObj* bestModel = nullptr;
    auto visit = [&](const GfxModelObj* m, const GfxAffine& world) {
        if (m->polygons.empty()) return;
        const GfxAffine toCamera = GfxMultiplyAffine(GfxDrawnWorld(m, world, view), view.worldToCamera);
        for (const GfxPolygonObj* p : m->polygons) {
            // Only filled polygons and mode 3 are picked; outlined and hidden ones are passed
            // over.
            if (p->mode != GFX_POLYGON_FILLED && p->mode != 3) continue;
            const GfxVec3 a = GfxAffinePoint(toCamera, ToVec3(m->vertices[m->cornerVertex[p->firstCorner]]));
            for (int32_t i = 1; i + 1 < p->cornerCount; ++i) {
                const GfxVec3 b =
                    GfxAffinePoint(toCamera, ToVec3(m->vertices[m->cornerVertex[p->firstCorner + i]]));
                const GfxVec3 e =
                    GfxAffinePoint(toCamera, ToVec3(m->vertices[m->cornerVertex[p->firstCorner + i + 1]]));
                float t, wb, wc;
                // t x dir.z is the hit's camera-space depth, so hits nearer than the near plane or
                // behind the eye are dropped.
                if (!RayTriangle(dir, a, b, e, t, wb, wc) || t * dir.z < GFX_NEAR) continue;
                // A hit at exactly the same t does not replace the one found first.
                if (best.polygon && t >= best.t) continue;
                if (!OpaqueAt(m, p, i, wb, wc)) continue;
                best = {t, p};
                bestModel = m;
            }
        }
    };
    GfxVisitScene(s, visit);

    // The direction is turned back into world terms without normalising, so best.t still measures
    // along it.
    const GfxVec3 worldDir = view.left * dir.x + view.up * dir.y + view.forward * dir.z;
    const GfxVec3 origin = ToVec3(c->position);
    *result = {};
    if (!best.polygon) {
        result->point = ToVector(origin + Normalise(worldDir) * GfxFixedToFloat(GFX_PICK_FAR));
        return 0;
    }
    result->kind = GFX_PICK_MODEL;
    result->model = GfxHandleOf(bestModel);
    result->polygon = GfxHandleOf(best.polygon);
    result->point = ToVector(origin + worldDir * best.t);
    return 1;
}
