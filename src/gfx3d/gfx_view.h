// What rendering and picking share: the camera's view of the world, the placement of each
// drawn model, and which models a scene draws.
#pragma once

#include "gfx3d/gfx_objects.h"

constexpr float GFX_NEAR = 0.05f;  // nothing nearer the eye than this is drawn or picked

struct GfxView {
    GfxAffine worldToCamera;  // camera space: x left, y up, z forward
    GfxVec3 left, up, forward;
    float viewWidth = 1, viewHeight = 1;
    int32_t width = 0, height = 0;  // the viewport
};

GfxView GfxMakeView(const GfxCameraObj* c);

// Empties the depth buffer within the viewport, the only part drawn into.
void GfxResetDepth(GfxCameraObj* c);

// The screen position of a camera-space point in the viewport's pixels: pixel (x, y) shows
// exactly the point that the pick ray through (x, y) meets.
inline float GfxScreenX(const GfxView& v, float cx, float cz) {
    return 0.5f * v.width * (1.0f - cx / (cz * v.viewWidth));
}
inline float GfxScreenY(const GfxView& v, float cy, float cz) {
    return static_cast<float>(v.height - 1) - 0.5f * v.height * (1.0f + cy / (cz * v.viewHeight));
}

// The placement of a model as drawn: its world matrix, except that a camera-facing model
// keeps only its position and the lengths of its axes, turned to face the camera.
GfxAffine GfxDrawnWorld(const GfxModelObj* m, const GfxAffine& world, const GfxView& view);

// Calls visit(model, world) for each shown model that the scene draws, parents first.
template <typename Visit>
void GfxVisitDrawn(const GfxModelObj* m, const GfxAffine& world, Visit& visit) {
    if (m->state == GFX_HIDDEN) return;
    visit(m, world);
    for (const GfxModelObj* c : m->children) {
        const GfxAffine local = GfxAffineFromData(GfxMultiplyData(c->joint, c->modelling));
        GfxVisitDrawn(c, GfxMultiplyAffine(local, world), visit);
    }
}

bool GfxAncestorHidden(const GfxModelObj* m);

template <typename Visit>
void GfxVisitScene(const GfxSceneObj* s, Visit& visit) {
    for (const GfxModelObj* m : s->models) {
        bool nested = false;
        for (const GfxModelObj* p = m->parent; p && !nested; p = p->parent)
            nested = p->scene == s;
        if (nested || GfxAncestorHidden(m)) continue;
        GfxVisitDrawn(m, GfxAffineFromData(GfxWorldData(m)), visit);
    }
}
