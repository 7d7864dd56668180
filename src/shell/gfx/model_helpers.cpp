/*
 * Applies settings to every polygon, child model or scene model through the graphics library's
 * walks, which call a callback for each item with either an integer or a pointer to caller data.
 * The pointer walks carry state both ways: a slot that collects the first polygon, the look a
 * highlight applies, or the opacity given to the quest robot. The robot's opacity goes to the
 * model held in the global robot record.
 */
#include "shell/gfx/model_helpers.h"

#include "quest/stage_data.h"

namespace {

// The walks' callbacks give back the item they were given and never end a walk early.

GfxPolygon KeepFirstPolygon(GfxPolygon polygon, void* first) {
    auto* kept = static_cast<GfxPolygon*>(first);
    // Only a still-null slot is written, so later polygons leave the first one in place.
    if (!*kept) *kept = polygon;
    return polygon;
}

GfxPolygon SetPolygonMode(GfxPolygon polygon, int32_t mode) {
    GfxSetPolygonMode(polygon, mode);
    return polygon;
}

GfxModel SetModelState(GfxModel model, int32_t state) {
    GfxSetModelState(model, state);
    return model;
}

struct HighlightLook {
    GfxFixed ambient, diffuse, specular;
    int32_t lightingMode;
};
// Only the textured branch below uses a look's lighting mode.
constexpr HighlightLook HIGHLIGHT_ON{12451, 12451, 12451, 3};
constexpr HighlightLook HIGHLIGHT_OFF{3276, 32768, 0, 2};

GfxPolygon HighlightPolygon(GfxPolygon polygon, void* look) {
    const auto& l = *static_cast<const HighlightLook*>(look);
    const GfxMaterial material = GfxGetPolygonMaterial(polygon);
    // A textured material gets its colours and lighting mode and then texture mode 1; an
    // untextured one gets texture mode 2 first and keeps its lighting mode.
    if (GfxGetMaterialTexture(material)) {
        GfxSetMaterialAmbient(material, l.ambient);
        GfxSetMaterialDiffuse(material, l.diffuse);
        GfxSetMaterialSpecular(material, l.specular);
        GfxSetMaterialLightingMode(material, l.lightingMode);
        GfxSetMaterialTextureMode(material, 1);
    } else {
        GfxSetMaterialTextureMode(material, 2);
        GfxSetMaterialAmbient(material, l.ambient);
        GfxSetMaterialDiffuse(material, l.diffuse);
        GfxSetMaterialSpecular(material, l.specular);
    }
    return polygon;
}

GfxModel HighlightChild(GfxModel child, void* look) {
    // The look is passed on unchanged to the walk over this child's polygons.
    GfxForEachPolygonWithPointer(child, HighlightPolygon, look);
    return child;
}

GfxPolygon SetPolygonOpacity(GfxPolygon polygon, void* opacity) {
    GfxSetMaterialOpacity(GfxGetPolygonMaterial(polygon), *static_cast<const GfxFixed*>(opacity));
    return polygon;
}

void SetQuestRobotOpacity(GfxFixed opacity) {
    // The opacity lives on this call's stack, which outlasts the walk that reads it.
    GfxForEachPolygonWithPointer(robotRecord.model, SetPolygonOpacity, &opacity);
}

}  // namespace

GfxPolygon GetFirstPolygon(GfxModel model) {
    GfxPolygon first;
    GfxForEachPolygonWithPointer(model, KeepFirstPolygon, &first);
    return first;
}

void SetModelPolygonMode(GfxModel model, int32_t mode) {
    GfxForEachPolygonWithInt(model, SetPolygonMode, mode);
}

void SetSceneModelsState(GfxScene scene, int16_t state) {
    GfxForEachSceneModelWithInt(scene, SetModelState, state);
}

int16_t SetModelHighlight(GfxModel model, int16_t on) {
    HighlightLook look = on ? HIGHLIGHT_ON : HIGHLIGHT_OFF;
    return GfxForEachChildModelWithPointer(model, HighlightChild, &look) ? 0 : -1;
}

GfxVector* GetModelVertexCentre(GfxModel model, GfxVector* out) {
    if (!out) return out;
    *out = {};
    const int16_t count = static_cast<int16_t>(GfxGetModelVertexCount(model));
    // No vertices: zero rather than a division by zero.
    if (count <= 0) return out;
    // The sum is kept in 64 bits so that many vertices far out cannot overflow it.
    int64_t sum[3] = {};
    // Vertices are numbered from 1, so the loop runs from 1 to count inclusive.
    for (int16_t n = 1; n <= count; ++n) {
        GfxVector v;
        GfxGetModelVertex(model, n, &v);
        sum[0] += v.x;
        sum[1] += v.y;
        sum[2] += v.z;
    }
    // Division truncates toward zero: x values of 1 and 2 sum to 3 and give a centre of 1.
    out->x = static_cast<GfxFixed>(sum[0] / count);
    out->y = static_cast<GfxFixed>(sum[1] / count);
    out->z = static_cast<GfxFixed>(sum[2] / count);
    return out;
}

void SetQuestRobotOpaque() {
    SetQuestRobotOpacity(GFX_ONE);
}

void SetQuestRobotClear() {
    SetQuestRobotOpacity(0);
}
