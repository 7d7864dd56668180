// Models, their hierarchy, geometry, polygons and materials, sprites and built models.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"

// Reads a ".rwx" model script along the search path; null on failure, with the reason in
// GfxGetLastError. The textures the model names are registered under their names.
GfxModel GfxReadModel(const char* fileName);
GfxModel GfxCreateEmptyModel();
// A unit square (-0.5 .. 0.5 in x and y) that always faces the camera, showing the
// texture's current frame with its mask.
GfxModel GfxCreateSpriteModel(GfxTexture texture);
// A deep copy with its own polygons and materials, placed where the source is: a copy of a
// child hangs under the same parent, a copy of a scene member is in the same scene.
GfxModel GfxDuplicateModel(GfxModel model);
// Leaves its scene and its parent first, and destroys its children.
int32_t GfxDestroyModel(GfxModel model);
GfxModel GfxPrepareModel(GfxModel model);
GfxModel GfxConfigureModel(GfxModel model, int32_t flags);

// The child keeps its local matrices: its world matrix becomes local x the parent's world.
// A child leaves its scene membership only when it is detached.
GfxModel GfxAddChildModel(GfxModel parent, GfxModel child);
GfxModel GfxRemoveChildModel(GfxModel child);
GfxModel GfxGetModelParent(GfxModel model);
// The first model carrying the tag below the model: its children first, then their
// children, and so on.
GfxModel GfxFindChildModel(GfxModel model, int32_t tag);
int32_t GfxForEachChildModel(GfxModel model, GfxModelCallback callback);
int32_t GfxForEachChildModelWithPointer(GfxModel model, GfxModelPointerCallback callback, void* value);

GfxModel GfxSetModelTag(GfxModel model, int32_t tag);
int32_t GfxGetModelTag(GfxModel model);
// 1 hidden (neither drawn nor picked, with its subtree), 2 shown.
GfxModel GfxSetModelState(GfxModel model, int32_t state);
int32_t GfxGetModelState(GfxModel model);

// World matrix = joint x modelling x the parent's world matrix.
GfxModel GfxTransformModel(GfxModel model, GfxMatrix m, int32_t combine);
GfxModel GfxTransformModelJoint(GfxModel model, GfxMatrix m, int32_t combine);
GfxModel GfxGetModelMatrix(GfxModel model, GfxMatrix out);
GfxModel GfxGetModelJointMatrix(GfxModel model, GfxMatrix out);
GfxModel GfxGetModelWorldMatrix(GfxModel model, GfxMatrix out);
GfxModel GfxGetModelPosition(GfxModel model, GfxVector* out);
// From the model's world origin to the point.
GfxFixed GfxGetModelDistance(GfxModel model, const GfxVector* point);
// The world box of the geometry of the model and its subtree, shown or hidden.
GfxModel GfxGetModelBounds(GfxModel model, GfxVector* minimum, GfxVector* maximum);
int32_t GfxGetModelVertexCount(GfxModel model);
// Vertex numbers start at 1; in the model's own coordinates.
GfxModel GfxGetModelVertex(GfxModel model, int32_t number, GfxVector* out);

// The model's own polygons (not its children's), in order.
int32_t GfxForEachPolygon(GfxModel model, GfxPolygonCallback callback);
int32_t GfxForEachPolygonWithInt(GfxModel model, GfxPolygonIntCallback callback, int32_t value);
int32_t GfxForEachPolygonWithPointer(GfxModel model, GfxPolygonPointerCallback callback, void* value);
GfxMaterial GfxGetPolygonMaterial(GfxPolygon polygon);
// 4 filled (the model's own look), 2 outline only (not picked), 1 not drawn.
constexpr int32_t GFX_POLYGON_HIDDEN = 1;
constexpr int32_t GFX_POLYGON_OUTLINE = 2;
constexpr int32_t GFX_POLYGON_FILLED = 4;
GfxPolygon GfxSetPolygonMode(GfxPolygon polygon, int32_t mode);
int32_t GfxGetPolygonMode(GfxPolygon polygon);

// Coefficients and opacity run from 0 to 1.0 and are clamped to it.
GfxMaterial GfxSetMaterialAmbient(GfxMaterial material, GfxFixed value);
GfxMaterial GfxSetMaterialDiffuse(GfxMaterial material, GfxFixed value);
GfxMaterial GfxSetMaterialSpecular(GfxMaterial material, GfxFixed value);
GfxMaterial GfxSetMaterialOpacity(GfxMaterial material, GfxFixed value);
GfxFixed GfxGetMaterialOpacity(GfxMaterial material);
GfxMaterial GfxSetMaterialColour(GfxMaterial material, GfxFixed red, GfxFixed green, GfxFixed blue);
// Lighting modes: 1 unlit (full colour), 2 flat (one light value per polygon), 3 smooth
// (light values at the corners, blended across).
constexpr int32_t GFX_LIGHTING_NONE = 1;
constexpr int32_t GFX_LIGHTING_FLAT = 2;
constexpr int32_t GFX_LIGHTING_SMOOTH = 3;
GfxMaterial GfxSetMaterialLightingMode(GfxMaterial material, int32_t mode);
// Texture modes: 1 the texture is lit like the colour, 2 the texture shows at full
// brightness (untextured materials look the same in both).
constexpr int32_t GFX_TEXTURE_LIT = 1;
constexpr int32_t GFX_TEXTURE_BRIGHT = 2;
GfxMaterial GfxSetMaterialTextureMode(GfxMaterial material, int32_t mode);
GfxMaterial GfxSetMaterialTexture(GfxMaterial material, GfxTexture texture);
GfxTexture GfxGetMaterialTexture(GfxMaterial material);

// Building a model from solids: between GfxBeginBuild/GfxBeginBuildModel and
// GfxEndBuildModel, each solid takes the build colour and surface in force.
int32_t GfxBeginBuild();
int32_t GfxEndBuild();
int32_t GfxBeginBuildModel();
GfxModel GfxEndBuildModel();
int32_t GfxSetBuildColour(GfxFixed red, GfxFixed green, GfxFixed blue);
int32_t GfxSetBuildSurface(GfxFixed ambient, GfxFixed diffuse, GfxFixed specular);
int32_t GfxSetBuildParameters(GfxFixed a, GfxFixed b, GfxFixed c, GfxFixed d);
// A cone (a pyramid of the given number of sides) along the model's -z axis: its base of
// radius baseRadius at the origin, its end of radius endRadius at z = -length.
int32_t GfxBuildCone(GfxFixed length, GfxFixed baseRadius, GfxFixed endRadius, int32_t sides);
