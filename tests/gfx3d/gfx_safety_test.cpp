// Every call, on a closed library and on an open one, with null objects and null outputs:
// nothing happens and nothing breaks (the sanitizer build checks every access).
#include <gtest/gtest.h>

#include "gfx3d/gfx3d.h"

namespace {

// An iteration callback that hands each model back unchanged, so the ForEach calls below get a
// real function and only the null handle decides the answer.
GfxModel Same(GfxModel m) {
    return m;
}

// Calls everything with null handles and null pointers; gives how many calls gave a
// non-null or non-zero answer.
int CallEverything() {
    // Value-initialised handles are null, so any call below that answers non-zero has acted on an
    // object that does not exist.
    const GfxModel m{};
    const GfxMatrix x{};
    const GfxCamera c{};
    const GfxScene s{};
    const GfxTexture t{};
    const GfxRaster r{};
    const GfxPolygon p{};
    const GfxMaterial mat{};
    const GfxLight l{};
    int answers = 0;
    // Adds one for any result that converts to true, whether a handle, an int or a fixed value.
    // Calls that return nothing cannot be counted and are made bare, so only their not crashing is
    // checked.
    const auto count = [&](auto v) { answers += static_cast<bool>(v) ? 1 : 0; };

    // A null vector pointer used as input and output alike, so every vector call has nothing to
    // read and nowhere to write.
    GfxVector* nv = nullptr;
    count(GfxDestroyMatrix(x));
    count(GfxSetMatrixIdentity(x));
    count(GfxGetMatrixElement(x, 0, 0));
    count(GfxSetMatrixElement(x, 0, 0, 1));
    count(GfxTranslateMatrix(x, 1, 1, 1, 1));
    count(GfxScaleMatrix(x, 1, 1, 1, 1));
    count(GfxRotateMatrix(x, 0, 1, 0, 1, 1));
    count(GfxRotateMatrixByCosSin(x, 0, 1, 0, 1, 0, 1));
    count(GfxMultiplyMatrix(x, x, 3));
    count(GfxInvertMatrix(x, x));
    GfxTransformVector(nv, nv, x);
    GfxTransformPoint(nv, nv, x);
    GfxAddVectors(nv, nv, nv);
    GfxSubtractVectors(nv, nv, nv);
    GfxScaleVector(nv, nv, 1);
    count(GfxDotVectors(nv, nv));
    count(GfxNormaliseVector(nv, nv));

    count(GfxDestroyScene(s));
    count(GfxAddLightToScene(s, l));
    count(GfxSetLightBrightness(l, 1));
    count(GfxAddModelToScene(s, m));
    count(GfxRemoveModelFromScene(m));
    count(GfxForEachSceneModel(s, Same));
    count(GfxForEachSceneModelWithInt(s, GfxSetModelState, 1));
    // Both the scene and the callback are null here, so the call must refuse before it reaches
    // either.
    count(GfxForEachSceneModelWithFixed(s, nullptr, 1));
    count(GfxForEachSceneModelWithPointer(s, nullptr, nullptr));
    count(GfxForEachSceneLightWithFixed(s, GfxSetLightBrightness, 0));
    count(GfxRenderScene(s));
    count(GfxRenderModel(m));
    // A null scene, a null camera and a null result pointer all at once.
    count(GfxPickScene(s, 0, 0, c, nullptr));

    count(GfxCreateSpriteModel(t));
    count(GfxDuplicateModel(m));
    count(GfxDestroyModel(m));
    count(GfxPrepareModel(m));
    count(GfxConfigureModel(m, 0));
    count(GfxAddChildModel(m, m));
    count(GfxRemoveChildModel(m));
    count(GfxGetModelParent(m));
    count(GfxFindChildModel(m, 0));
    count(GfxForEachChildModel(m, Same));
    count(GfxForEachChildModelWithPointer(m, nullptr, nullptr));
    count(GfxSetModelTag(m, 1));
    count(GfxGetModelTag(m));
    count(GfxSetModelState(m, 1));
    count(GfxGetModelState(m));
    count(GfxTransformModel(m, x, 1));
    count(GfxTransformModelJoint(m, x, 1));
    count(GfxGetModelMatrix(m, x));
    count(GfxGetModelJointMatrix(m, x));
    count(GfxGetModelWorldMatrix(m, x));
    count(GfxGetModelPosition(m, nv));
    count(GfxGetModelDistance(m, nv));
    count(GfxGetModelBounds(m, nv, nv));
    count(GfxGetModelVertexCount(m));
    count(GfxGetModelVertex(m, 1, nv));
    count(GfxForEachPolygon(m, nullptr));
    count(GfxForEachPolygonWithInt(m, GfxSetPolygonMode, 2));
    count(GfxForEachPolygonWithPointer(m, nullptr, nullptr));
    count(GfxGetPolygonMaterial(p));
    count(GfxSetPolygonMode(p, 2));
    count(GfxGetPolygonMode(p));
    count(GfxSetMaterialAmbient(mat, 1));
    count(GfxSetMaterialDiffuse(mat, 1));
    count(GfxSetMaterialSpecular(mat, 1));
    count(GfxSetMaterialOpacity(mat, 1));
    count(GfxGetMaterialOpacity(mat));
    count(GfxSetMaterialColour(mat, 1, 1, 1));
    count(GfxSetMaterialLightingMode(mat, 2));
    count(GfxSetMaterialTextureMode(mat, 1));
    count(GfxSetMaterialTexture(mat, t));
    count(GfxGetMaterialTexture(mat));
    // No build has been begun, so ending one and building into it must be refused.
    count(GfxEndBuildModel());
    count(GfxBuildCone(GFX_ONE, GFX_ONE, GFX_ONE, 4));
    count(GfxSetBuildColour(1, 1, 1));
    count(GfxSetBuildSurface(1, 1, 1));
    count(GfxSetBuildParameters(1, 1, 1, 1));
    count(GfxEndBuild());

    // Null file and texture names go through the reading and lookup calls, which must answer null
    // without touching the name.
    count(GfxReadModel(nullptr));
    count(GfxReadTexture(nullptr));
    count(GfxReadRaster(nullptr));
    count(GfxSetTextureMask(t, r));
    count(GfxDestroyTexture(t));
    count(GfxDestroyRaster(r));
    count(GfxCreateTextureFromRaster(r));
    count(GfxSetTextureFrame(t, 0));
    count(GfxNextTextureFrame(t));
    count(GfxGetTextureFrame(t));
    count(GfxGetTextureFrameCount(t));
    count(GfxFindTexture(nullptr));
    count(GfxLoadNamedTexture(nullptr));
    // A null bitmap source, so the depth argument alone must not produce a raster.
    count(GfxCreateRasterFromBitmap(8, nullptr));
    count(GfxGetRasterSize(r, nullptr, nullptr));

    count(GfxDestroyCamera(c));
    count(GfxResetCamera(c));
    count(GfxSetCameraPosition(c, nv));
    count(GfxSetCameraPosition(c, 1, 1, 1));
    count(GfxSetCameraLookAt(c, nv));
    count(GfxSetCameraLookAt(c, 0, 0, 1));
    count(GfxSetCameraUp(c, nv));
    count(GfxSetCameraUp(c, 0, 1, 0));
    count(GfxPointCameraAt(c, nv));
    count(GfxGetCameraPosition(c, nv));
    count(GfxGetCameraLookAt(c, nv));
    count(GfxGetCameraUp(c, nv));
    count(GfxGetCameraRight(c, nv));
    count(GfxGetCameraMatrix(c, x));
    count(GfxTransformCamera(c, x, 1));
    count(GfxMoveCamera(c, 1, 1, 1));
    count(GfxMoveCameraLocal(c, 1, 1, 1));
    count(GfxPanCamera(c, 1));
    count(GfxTiltCamera(c, 1));
    count(GfxRollCamera(c, 1));
    count(GfxTurnCamera(c, x));
    count(GfxSetCameraViewWindow(c, 1, 1));
    count(GfxGetCameraViewWindow(c, nullptr, nullptr));
    count(GfxSetCameraViewport(c, 0, 0, 1, 1));
    count(GfxGetCameraViewport(c, nullptr, nullptr, nullptr, nullptr));
    count(GfxSetCameraOutputRect(c, 0, 0, 1, 1));
    count(GfxSetCameraBackground(c, 1, 1, 1));
    count(GfxSetCameraBackdrop(c, r));
    count(GfxGetCameraBackdrop(c));
    count(GfxSetCameraBackdropOffset(c, 0, 0));
    // Beginning, clearing and ending an update on a null camera, in the order a real frame uses.
    count(GfxBeginCameraUpdate(c, nullptr));
    count(GfxClearCamera(c));
    count(GfxEndCameraUpdate(c));
    count(GfxDamageCamera(c));
    count(GfxDamageCameraRect(c, 0, 0, 1, 1));
    count(GfxShowCamera(c, nullptr));
    count(GfxGetCameraDeviceContext(c));
    count(GfxGetCameraImage(c));
    count(GfxStretchCameraOutput(c, nullptr));

    // A null output buffer for device info, and an unrecognised control code with a null block.
    count(GfxGetDeviceInfo(3, nullptr, 2));
    count(GfxControlDevice(1000, 0, nullptr, 12));
    count(GfxSetPaletteEntries(0, 1, nullptr, 0));
    count(GfxSetSearchPath(nullptr, 1));
    // These two return nothing and come last, after every other call; only their running without a
    // fault is checked.
    GfxStopIteration();
    GfxCleanUpLibrary();
    return answers;
}

// With no library open, the null calls answer nothing, and the creating calls, which take no
// handle, answer null or zero as well.
TEST(GfxSafetyTest, NullObjectsOnAClosedLibrary) {
    EXPECT_EQ(CallEverything(), 0);
    EXPECT_FALSE(GfxCreateMatrix());
    EXPECT_FALSE(GfxCreateScene());
    EXPECT_FALSE(GfxCreateLight(1, 0, 0, 1, 1));
    EXPECT_FALSE(GfxCreateEmptyModel());
    EXPECT_FALSE(GfxCreateCamera(8, 8, 0));
    EXPECT_EQ(GfxBeginBuild(), 0);
    EXPECT_EQ(GfxBeginBuildModel(), 0);
    EXPECT_EQ(GfxPushMatrix(), 0);
    EXPECT_EQ(GfxPopMatrix(), 0);
    EXPECT_EQ(GfxRandom(), 0);
}

// The same calls on an open library still answer nothing, so the refusals come from the null
// handles and not only from the closed state; closing afterwards leaves the library as the test
// found it.
TEST(GfxSafetyTest, NullObjectsOnAnOpenLibrary) {
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
    EXPECT_EQ(CallEverything(), 0);
    GfxCloseLibrary();
}

}  // namespace
