/*
 * Keeps scenes as lists of model and light pointers, with each member pointing back through its
 * scene field; adding a member to a scene first takes it out of any previous one. The iteration
 * functions copy ids into the shared list from GfxBeginWalk, then call back for each id that still
 * resolves, stopping when stopIteration is set. Callbacks can therefore destroy objects mid-walk.
 * Destroying a scene unlinks its models and erases its lights.
 */
#include "gfx3d/gfx_scene.h"

#include <algorithm>

#include "gfx3d/gfx_objects.h"

namespace {

GfxSceneObj* Find(GfxScene s) {
    return GfxLookup<GfxSceneObj>(s);
}

// Pre-order: the model first, then each child's subtree in order.
void Collect(const GfxModelObj* m, std::vector<uint32_t>& list) {
    list.push_back(m->id);
    for (const GfxModelObj* c : m->children)
        Collect(c, list);
}

// Returns 0 for an unknown scene, otherwise 1, however many callbacks ran.
template <typename Call>
int32_t WalkModels(GfxScene scene, Call call) {
    GfxSceneObj* s = Find(scene);
    if (!s) return 0;
    auto& list = GfxBeginWalk();
    for (const GfxModelObj* m : s->models) {
        // A member that hangs under another member is visited with that member's subtree.
        bool nested = false;
        // Checks every ancestor, not only the parent. If a scene holds A and A's grandchild C, C
        // is skipped and comes once, inside A's subtree.
        for (const GfxModelObj* p = m->parent; p && !nested; p = p->parent)
            nested = p->scene == s;
        if (!nested) Collect(m, list);
    }
    for (size_t i = 0; i < list.size() && !GfxState().stopIteration; ++i) {
        GfxModel h{list[i]};
        // Each id is resolved again, because an earlier callback may have destroyed that model.
        if (GfxLookup<GfxModelObj>(h)) call(h);
    }
    GfxEndWalk();
    return 1;
}

}  // namespace

GfxScene GfxCreateScene() {
    return GfxHandleOf(GfxNew<GfxSceneObj>());
}

// Models are only unlinked and survive; lights are erased along with the scene.
int32_t GfxDestroyScene(GfxScene scene) {
    GfxSceneObj* s = Find(scene);
    if (!s) return 0;
    for (GfxModelObj* m : s->models)
        m->scene = nullptr;
    for (GfxLightObj* l : s->lights)
        GfxErase(l);
    auto& st = GfxState();
    if (st.currentScene == scene) st.currentScene = {};
    GfxErase(s);
    return 1;
}

GfxLight GfxCreateLight(int32_t type, GfxFixed x, GfxFixed y, GfxFixed z, GfxFixed brightness) {
    // Only directional lights are accepted; any other type gives an empty handle.
    if (type != GFX_LIGHT_DIRECTIONAL) return {};
    GfxLightObj* l = GfxNew<GfxLightObj>();
    if (!l) return {};
    l->type = type;
    l->direction = {x, y, z};
    l->brightness = std::clamp<GfxFixed>(brightness, 0, GFX_ONE);
    return GfxHandleOf(l);
}

GfxScene GfxAddLightToScene(GfxScene scene, GfxLight light) {
    GfxSceneObj* s = Find(scene);
    GfxLightObj* l = GfxLookup<GfxLightObj>(light);
    if (!s || !l) return {};
    // A light belongs to at most one scene, so moving it removes it from its old list.
    if (l->scene) {
        auto& lights = l->scene->lights;
        lights.erase(std::remove(lights.begin(), lights.end(), l), lights.end());
    }
    l->scene = s;
    s->lights.push_back(l);
    return scene;
}

GfxLight GfxSetLightBrightness(GfxLight light, GfxFixed brightness) {
    GfxLightObj* l = GfxLookup<GfxLightObj>(light);
    if (!l) return {};
    l->brightness = std::clamp<GfxFixed>(brightness, 0, GFX_ONE);
    return light;
}

GfxScene GfxAddModelToScene(GfxScene scene, GfxModel model) {
    GfxSceneObj* s = Find(scene);
    GfxModelObj* m = GfxLookup<GfxModelObj>(model);
    if (!s || !m) return {};
    // Already a member: returning early keeps the list free of duplicates.
    if (m->scene == s) return scene;
    GfxRemoveModelFromScene(model);
    m->scene = s;
    s->models.push_back(m);
    return scene;
}

GfxModel GfxRemoveModelFromScene(GfxModel model) {
    GfxModelObj* m = GfxLookup<GfxModelObj>(model);
    if (!m) return {};
    if (m->scene) {
        auto& models = m->scene->models;
        models.erase(std::remove(models.begin(), models.end(), m), models.end());
        m->scene = nullptr;
    }
    return model;
}

int32_t GfxForEachSceneModel(GfxScene scene, GfxModelCallback callback) {
    if (!callback) return 0;
    // Each variant wraps its callback and extra value in a lambda for WalkModels, which adds the
    // scene-member and nesting rules.
    return WalkModels(scene, [&](GfxModel m) { callback(m); });
}

int32_t GfxForEachSceneModelWithInt(GfxScene scene, GfxModelIntCallback callback, int32_t value) {
    if (!callback) return 0;
    return WalkModels(scene, [&](GfxModel m) { callback(m, value); });
}

int32_t GfxForEachSceneModelWithFixed(GfxScene scene, GfxModelFixedCallback callback, GfxFixed value) {
    if (!callback) return 0;
    return WalkModels(scene, [&](GfxModel m) { callback(m, value); });
}

int32_t GfxForEachSceneModelWithPointer(GfxScene scene, GfxModelPointerCallback callback, void* value) {
    if (!callback) return 0;
    return WalkModels(scene, [&](GfxModel m) { callback(m, value); });
}

int32_t GfxForEachSceneLightWithFixed(GfxScene scene, GfxLightFixedCallback callback, GfxFixed value) {
    GfxSceneObj* s = Find(scene);
    if (!s || !callback) return 0;
    auto& list = GfxBeginWalk();
    // Lights do not nest, so the walk is simply the scene's lights in order.
    for (const GfxLightObj* l : s->lights)
        list.push_back(l->id);
    for (size_t i = 0; i < list.size() && !GfxState().stopIteration; ++i) {
        GfxLight h{list[i]};
        if (GfxLookup<GfxLightObj>(h)) callback(h, value);
    }
    GfxEndWalk();
    return 1;
}
