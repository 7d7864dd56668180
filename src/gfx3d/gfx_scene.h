// Scenes, their lights and models, walks over them, rendering and picking.
#pragma once

#include "gfx3d/gfx_types.h"

GfxScene GfxCreateScene();
// Destroys the scene's lights; its models stay alive, in no scene.
int32_t GfxDestroyScene(GfxScene scene);

// Type 1 is a directional light shining along (x, y, z); brightness from 0 to 1.0.
constexpr int32_t GFX_LIGHT_DIRECTIONAL = 1;
GfxLight GfxCreateLight(int32_t type, GfxFixed x, GfxFixed y, GfxFixed z, GfxFixed brightness);
GfxScene GfxAddLightToScene(GfxScene scene, GfxLight light);
GfxLight GfxSetLightBrightness(GfxLight light, GfxFixed brightness);

// A model belongs to at most one scene; adding it again, or to another scene, moves it.
// The model is drawn and picked with its subtree.
GfxScene GfxAddModelToScene(GfxScene scene, GfxModel model);
// Does nothing for a model in no scene.
GfxModel GfxRemoveModelFromScene(GfxModel model);

// The walks visit every model of the scene, each member and then its subtree, parents
// before children, each model once. Walks give 1 when the object exists, else 0. Models
// may be removed, destroyed or added while a walk runs: a destroyed model is skipped.
int32_t GfxForEachSceneModel(GfxScene scene, GfxModelCallback callback);
int32_t GfxForEachSceneModelWithInt(GfxScene scene, GfxModelIntCallback callback, int32_t value);
int32_t GfxForEachSceneModelWithFixed(GfxScene scene, GfxModelFixedCallback callback, GfxFixed value);
int32_t GfxForEachSceneModelWithPointer(GfxScene scene, GfxModelPointerCallback callback, void* value);
int32_t GfxForEachSceneLightWithFixed(GfxScene scene, GfxLightFixedCallback callback, GfxFixed value);

// Draw into the camera between GfxBeginCameraUpdate and GfxEndCameraUpdate. GfxRenderModel
// draws one model (and its subtree) in front of everything drawn so far, lit by the lights
// of the scene rendered last in this update.
int32_t GfxRenderScene(GfxScene scene);
int32_t GfxRenderModel(GfxModel model);

// Picks at image pixel (x, y) of the camera: nonzero when a shown polygon lies under it.
int32_t GfxPickScene(GfxScene scene, int32_t x, int32_t y, GfxCamera camera, GfxPickResult* result);
