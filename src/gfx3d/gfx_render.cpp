// The rasteriser: polygons clipped to the near plane and the viewport, depth-buffered,
// lit flat or smooth, textured with perspective correction and masks, blended by opacity.
#include <algorithm>
#include <cmath>

#include "gfx3d/gfx_colour.h"
#include "gfx3d/gfx_model.h"
#include "gfx3d/gfx_scene.h"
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

struct ScreenCorner {
    float x, y, iz, uz, vz, dz, sz;
};

struct Surface {
    uint32_t base = 0xFFFFFF;  // untextured colour 0x00RRGGBB
    const GfxTextureObj* texture = nullptr;
    bool lit = true;
    float opacity = 1;
};

struct Target {
    GfxCameraObj* camera = nullptr;
    GfxView view;
    Light lights[MAX_LIGHTS];
    int32_t lightCount = 0;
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

inline uint32_t Blend(uint32_t src, uint32_t dst, float a) {
    const auto ch = [&](int shift) {
        const float v =
            static_cast<float>((src >> shift) & 255) * a + static_cast<float>((dst >> shift) & 255) * (1 - a);
        return static_cast<uint32_t>(v + 0.5f) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// Whole texel coordinates, wrapped into the texture. Sizes that are powers of two wrap
// with a mask; others with a remainder.
struct TexelGrid {
    int32_t size;
    int32_t mask;  // size - 1 for a power of two, else -1
    explicit TexelGrid(int32_t n) : size(n), mask((n & (n - 1)) == 0 ? n - 1 : -1) {}
    int32_t operator()(float f) const {
        if (!(f > -2147483000.0f && f < 2147483000.0f)) return 0;
        int32_t i = static_cast<int32_t>(f);
        i -= static_cast<float>(i) > f;
        if (mask >= 0) return i & mask;
        i %= size;
        return i < 0 ? i + size : i;
    }
};

// Everything a span needs that stays the same across the triangle.
struct SpanSetup {
    const GfxImage* image;
    float* depth;
    const uint32_t* texels = nullptr;
    TexelGrid u{1}, v{1};
    float width = 0, height = 0;
    uint32_t base = 0;
    bool lit = true;
    float opacity = 1;
};

struct SpanStart {
    float iz, uz, vz, dz, sz;
};

template <int DEPTH, bool TEXTURED, bool BLEND>
void FillSpan(const SpanSetup& s, const SpanStart& g, const SpanStart& step, int32_t x, int32_t xEnd,
              int32_t y) {
    float iz = g.iz, uz = g.uz, vz = g.vz, dz = g.dz, sz = g.sz;
    float* depth = s.depth;
    uint8_t* row = s.image->pixels + static_cast<ptrdiff_t>(y) * s.image->pitch;
    for (; x < xEnd; ++x, iz += step.iz, uz += step.uz, vz += step.vz, dz += step.dz, sz += step.sz) {
        if (!(iz > depth[x])) continue;
        const float z = 1.0f / iz;
        uint32_t rgb = s.base;
        if constexpr (TEXTURED) {
            const uint32_t texel = s.texels[s.v(vz * z * s.height) * s.u.size + s.u(uz * z * s.width)];
            if ((texel >> 24) == 0) continue;
            rgb = texel & 0xFFFFFFu;
        }
        if (s.lit) rgb = Shade(rgb, dz * z, sz * z);
        if constexpr (BLEND) {
            const uint32_t under =
                DEPTH == 16 ? GfxUnpack565(reinterpret_cast<uint16_t*>(row)[x]) : GfxPaletteRgb(row[x]);
            rgb = Blend(rgb, under, s.opacity);
        } else {
            depth[x] = iz;
        }
        const uint16_t c = GfxPack565((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
        if constexpr (DEPTH == 16)
            reinterpret_cast<uint16_t*>(row)[x] = c;
        else
            row[x] = GfxNearestIndex(c);
    }
}

using SpanFunction = void (*)(const SpanSetup&, const SpanStart&, const SpanStart&, int32_t, int32_t,
                              int32_t);

SpanFunction ChooseSpan(int32_t depth, bool textured, bool blend) {
    static constexpr SpanFunction table[2][2][2] = {
        {{FillSpan<8, false, false>, FillSpan<8, false, true>},
         {FillSpan<8, true, false>, FillSpan<8, true, true>}},
        {{FillSpan<16, false, false>, FillSpan<16, false, true>},
         {FillSpan<16, true, false>, FillSpan<16, true, true>}},
    };
    return table[depth == 16][textured][blend];
}

void FillTriangle(const Target& t, const Surface& surf, const ScreenCorner& a, const ScreenCorner& b,
                  const ScreenCorner& c) {
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0 || !std::isfinite(area)) return;
    // Constant gradients of every attribute across the triangle.
    const float inv = 1.0f / area;
    const auto grad = [&](float fa, float fb, float fc, float& dx, float& dy) {
        dx = ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) * inv;
        dy = ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) * inv;
    };
    SpanStart dx, dy;
    grad(a.iz, b.iz, c.iz, dx.iz, dy.iz);
    grad(a.uz, b.uz, c.uz, dx.uz, dy.uz);
    grad(a.vz, b.vz, c.vz, dx.vz, dy.vz);
    grad(a.dz, b.dz, c.dz, dx.dz, dy.dz);
    grad(a.sz, b.sz, c.sz, dx.sz, dy.sz);

    const ScreenCorner* p[3] = {&a, &b, &c};
    std::sort(p, p + 3, [](const ScreenCorner* l, const ScreenCorner* r) { return l->y < r->y; });
    const GfxView& v = t.view;
    const float yStart = std::max(std::ceil(p[0]->y), 0.0f);
    const float yEnd = std::min(std::ceil(p[2]->y), static_cast<float>(v.height));
    if (yStart >= yEnd) return;

    GfxCameraObj* cam = t.camera;
    const int32_t ox = cam->viewport.x, oy = cam->viewport.y;
    SpanSetup setup{&cam->image, nullptr};
    setup.base = surf.base;
    setup.lit = surf.lit;
    setup.opacity = surf.opacity;
    if (const GfxTextureObj* tex = surf.texture) {
        setup.texels = tex->texels.data() + static_cast<size_t>(tex->frame) * tex->frameHeight * tex->width;
        setup.u = TexelGrid(tex->width);
        setup.v = TexelGrid(tex->frameHeight);
        setup.width = static_cast<float>(tex->width);
        setup.height = static_cast<float>(tex->frameHeight);
    }
    const SpanFunction span = ChooseSpan(cam->image.depth, setup.texels != nullptr, surf.opacity < 1.0f);
    const auto edgeX = [](const ScreenCorner* e0, const ScreenCorner* e1, float y) {
        return e0->x + (e1->x - e0->x) * (y - e0->y) / (e1->y - e0->y);
    };
    for (float fy = yStart; fy < yEnd; fy += 1.0f) {
        float xl = edgeX(p[0], p[2], fy);
        float xr = fy < p[1]->y ? edgeX(p[0], p[1], fy) : edgeX(p[1], p[2], fy);
        if (xl > xr) std::swap(xl, xr);
        const float xStart = std::max(std::ceil(xl), 0.0f);
        const float xEnd = std::min(std::ceil(xr), static_cast<float>(v.width));
        if (!(xStart < xEnd)) continue;
        const float ddx = xStart - a.x, ddy = fy - a.y;
        const SpanStart g{a.iz + ddx * dx.iz + ddy * dy.iz, a.uz + ddx * dx.uz + ddy * dy.uz,
                          a.vz + ddx * dx.vz + ddy * dy.vz, a.dz + ddx * dx.dz + ddy * dy.dz,
                          a.sz + ddx * dx.sz + ddy * dy.sz};
        const int32_t y = static_cast<int32_t>(fy) + oy;
        setup.depth = cam->depth.data() + static_cast<size_t>(y) * cam->image.width;
        span(setup, g, dx, static_cast<int32_t>(xStart) + ox, static_cast<int32_t>(xEnd) + ox, y);
    }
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
    // Both faces are drawn; the one seen is lit as if the normal pointed at the eye.
    GfxVec3 faceNormal = TurnNormal(cof, p->normal);
    const float side = Dot(faceNormal, corners[0].c) > 0 ? -1.0f : 1.0f;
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
    Surface surf;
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
        FillTriangle(t, surf, s[0], s[i], s[i + 1]);
}

bool Translucent(const GfxPolygonObj* p) {
    return p->material && p->material->opacity > 0 && p->material->opacity < GFX_ONE &&
           p->mode != GFX_POLYGON_OUTLINE;
}

void DrawModel(const Target& t, const GfxModelObj* m, const GfxAffine& world) {
    if (m->polygons.empty()) return;
    const GfxAffine toCamera = GfxMultiplyAffine(GfxDrawnWorld(m, world, t.view), t.view.worldToCamera);
    float cof[3][3];
    Cofactors(toCamera, cof);
    const size_t count = m->vertices.size();
    if (cameraVertices.size() < count) cameraVertices.resize(count);
    if (cameraNormals.size() < count) cameraNormals.resize(count);
    for (size_t i = 0; i < count; ++i) {
        cameraVertices[i] = GfxAffinePoint(toCamera, ToVec3(m->vertices[i]));
        cameraNormals[i] = i < m->vertexNormals.size() ? TurnNormal(cof, m->vertexNormals[i]) : GfxVec3{};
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
            cameraNormals[v] = TurnNormal(cof, d.model->vertexNormals[v]);
        }
        DrawPolygon(t, d.model, d.polygon, cof);
    }
    translucent.clear();
}

bool BeginTarget(Target& t) {
    t.camera = GfxLookup<GfxCameraObj>(GfxState().currentCamera);
    if (!t.camera) return false;
    t.view = GfxMakeView(t.camera);
    return t.view.width > 0 && t.view.height > 0;
}

}  // namespace

int32_t GfxRenderScene(GfxScene scene) {
    const GfxSceneObj* s = GfxLookup<GfxSceneObj>(scene);
    Target t;
    if (!s || !BeginTarget(t)) return 0;
    GfxState().currentScene = scene;
    SetLights(t, s);
    auto visit = [&](const GfxModelObj* m, const GfxAffine& world) { DrawModel(t, m, world); };
    GfxVisitScene(s, visit);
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
    auto visit = [&](const GfxModelObj* d, const GfxAffine& world) { DrawModel(t, d, world); };
    GfxVisitDrawn(m, GfxAffineFromData(GfxWorldData(m)), visit);
    DrawTranslucent(t);
    return 1;
}
