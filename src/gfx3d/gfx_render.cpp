// The rasteriser: polygons clipped to the near plane and the viewport, depth-buffered,
// lit flat or smooth, textured with perspective correction and masks, blended by opacity.
#include <algorithm>
#include <cmath>

#include "gfx3d/gfx_colour.h"
#include "gfx3d/gfx_model.h"
#include "gfx3d/gfx_occlusion.h"
#include "gfx3d/gfx_scene.h"
#include "gfx3d/gfx_triangle.h"
#include "gfx3d/gfx_view.h"

namespace {

constexpr int32_t MAX_LIGHTS = 8;
constexpr int32_t MAX_CORNERS = 64;  // longer polygons are drawn with their first corners
constexpr float SHININESS = 8.0f;

struct Light {
    GfxVec3 towards;  // camera space, unit, from the surface towards the light
    float brightness;
};

// A corner on its way to the screen. The attributes run with perspective: a / z.
struct Corner {
    GfxVec3 c;  // camera space
    float u = 0, v = 0, diffuse = 0, specular = 0;
};

using ScreenCorner = GfxScreenCorner;

struct Target {
    GfxCameraObj* camera = nullptr;
    GfxView view;
    Light lights[MAX_LIGHTS];
    int32_t lightCount = 0;
    GfxFillTarget fill;
    uint32_t paletteRgb[256];
};

// Scratch kept between frames so that a frame allocates nothing once the largest model has
// been drawn.
std::vector<GfxVec3> cameraVertices;
std::vector<GfxVec3> cameraNormals;

struct Deferred {
    const GfxModelObj* model;
    const GfxPolygonObj* polygon;
    GfxAffine toCamera;
    float depth;
    uint32_t order;
};
std::vector<Deferred> translucent;

uint32_t Channel(GfxFixed f) {
    return static_cast<uint32_t>((int64_t{f} * 255 + 32768) >> 16);
}

void SetLights(Target& t, const GfxSceneObj* s) {
    t.lightCount = 0;
    if (!s) return;
    for (const GfxLightObj* l : s->lights) {
        if (t.lightCount == MAX_LIGHTS) break;
        const GfxVec3 d = Normalise(GfxAffineDirection(t.view.worldToCamera, ToVec3(l->direction)));
        t.lights[t.lightCount++] = {d * -1.0f, GfxFixedToFloat(l->brightness)};
    }
}

void LightCorner(const Target& t, const GfxMaterialObj* mat, GfxVec3 n, GfxVec3 at, Corner& out) {
    if (mat->lightingMode == GFX_LIGHTING_NONE) {
        out.diffuse = 1;
        out.specular = 0;
        return;
    }
    float d = GfxFixedToFloat(mat->ambient);
    float s = 0;
    const float kd = GfxFixedToFloat(mat->diffuse), ks = GfxFixedToFloat(mat->specular);
    const GfxVec3 toEye = Normalise(at * -1.0f);
    for (int32_t i = 0; i < t.lightCount; ++i) {
        const float lambert = Dot(n, t.lights[i].towards);
        if (lambert <= 0) continue;
        d += kd * t.lights[i].brightness * lambert;
        if (ks > 0) {
            const float h = Dot(n, Normalise(t.lights[i].towards + toEye));
            if (h > 0) s += ks * t.lights[i].brightness * std::pow(h, SHININESS);
        }
    }
    out.diffuse = std::min(d, 1.0f);
    out.specular = std::min(s, 1.0f);
}

inline uint32_t Shade(uint32_t rgb, float d, float s) {
    const float add = s * 255.0f;
    const auto ch = [&](uint32_t c) {
        const float v = static_cast<float>(c) * d + add;
        return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
    };
    return (ch((rgb >> 16) & 255) << 16) | (ch((rgb >> 8) & 255) << 8) | ch(rgb & 255);
}

void DrawLine(const Target& t, uint32_t rgb, const ScreenCorner& a, const ScreenCorner& b) {
    const GfxView& v = t.view;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float steps = std::ceil(std::max(std::fabs(dx), std::fabs(dy)));
    if (!std::isfinite(steps) || steps > 1e5f) return;
    GfxCameraObj* cam = t.camera;
    const int32_t n = std::max(static_cast<int32_t>(steps), 1);
    for (int32_t i = 0; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const int32_t x = static_cast<int32_t>(std::floor(a.x + dx * f + 0.5f));
        const int32_t y = static_cast<int32_t>(std::floor(a.y + dy * f + 0.5f));
        if (x < 0 || y < 0 || x >= v.width || y >= v.height) continue;
        const float iz = a.iz + (b.iz - a.iz) * f;
        const int32_t px = x + cam->viewport.x, py = y + cam->viewport.y;
        float& d = cam->depth[static_cast<size_t>(py) * cam->image.width + px];
        if (iz * 1.001f < d) continue;
        d = std::max(d, iz);
        GfxPutPixel(cam->image, px, py, rgb);
    }
}

int32_t ClipNear(const Corner* in, int32_t count, Corner* out) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Corner& p = in[i];
        const Corner& q = in[(i + 1) % count];
        const bool pin = p.c.z >= GFX_NEAR, qin = q.c.z >= GFX_NEAR;
        if (pin) out[n++] = p;
        if (pin != qin) {
            const float f = (GFX_NEAR - p.c.z) / (q.c.z - p.c.z);
            Corner m;
            m.c = p.c + (q.c - p.c) * f;
            m.c.z = GFX_NEAR;
            m.u = p.u + (q.u - p.u) * f;
            m.v = p.v + (q.v - p.v) * f;
            m.diffuse = p.diffuse + (q.diffuse - p.diffuse) * f;
            m.specular = p.specular + (q.specular - p.specular) * f;
            out[n++] = m;
        }
    }
    return n;
}

