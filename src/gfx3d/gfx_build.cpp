// Models made by the program rather than read: sprites and built solids.
#include <algorithm>
#include <cmath>

#include "gfx3d/gfx_model.h"
#include "gfx3d/gfx_objects.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// Bounds the stack array that holds each end cap of a cone.
constexpr int32_t MAX_SIDES = 64;

}  // namespace

// A unit square centred on the origin in the z = 0 plane, made of one four-cornered polygon that
// spans the whole texture; an unknown texture gives a null handle.
GfxModel GfxCreateSpriteModel(GfxTexture texture) {
    GfxTextureObj* t = GfxLookup<GfxTextureObj>(texture);
    if (!t) return {};
    GfxModelObj* m = GfxNewModel();
    m->facing = true;
    const GfxFixed h = GFX_ONE / 2;
    m->vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    GfxMaterialObj* mat = GfxNewMaterial(m);
    // Sprites show their texture as it is unless the program asks for light.
    mat->ambient = GFX_ONE;
    mat->diffuse = 0;
    mat->texture = t;
    GfxUseTexture(t);
    const int32_t corners[4] = {0, 1, 2, 3};
    const float u[4] = {0, 1, 1, 0};
    const float v[4] = {1, 1, 0, 0};
    GfxAddPolygon(m, mat, corners, u, v, 4);
    GfxFinishModel(m);
    return GfxHandleOf(m);
}

// Build mode must be on before a model can be begun or a colour or surface set; 0 when the library
// is not open.
int32_t GfxBeginBuild() {
    auto& st = GfxState();
    if (!st.open) return 0;
    st.building = true;
    return 1;
}

int32_t GfxEndBuild() {
    auto& st = GfxState();
    if (!st.open || !st.building) return 0;
    if (st.buildModel) GfxDestroyModelObj(st.buildModel);  // begun and never ended
    st.buildModel = nullptr;
    st.building = false;
    return 1;
}

int32_t GfxBeginBuildModel() {
    auto& st = GfxState();
    // One model at a time: a second begin before its end gives 0.
    if (!st.open || !st.building || st.buildModel) return 0;
    st.buildModel = GfxNewModel();
    return 1;
}

GfxModel GfxEndBuildModel() {
    auto& st = GfxState();
    // Needs only a begun model, not build mode; the model is finished and its handle returned.
    if (!st.open || !st.buildModel) return {};
    GfxModelObj* m = st.buildModel;
    st.buildModel = nullptr;
    GfxFinishModel(m);
    return GfxHandleOf(m);
}

int32_t GfxSetBuildColour(GfxFixed red, GfxFixed green, GfxFixed blue) {
    auto& st = GfxState();
    if (!st.open || !st.building) return 0;
    // Stored unclamped; each solid clamps it into 0..GFX_ONE when it makes its material, so a
    // change affects only solids built afterwards.
    st.buildColour[0] = red;
    st.buildColour[1] = green;
    st.buildColour[2] = blue;
    return 1;
}

int32_t GfxSetBuildSurface(GfxFixed ambient, GfxFixed diffuse, GfxFixed specular) {
    auto& st = GfxState();
    if (!st.open || !st.building) return 0;
    st.buildSurface[0] = ambient;
    st.buildSurface[1] = diffuse;
    st.buildSurface[2] = specular;
    return 1;
}

int32_t GfxSetBuildParameters(GfxFixed, GfxFixed, GfxFixed, GfxFixed) {
    // Tessellation settings of the solids: the solids here have a fixed shape.
    return GfxState().open && GfxState().building ? 1 : 0;
}

int32_t GfxBuildCone(GfxFixed length, GfxFixed baseRadius, GfxFixed endRadius, int32_t sides) {
    auto& st = GfxState();
    GfxModelObj* m = st.open ? st.buildModel : nullptr;
    // Needs a model begun in an open library; a side count outside 3..64 gives 0 and adds nothing.
    if (!m || sides < 3 || sides > MAX_SIDES) return 0;
    GfxMaterialObj* mat = GfxNewMaterial(m);
    mat->red = std::clamp<GfxFixed>(st.buildColour[0], 0, GFX_ONE);
    mat->green = std::clamp<GfxFixed>(st.buildColour[1], 0, GFX_ONE);
    mat->blue = std::clamp<GfxFixed>(st.buildColour[2], 0, GFX_ONE);
    mat->ambient = std::clamp<GfxFixed>(st.buildSurface[0], 0, GFX_ONE);
    mat->diffuse = std::clamp<GfxFixed>(st.buildSurface[1], 0, GFX_ONE);
    mat->specular = std::clamp<GfxFixed>(st.buildSurface[2], 0, GFX_ONE);
    // New corners follow those of earlier solids in the same model, so every index below is offset
    // by first.
    const int32_t first = static_cast<int32_t>(m->vertices.size());
    // Ring 0 is the base at z = 0 and ring 1 the end at z = -length, each with sides corners.
    for (int32_t ring = 0; ring < 2; ++ring) {
        const double r = GfxFixedToReal(ring == 0 ? baseRadius : endRadius);
        for (int32_t i = 0; i < sides; ++i) {
            // A corner straight up first, so that a four-sided cone stands on its point.
            const double a = 2 * PI * i / sides;
            m->vertices.push_back({GfxDoubleToFixed(r * std::sin(a)), GfxDoubleToFixed(r * std::cos(a)),
                                   ring == 0 ? 0 : -length});
        }
    }
    for (int32_t i = 0; i < sides; ++i) {
        // j wraps so that the last side closes on corner 0; with 4 sides, side 3 uses base corners
        // 3 and 0 and end corners 0 and 3.
        const int32_t j = (i + 1) % sides;
        const int32_t side[4] = {first + i, first + j, first + sides + j, first + sides + i};
        GfxAddPolygon(m, mat, side, nullptr, nullptr, 4);
    }
    int32_t cap[MAX_SIDES];
    // The base cap lists its corners in reverse and the end cap in order, so the two caps wind in
    // opposite directions.
    for (int32_t i = 0; i < sides; ++i)
        cap[i] = first + sides - 1 - i;
    GfxAddPolygon(m, mat, cap, nullptr, nullptr, sides);
    for (int32_t i = 0; i < sides; ++i)
        cap[i] = first + sides + i;
    GfxAddPolygon(m, mat, cap, nullptr, nullptr, sides);
    return 1;
}
