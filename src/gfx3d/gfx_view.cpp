/*
 * Builds the camera's view from its basis, position, view extents and viewport, places
 * camera-facing models as drawn, checks whether any ancestor is hidden, and clears the depth
 * buffer with the occlusion state. With row vectors, column i of worldToCamera holds camera axis
 * i, so a world point's camera coordinate i is its dot with that axis minus the camera position's
 * dot with it.
 */
#include "gfx3d/gfx_view.h"

#include "gfx3d/gfx_occlusion.h"

#include <algorithm>
#include <cmath>

GfxView GfxMakeView(const GfxCameraObj* c) {
    GfxView v;
    v.left = c->left;
    v.up = c->up;
    v.forward = c->forward;
    const GfxVec3 rows[3] = {c->left, c->up, c->forward};
    const GfxVec3 p = ToVec3(c->position);
    for (int i = 0; i < 3; ++i) {
        v.worldToCamera.m[0][i] = (&rows[i].x)[0];
        v.worldToCamera.m[1][i] = (&rows[i].x)[1];
        v.worldToCamera.m[2][i] = (&rows[i].x)[2];
        // The translation row, so the camera position itself maps to the origin.
        v.worldToCamera.m[3][i] = -Dot(p, rows[i]);
    }
    v.viewWidth = GfxFixedToFloat(c->viewWidth);
    v.viewHeight = GfxFixedToFloat(c->viewHeight);
    v.width = c->viewport.width;
    v.height = c->viewport.height;
    return v;
}

GfxAffine GfxDrawnWorld(const GfxModelObj* m, const GfxAffine& world, const GfxView& view) {
    // Facing models swap their rotation rows for the camera's axes, each scaled by the length of
    // the row it replaces.
    if (!m->facing) return world;
    // The model's +x is the screen's right, +y the camera's up, +z towards the camera.
    const GfxVec3 axes[3] = {view.left * -1.0f, view.up, view.forward * -1.0f};
    GfxAffine a;
    for (int i = 0; i < 3; ++i) {
        const GfxVec3 row{world.m[i][0], world.m[i][1], world.m[i][2]};
        const float len = std::sqrt(Dot(row, row));
        // A row 0 of length 2 becomes -left * 2: the model still draws twice as wide, but always
        // square to the screen.
        a.m[i][0] = axes[i].x * len;
        a.m[i][1] = axes[i].y * len;
        a.m[i][2] = axes[i].z * len;
    }
    // The position stays as placed.
    a.m[3][0] = world.m[3][0];
    a.m[3][1] = world.m[3][1];
    a.m[3][2] = world.m[3][2];
    return a;
}

bool GfxAncestorHidden(const GfxModelObj* m) {
    // Starts at the parent: the model's own state is not checked here.
    for (const GfxModelObj* p = m->parent; p; p = p->parent)
        if (p->state == GFX_HIDDEN) return true;
    return false;
}

void GfxResetDepth(GfxCameraObj* c) {
    const GfxRect& vp = c->viewport;
    for (int32_t y = vp.y; y < vp.y + vp.height; ++y) {
        // Rows step by the image width, as the buffer holds one float per image pixel; only the
        // viewport's columns of each row are set to 0, the empty depth.
        float* row = c->depth.data() + static_cast<size_t>(y) * c->image.width;
        std::fill(row + vp.x, row + vp.x + vp.width, 0.0f);
    }
    GfxResetOcclusion(c);
}