// Normals turn with the inverse transpose of the placement: the cofactors, up to scale.
void Cofactors(const GfxAffine& m, float out[3][3]) {
    const auto& a = m.m;
    out[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    out[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    out[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    out[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    out[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    out[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    out[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    out[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    out[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
}

GfxVec3 TurnNormal(const float c[3][3], GfxVec3 n) {
    return Normalise({n.x * c[0][0] + n.y * c[1][0] + n.z * c[2][0],
                      n.x * c[0][1] + n.y * c[1][1] + n.z * c[2][1],
                      n.x * c[0][2] + n.y * c[1][2] + n.z * c[2][2]});
}

// A vertex's normal in camera space; zero for a vertex without one.
GfxVec3 CameraNormal(const float cof[3][3], const GfxModelObj* m, size_t vertex) {
    return vertex < m->vertexNormals.size() ? TurnNormal(cof, m->vertexNormals[vertex]) : GfxVec3{};
}

// True when every corner lies in front of the eye and beyond one side of the view, with a
// margin: such a polygon cannot touch a pixel.
bool OutsideTheView(const GfxView& v, const Corner* corners, int32_t count) {
    bool left = true, right = true, top = true, bottom = true;
    for (int32_t i = 0; i < count; ++i) {
        const GfxVec3& c = corners[i].c;
        if (c.z < GFX_NEAR) return false;
        const float w = c.z * v.viewWidth * 1.05f + 0.01f, h = c.z * v.viewHeight * 1.05f + 0.01f;
        left = left && c.x > w;  // camera x points to the left
        right = right && c.x < -w;
        top = top && c.y > h;
        bottom = bottom && c.y < -h;
    }
    return left || right || top || bottom;
}

// The screen box of camera-space points, and their nearest z. False when a point lies nearer
// than the near plane (or the box is out of all reason), so that the box says nothing.
bool ScreenBoxOf(const GfxView& v, const GfxVec3* points, int32_t count, float& nearest, GfxScreenBox& box) {
    float nearZ = 3.4e38f, minX = 3.4e38f, maxX = -3.4e38f, minY = 3.4e38f, maxY = -3.4e38f;
    for (int32_t k = 0; k < count; ++k) {
        const GfxVec3& c = points[k];
        nearZ = std::min(nearZ, c.z);
        if (c.z < GFX_NEAR) continue;
        const float x = GfxScreenX(v, c.x, c.z), y = GfxScreenY(v, c.y, c.z);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    nearest = nearZ;
    if (!(nearZ >= GFX_NEAR && std::isfinite(nearZ) && minX <= maxX && minY <= maxY && maxX - minX < 1e7f &&
          maxY - minY < 1e7f))
        return false;
    // A pixel's margin for rounding, and a little depth for the lines' tolerance.
    const auto clampTo = [](float f, int32_t hiLimit) {
        return static_cast<int32_t>(std::clamp(f, 0.0f, static_cast<float>(hiLimit)));
    };
    box = {clampTo(std::floor(minX) - 1, v.width), clampTo(std::floor(minY) - 1, v.height),
           clampTo(std::ceil(maxX) + 2, v.width), clampTo(std::ceil(maxY) + 2, v.height), 1.002f / nearZ};
    return true;
}

void DrawPolygon(const Target& t, const GfxModelObj* m, const GfxPolygonObj* p, const float cof[3][3]) {
    const GfxMaterialObj* mat = p->material;
    if (p->mode == GFX_POLYGON_HIDDEN || !mat || mat->opacity <= 0 || p->cornerCount < 3) return;
    const int32_t count = std::min(p->cornerCount, MAX_CORNERS);
    Corner corners[MAX_CORNERS];
    bool anyInFront = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = p->firstCorner + i;
        corners[i].c = cameraVertices[m->cornerVertex[k]];
        corners[i].u = m->cornerU[k];
        corners[i].v = m->cornerV[k];
        anyInFront = anyInFront || corners[i].c.z >= GFX_NEAR;
    }
    if (!anyInFront || OutsideTheView(t.view, corners, count)) return;
    if (GfxSkippingHiddenModels()) {
        // A polygon wholly behind what is drawn already is not lit or filled either.
        GfxVec3 points[MAX_CORNERS];
        for (int32_t i = 0; i < count; ++i)
            points[i] = corners[i].c;
        float nearest;
        GfxScreenBox box;
        if (ScreenBoxOf(t.view, points, count, nearest, box) && GfxBoxHidden(t.camera, box)) return;
    }
    // Both faces are drawn, unless the material is one-sided; the one seen is lit as if the
    // normal pointed at the eye.
    GfxVec3 faceNormal = TurnNormal(cof, p->normal);
    const float side = Dot(faceNormal, corners[0].c) > 0 ? -1.0f : 1.0f;
    if (mat->oneSided && side < 0) return;
    faceNormal = faceNormal * side;
    if (mat->lightingMode == GFX_LIGHTING_SMOOTH) {
        for (int32_t i = 0; i < count; ++i) {
            const GfxVec3 n = cameraNormals[m->cornerVertex[p->firstCorner + i]] * side;
            LightCorner(t, mat, Dot(n, n) > 0 ? n : faceNormal, corners[i].c, corners[i]);
        }
    } else {
        GfxVec3 centre;
        for (int32_t i = 0; i < count; ++i)
            centre = centre + corners[i].c;
        Corner lit;
        LightCorner(t, mat, faceNormal, centre * (1.0f / static_cast<float>(count)), lit);
        for (int32_t i = 0; i < count; ++i) {
            corners[i].diffuse = lit.diffuse;
            corners[i].specular = lit.specular;
        }
    }

    Corner clipped[MAX_CORNERS * 2];
    const int32_t n = ClipNear(corners, count, clipped);
    if (n < 3 && p->mode != GFX_POLYGON_OUTLINE) return;
    ScreenCorner s[MAX_CORNERS * 2];
    for (int32_t i = 0; i < n; ++i) {
        const Corner& k = clipped[i];
        const float iz = 1.0f / k.c.z;
        s[i] = {GfxScreenX(t.view, k.c.x, k.c.z),
                GfxScreenY(t.view, k.c.y, k.c.z),
                iz,
                k.u * iz,
                k.v * iz,
                k.diffuse * iz,
                k.specular * iz};
    }
    GfxFillStyle surf;
    surf.base = (Channel(mat->red) << 16) | (Channel(mat->green) << 8) | Channel(mat->blue);
    surf.opacity = GfxFixedToFloat(mat->opacity);
    if (mat->texture) {
        surf.texture = mat->texture;
        surf.lit = mat->textureMode == GFX_TEXTURE_LIT;
    }
    if (p->mode == GFX_POLYGON_OUTLINE) {
        const uint32_t rgb = Shade(surf.base, clipped[0].diffuse, clipped[0].specular);
        for (int32_t i = 0; i + 1 < n; ++i)
            DrawLine(t, rgb, s[i], s[i + 1]);
        if (n > 2) DrawLine(t, rgb, s[n - 1], s[0]);
        return;
    }
    for (int32_t i = 1; i + 1 < n; ++i)
        GfxFillTriangle(t.fill, surf, s[0], s[i], s[i + 1]);
}

bool Translucent(const GfxPolygonObj* p) {
    return p->material && p->material->opacity > 0 && p->material->opacity < GFX_ONE &&
           p->mode != GFX_POLYGON_OUTLINE;
}

// A model about to be drawn: its placement in camera space, how near it comes and where on
// the screen it can fall.
struct Placed {
    const GfxModelObj* model;
    GfxAffine toCamera;
    float nearest;  // the nearest camera-space z of its bounding box
    bool boxed;     // wholly beyond the near plane, so that box below holds
    GfxScreenBox box;
    uint32_t order;  // ties keep the order of the walk
};
std::vector<Placed> placed;

void Place(const Target& t, const GfxModelObj* m, const GfxAffine& world) {
    if (m->polygons.empty() || m->vertices.empty()) return;
    Placed d{m,  GfxMultiplyAffine(GfxDrawnWorld(m, world, t.view), t.view.worldToCamera),
             0,  false,
             {}, static_cast<uint32_t>(placed.size())};
    GfxVec3 lo = ToVec3(m->vertices[0]), hi = lo;
    for (const GfxVector& v : m->vertices) {
        const GfxVec3 p = ToVec3(v);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    GfxVec3 box[8];
    for (int32_t k = 0; k < 8; ++k)
        box[k] = GfxAffinePoint(d.toCamera, {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
    d.boxed = ScreenBoxOf(t.view, box, 8, d.nearest, d.box);
    placed.push_back(d);
}

void DrawModel(const Target& t, const Placed& d) {
    const GfxModelObj* m = d.model;
    const GfxAffine& toCamera = d.toCamera;
    float cof[3][3];
    Cofactors(toCamera, cof);
    const size_t count = m->vertices.size();
    if (cameraVertices.size() < count) cameraVertices.resize(count);
    if (cameraNormals.size() < count) cameraNormals.resize(count);
    for (size_t i = 0; i < count; ++i) {
        cameraVertices[i] = GfxAffinePoint(toCamera, ToVec3(m->vertices[i]));
        cameraNormals[i] = CameraNormal(cof, m, i);
    }
    for (const GfxPolygonObj* p : m->polygons) {
        if (!Translucent(p)) {
            DrawPolygon(t, m, p, cof);
            continue;
        }
        float depth = 0;
        for (int32_t i = 0; i < p->cornerCount; ++i)
            depth += cameraVertices[m->cornerVertex[p->firstCorner + i]].z;
        translucent.push_back({m, p, toCamera, depth / static_cast<float>(p->cornerCount),
                               static_cast<uint32_t>(translucent.size())});
    }
}

// Draws the placed models nearest first, so that the depth test turns away most of what is
// hidden, and skips those wholly behind what is drawn already.
void DrawPlaced(const Target& t) {
    // (std::sort, which needs no buffer: a frame allocates nothing once the scratch has grown.)
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.nearest != b.nearest ? a.nearest < b.nearest : a.order < b.order;
    });
    const GfxScreenBox whole{0, 0, t.view.width, t.view.height, 0};
    for (const Placed& d : placed) {
        if (d.boxed && GfxSkippingHiddenModels() && GfxBoxHidden(t.camera, d.box)) {
            GfxCountSkippedModel();
            continue;
        }
        DrawModel(t, d);
        GfxMarkDrawn(t.camera, d.boxed ? d.box : whole);
    }
    placed.clear();
}

// Translucent polygons go last, the farthest first, so that what lies behind them is drawn
// already whatever the order of the models.
void DrawTranslucent(const Target& t) {
    std::sort(translucent.begin(), translucent.end(), [](const Deferred& a, const Deferred& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    for (const Deferred& d : translucent) {
        float cof[3][3];
        Cofactors(d.toCamera, cof);
        for (int32_t i = 0; i < d.polygon->cornerCount; ++i) {
            const int32_t v = d.model->cornerVertex[d.polygon->firstCorner + i];
            cameraVertices[v] = GfxAffinePoint(d.toCamera, ToVec3(d.model->vertices[v]));
            cameraNormals[v] = CameraNormal(cof, d.model, static_cast<size_t>(v));
        }
        DrawPolygon(t, d.model, d.polygon, cof);
    }
    translucent.clear();
}

bool BeginTarget(Target& t) {
    t.camera = GfxLookup<GfxCameraObj>(GfxState().currentCamera);
    if (!t.camera) return false;
    t.view = GfxMakeView(t.camera);
    GfxCameraObj* c = t.camera;
    t.fill = {&c->image, c->depth.data(), c->viewport.x, c->viewport.y, t.view.width, t.view.height};
    if (c->image.depth == 8) {
        GfxPrepareNearestColours();
        t.fill.mix = GfxState().mixColour.data();
        for (int32_t i = 0; i < 256; ++i)
            t.paletteRgb[i] = GfxPaletteRgb(static_cast<uint8_t>(i));
        t.fill.paletteRgb = t.paletteRgb;
    }
    return t.view.width > 0 && t.view.height > 0;
}

}  // namespace

int32_t GfxRenderScene(GfxScene scene) {
    const GfxSceneObj* s = GfxLookup<GfxSceneObj>(scene);
    Target t;
    if (!s || !BeginTarget(t)) return 0;
    GfxState().currentScene = scene;
    SetLights(t, s);
    auto visit = [&](const GfxModelObj* m, const GfxAffine& world) { Place(t, m, world); };
    GfxVisitScene(s, visit);
    DrawPlaced(t);
    DrawTranslucent(t);
    return 1;
}

int32_t GfxRenderModel(GfxModel model) {
    const GfxModelObj* m = GfxLookup<GfxModelObj>(model);
    Target t;
    if (!m || !BeginTarget(t)) return 0;
    if (GfxAncestorHidden(m)) return 1;
    SetLights(t, GfxLookup<GfxSceneObj>(GfxState().currentScene));
    // In front of everything drawn so far: the model's depth starts afresh.
    GfxResetDepth(t.camera);
    auto visit = [&](const GfxModelObj* d, const GfxAffine& world) { Place(t, d, world); };
    GfxVisitDrawn(m, GfxAffineFromData(GfxWorldData(m)), visit);
    DrawPlaced(t);
    DrawTranslucent(t);
    return 1;
}
