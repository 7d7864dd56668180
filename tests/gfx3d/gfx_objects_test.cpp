// The library's life, and the objects' life, hierarchy, scenes and walks.
#include <gtest/gtest.h>

#include <vector>

#include "gfx_test_support.h"

namespace {

using gfx_test::F;
using gfx_test::LibraryTest;

// Only the device name "MSWindows" opens the library, and only while it is closed. An unknown or
// null name returns 0, and so does a second open while the library is already open.
TEST(GfxLibraryTest, OpensOnceOnTheNamedDeviceOnly) {
    EXPECT_EQ(GfxOpenLibrary("Other", nullptr), 0);
    EXPECT_EQ(GfxOpenLibrary(nullptr, nullptr), 0);
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
    EXPECT_EQ(GfxOpenLibrary("MSWindows", nullptr), 0);
    GfxCloseLibrary();
    GfxCloseLibrary();  // closing twice is harmless
}

// With no library open, every creator returns a null handle and every other call returns 0. The
// clean-up call at the end must also accept a closed library.
TEST(GfxLibraryTest, EveryCallIsSafeOnAClosedLibrary) {
    EXPECT_FALSE(GfxCreateMatrix());
    EXPECT_FALSE(GfxCreateScene());
    EXPECT_FALSE(GfxCreateCamera(64, 64, 0));
    EXPECT_FALSE(GfxCreateEmptyModel());
    EXPECT_FALSE(GfxCreateLight(1, 0, 0, -GFX_ONE, GFX_ONE));
    EXPECT_FALSE(GfxReadModel("any.rwx"));
    EXPECT_FALSE(GfxReadTexture("any.bmp"));
    EXPECT_EQ(GfxPushMatrix(), 0);
    EXPECT_EQ(GfxPopMatrix(), 0);
    EXPECT_FALSE(GfxGetCurrentMatrix());
    EXPECT_EQ(GfxRandom(), 0);
    EXPECT_EQ(GfxSetSearchPath("/tmp", 1), 0);
    int16_t info = 7;
    EXPECT_EQ(GfxGetDeviceInfo(GFX_INFO_PALETTE, &info, 2), 0);
    EXPECT_EQ(GfxBeginBuild(), 0);
    EXPECT_FALSE(GfxEndBuildModel());
    GfxCleanUpLibrary();
}

// Handles that do not name a live object of their kind: null, stale, and of another kind.
TEST_F(LibraryTest, CallsOnNullStaleAndForeignHandlesDoNothing) {
    // Once its model is destroyed, this handle is stale and must stay refused.
    GfxModel stale = GfxCreateEmptyModel();
    GfxDestroyModel(stale);
    GfxMatrix matrix = GfxCreateMatrix();
    // Uses the matrix's live id as a model handle, so each call must check what kind of object an
    // id names, not only that it is live.
    const GfxModel foreign{matrix.id};
    for (GfxModel m : {GfxModel{}, stale, foreign}) {
        EXPECT_FALSE(GfxSetModelState(m, 2));
        EXPECT_EQ(GfxGetModelState(m), 0);
        // The model passed as the child is live, so only the bad parent can make this call fail.
        EXPECT_FALSE(GfxAddChildModel(m, GfxCreateEmptyModel()));
        EXPECT_FALSE(GfxDuplicateModel(m));
        EXPECT_FALSE(GfxFindChildModel(m, 1));
        EXPECT_EQ(GfxForEachChildModel(m, [](GfxModel x) { return x; }), 0);
        EXPECT_EQ(GfxDestroyModel(m), 0);
        EXPECT_EQ(GfxRenderModel(m), 0);
        GfxVector v{1, 2, 3};
        EXPECT_FALSE(GfxGetModelPosition(m, &v));
        EXPECT_EQ(GfxGetModelVertexCount(m), 0);
    }
    EXPECT_FALSE(GfxGetPolygonMaterial({}));
    EXPECT_FALSE(GfxSetMaterialOpacity({}, GFX_ONE));
    EXPECT_FALSE(GfxNextTextureFrame({}));
    EXPECT_EQ(GfxDestroyRaster({}), 0);
    EXPECT_FALSE(GfxSetCameraLookAt(GfxCamera{}, 0, 0, GFX_ONE));
    EXPECT_EQ(GfxShowCamera({}, nullptr), 0);
    EXPECT_EQ(GfxRenderScene({}), 0);
    GfxPickResult r;
    EXPECT_EQ(GfxPickScene({}, 0, 0, {}, &r), 0);
    EXPECT_EQ(GfxGetMatrixElement(matrix, 0, 0), GFX_ONE);  // the matrix itself is fine
}

// Handles do not outlive a close. The old model's tag reads 0 both after closing and after
// reopening, and the first model of the new session gets a different handle.
TEST(GfxLibraryTest, HandlesOfAClosedLibraryFindNothingAfterReopening) {
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
    GfxModel m = GfxCreateEmptyModel();
    GfxSetModelTag(m, 9);
    GfxCloseLibrary();
    EXPECT_EQ(GfxGetModelTag(m), 0);
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
    EXPECT_EQ(GfxGetModelTag(m), 0);
    EXPECT_NE(GfxCreateEmptyModel(), m);
    GfxCloseLibrary();
}

// Closing frees everything alive, whatever the order of creation; run under the
// sanitizer build this also finds leaks.
TEST(GfxLibraryTest, OpenAndCloseAHundredTimesWithObjectsAlive) {
    // Each round leaves behind a pushed matrix, a scene with a light and a two-level model, a
    // camera in the middle of an update, a rendered frame, an open build and a loose matrix.
    // Closing must free all of them.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
        GfxPushMatrix();
        GfxScene scene = GfxCreateScene();
        GfxAddLightToScene(scene, GfxCreateLight(1, 0, 0, -GFX_ONE, GFX_ONE));
        GfxModel parent = GfxCreateEmptyModel();
        GfxAddChildModel(parent, GfxCreateEmptyModel());
        GfxAddModelToScene(scene, parent);
        GfxCamera camera = GfxCreateCamera(32, 16, 0);
        GfxBeginCameraUpdate(camera, nullptr);
        GfxRenderScene(scene);
        GfxBeginBuild();
        GfxBeginBuildModel();  // left unfinished
        GfxCreateMatrix();
        GfxCloseLibrary();
    }
}

TEST_F(LibraryTest, DeviceInfoAndWindowSize) {
    int16_t palette = -1;
    int32_t first = 0, last = 0;
    // The size argument gives the bytes of the caller's buffer: 2 for the palette value and 4 for
    // the entry range. A 2-byte buffer for the last entry is refused, and so is the unknown key
    // 99.
    EXPECT_EQ(GfxGetDeviceInfo(GFX_INFO_PALETTE, &palette, 2), 1);
    EXPECT_EQ(palette, 0);  // 16 bits by default
    EXPECT_EQ(GfxGetDeviceInfo(GFX_INFO_FIRST_ENTRY, &first, 4), 1);
    EXPECT_EQ(GfxGetDeviceInfo(GFX_INFO_LAST_ENTRY, &last, 4), 1);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 245);
    EXPECT_EQ(GfxGetDeviceInfo(GFX_INFO_LAST_ENTRY, &last, 2), 0);  // buffer too small
    EXPECT_EQ(GfxGetDeviceInfo(99, &last, 4), 0);

    GfxCamera camera = GfxCreateCamera(64, 40, 0);
    // The block gives the new window size and the camera it applies to. A size of 12 is accepted
    // and 8 is refused, and a null camera is refused too.
    GfxWindowSizeBlock block{320, 200, camera};
    EXPECT_EQ(GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, 12), 1);
    EXPECT_EQ(GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, 8), 0);
    block.camera = {};
    EXPECT_EQ(GfxControlDevice(GFX_CONTROL_WINDOW_SIZE, 0, &block, 12), 0);
}

TEST_F(LibraryTest, RandomNumbersAreNonNegativeAndRepeatAfterReopening) {
    std::vector<int32_t> first;
    int lowBits[2] = {0, 0};
    // Over 1000 draws every value must be non-negative. Each low-bit value must appear more than
    // 400 times, so neither parity takes 600 or more.
    for (int i = 0; i < 1000; ++i) {
        const int32_t r = GfxRandom();
        ASSERT_GE(r, 0);
        if (i < 5) first.push_back(r);
        ++lowBits[r & 1];
    }
    EXPECT_GT(lowBits[0], 400);  // the callers test single low bits
    EXPECT_GT(lowBits[1], 400);
    // Reopening restarts the sequence, so the first five numbers repeat.
    GfxCloseLibrary();
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
    for (int32_t r : first)
        EXPECT_EQ(GfxRandom(), r);
}

TEST_F(LibraryTest, WorldMatrixIsJointThenModellingThenParent) {
    GfxModel parent = GfxCreateEmptyModel(), child = GfxCreateEmptyModel();
    GfxMatrix m = GfxCreateMatrix();
    // The parent sits at x 10, the child lies at z -2 in the parent's frame, and the child's joint
    // is turned 90 degrees about y.
    GfxTranslateMatrix(m, F(10), 0, 0, GFX_REPLACE);
    GfxTransformModel(parent, m, GFX_REPLACE);
    GfxTranslateMatrix(m, 0, 0, F(-2), GFX_REPLACE);
    GfxTransformModel(child, m, GFX_REPLACE);
    GfxRotateMatrix(m, 0, GFX_ONE, 0, F(90), GFX_REPLACE);
    GfxTransformModelJoint(child, m, GFX_REPLACE);  // turns about the child's own origin
    // Attaching keeps the child's local matrices.
    ASSERT_EQ(GfxAddChildModel(parent, child), child);
    EXPECT_EQ(GfxGetModelParent(child), parent);
    GfxVector pos;
    // The position is in world terms: the parent's x of 10 plus the child's own z of -2.
    GfxGetModelPosition(child, &pos);
    EXPECT_EQ(pos.x, F(10));
    EXPECT_EQ(pos.z, F(-2));
    GfxMatrix world = GfxCreateMatrix();
    GfxGetModelWorldMatrix(child, world);
    GfxVector ahead{0, 0, -GFX_ONE}, out;
    // Trace of the point (0, 0, -1): the joint turn takes it to (-1, 0, 0), the child's shift to
    // (-1, 0, -2), and the parent's shift to (9, 0, -2).
    GfxTransformPoint(&out, &ahead, world);
    EXPECT_NEAR(GfxFixedToReal(out.x), 9, 1e-4);
    EXPECT_NEAR(GfxFixedToReal(out.z), -2, 1e-4);
    GfxVector target{F(13), 0, F(2)};
    // The child is at (10, 0, -2). The target differs from it by (3, 0, 4), so the distance is 5.
    EXPECT_EQ(GfxGetModelDistance(child, &target), F(5));

    // Hanging under the parent while keeping the world place: compensate with the inverse.
    GfxModel hung = GfxCreateEmptyModel();
    GfxTranslateMatrix(m, F(1), F(2), F(3), GFX_REPLACE);
    GfxTransformModel(hung, m, GFX_REPLACE);
    GfxAddChildModel(parent, hung);
    GfxGetModelWorldMatrix(parent, world);
    // The inverse of the parent's world matrix shifts by (-10, 0, 0). Combining it with the hung
    // model's matrix cancels the parent's shift, so the model stays at (1, 2, 3) in the world.
    GfxInvertMatrix(world, m);
    GfxTransformModel(hung, m, GFX_AFTER);
    GfxGetModelPosition(hung, &pos);
    EXPECT_EQ(pos.x, F(1));
    EXPECT_EQ(pos.y, F(2));
    EXPECT_EQ(pos.z, F(3));

    GfxRemoveChildModel(child);
    EXPECT_FALSE(GfxGetModelParent(child));
    EXPECT_FALSE(GfxAddChildModel(child, child));  // no model hangs under itself
}

// Tags: a is 1, deep (under a) is 2, and b (directly under root) is 2. Searching root for 2 gives
// b, although deep was attached first, so all children are checked before any grandchild.
TEST_F(LibraryTest, FindChildSearchesChildrenBeforeGrandchildren) {
    GfxModel root = GfxCreateEmptyModel(), a = GfxCreateEmptyModel(), b = GfxCreateEmptyModel(),
             deep = GfxCreateEmptyModel();
    GfxSetModelTag(a, 1);
    GfxSetModelTag(deep, 2);
    GfxSetModelTag(b, 2);
    GfxAddChildModel(root, a);
    GfxAddChildModel(a, deep);
    GfxAddChildModel(root, b);
    EXPECT_EQ(GfxFindChildModel(root, 2), b);
    EXPECT_EQ(GfxFindChildModel(a, 2), deep);
    EXPECT_FALSE(GfxFindChildModel(root, 3));
    // root is deep's grandparent, so hanging it under deep would close a loop.
    EXPECT_FALSE(GfxAddChildModel(deep, root));  // no cycles
}

// Collects the models a walk visits, in order, through the walk's void pointer.
struct Visits {
    std::vector<GfxModel> seen;
};

// Callback for the pointer-taking walks. It records the model and returns it unchanged.
GfxModel Record(GfxModel m, void* p) {
    static_cast<Visits*>(p)->seen.push_back(m);
    return m;
}

TEST_F(LibraryTest, SceneWalksVisitParentsBeforeChildrenOnce) {
    GfxScene scene = GfxCreateScene();
    GfxModel room = GfxCreateEmptyModel(), door = GfxCreateEmptyModel(), part = GfxCreateEmptyModel();
    GfxAddChildModel(room, part);
    GfxAddModelToScene(scene, room);
    GfxAddModelToScene(scene, door);
    GfxAddModelToScene(scene, door);  // adding again changes nothing
    GfxAddModelToScene(scene, part);  // a member under a member is visited once
    Visits v;
    // The walk goes through scene members in order, each parent before its children. part is
    // visited once although it is both a member and room's child, and the walk returns 1.
    EXPECT_EQ(GfxForEachSceneModelWithPointer(scene, Record, &v), 1);
    EXPECT_EQ(v.seen, (std::vector<GfxModel>{room, part, door}));

    // A walk stops after the callback that asks.
    v.seen.clear();
    // The lambda captures nothing, so it converts to the plain callback pointer the walk takes.
    GfxForEachSceneModelWithPointer(
        scene,
        [](GfxModel m, void* p) {
            Record(m, p);
            GfxStopIteration();
            return GfxModel{};
        },
        &v);
    // Only room is recorded: the stop takes effect once the current callback returns.
    EXPECT_EQ(v.seen.size(), 1u);

    // Removing every model while walking.
    EXPECT_EQ(GfxForEachSceneModel(scene, GfxRemoveModelFromScene), 1);
    v.seen.clear();
    GfxForEachSceneModelWithPointer(scene, Record, &v);
    EXPECT_TRUE(v.seen.empty());
    EXPECT_TRUE(GfxRemoveModelFromScene(room));  // not in a scene: nothing to do

    // Lights, walked with a library call as the callback.
    GfxLight l = GfxCreateLight(GFX_LIGHT_DIRECTIONAL, 0, 0, -GFX_ONE, GFX_ONE);
    GfxAddLightToScene(scene, l);
    // Sets every light in the scene to brightness 0 through the library's own setter.
    EXPECT_EQ(GfxForEachSceneLightWithFixed(scene, GfxSetLightBrightness, 0), 1);
    EXPECT_EQ(GfxDestroyScene(scene), 1);
    EXPECT_FALSE(GfxSetLightBrightness(l, GFX_ONE));  // lights go with their scene
    // room's tag was never set, so this 0 only shows that the handle still works. The next line
    // proves the model is alive.
    EXPECT_EQ(GfxGetModelTag(room), 0);
    EXPECT_TRUE(GfxSetModelTag(room, 4));  // models do not
}

TEST_F(LibraryTest, DestroyingAModelLeavesItsSceneAndParentAndTakesItsChildren) {
    GfxScene scene = GfxCreateScene();
    GfxModel room = GfxCreateEmptyModel(), pickup = GfxCreateEmptyModel(), carried = GfxCreateEmptyModel();
    GfxAddChildModel(room, pickup);
    GfxAddChildModel(pickup, carried);
    GfxAddModelToScene(scene, room);
    GfxAddModelToScene(scene, pickup);
    // Destroying pickup removes it from the scene and from room, and destroys carried too, whose
    // state then reads 0.
    EXPECT_EQ(GfxDestroyModel(pickup), 1);
    EXPECT_EQ(GfxGetModelState(carried), 0);
    Visits v;
    GfxForEachSceneModelWithPointer(scene, Record, &v);
    EXPECT_EQ(v.seen, std::vector<GfxModel>{room});
    // The child walk returns 1 but records nothing, so only the scene walk's single entry remains.
    EXPECT_EQ(GfxForEachChildModelWithPointer(room, Record, &v), 1);
    EXPECT_EQ(v.seen.size(), 1u);  // the room has no children left
}

TEST_F(LibraryTest, DuplicateIsADeepCopyPlacedWhereTheSourceIs) {
    GfxScene scene = GfxCreateScene();
    GfxModel robot = GfxCreateEmptyModel();
    GfxBeginBuild();
    GfxBeginBuildModel();
    GfxBuildCone(GFX_ONE, GFX_ONE / 4, GFX_ONE / 8, 4);
    GfxModel part = GfxEndBuildModel();
    GfxEndBuild();
    GfxSetModelTag(part, 3);
    GfxAddChildModel(robot, part);
    GfxAddModelToScene(scene, robot);
    GfxModel copy = GfxDuplicateModel(part);
    ASSERT_TRUE(copy);
    EXPECT_EQ(GfxGetModelParent(copy), robot);
    EXPECT_EQ(GfxGetModelTag(copy), 3);
    EXPECT_EQ(GfxGetModelVertexCount(copy), GfxGetModelVertexCount(part));
    GfxPolygon first{}, copyFirst{};
    GfxForEachPolygonWithPointer(
        part,
        [](GfxPolygon p, void* out) { return *static_cast<GfxPolygon*>(out) = p, GfxStopIteration(), p; },
        &first);
    GfxForEachPolygonWithPointer(
        copy,
        [](GfxPolygon p, void* out) { return *static_cast<GfxPolygon*>(out) = p, GfxStopIteration(), p; },
        &copyFirst);
    ASSERT_TRUE(first && copyFirst);
    // Deep copy: the copy owns its polygons and materials, so outlining the source's polygon
    // leaves the copy's filled.
    EXPECT_NE(first, copyFirst);
    EXPECT_NE(GfxGetPolygonMaterial(first), GfxGetPolygonMaterial(copyFirst));
    GfxSetPolygonMode(first, GFX_POLYGON_OUTLINE);
    EXPECT_EQ(GfxGetPolygonMode(copyFirst), GFX_POLYGON_FILLED);

    GfxModel robotCopy = GfxDuplicateModel(robot);
    Visits v;
    GfxForEachSceneModelWithPointer(scene, Record, &v);
    // The robot copy joins the scene beside robot. The count is robot, part and its copy, then
    // robotCopy with copies of both parts: 6.
    EXPECT_EQ(v.seen.size(), 6u);  // both robots, each with two parts
    EXPECT_TRUE(GfxFindChildModel(robotCopy, 3));
    EXPECT_NE(GfxFindChildModel(robotCopy, 3), part);
}

TEST_F(LibraryTest, StatesTagsMaterialsAndBounds) {
    GfxBeginBuild();
    GfxBeginBuildModel();
    // The bounds below show the cone reaching from z 0 to z -2 and up to y 0.5.
    GfxBuildCone(F(2), F(0.5), F(0.5), 4);
    GfxModel m = GfxEndBuildModel();
    GfxEndBuild();
    EXPECT_EQ(GfxGetModelState(m), GFX_SHOWN);
    // Only the known states are accepted; 3 is refused.
    EXPECT_FALSE(GfxSetModelState(m, 3));
    GfxSetModelState(m, GFX_HIDDEN);
    EXPECT_EQ(GfxGetModelState(m), GFX_HIDDEN);
    GfxVector lo, hi;
    ASSERT_TRUE(GfxGetModelBounds(m, &lo, &hi));  // hidden models have bounds too
    EXPECT_EQ(lo.z, F(-2));
    EXPECT_EQ(hi.z, 0);
    EXPECT_EQ(hi.y, F(0.5));
    EXPECT_EQ(GfxGetModelVertexCount(m), 8);
    GfxVector v;
    // Vertex indices count from 1: with 8 vertices, 1 is valid while 0 and 9 are refused.
    EXPECT_TRUE(GfxGetModelVertex(m, 1, &v));
    EXPECT_FALSE(GfxGetModelVertex(m, 0, &v));
    EXPECT_FALSE(GfxGetModelVertex(m, 9, &v));

    GfxPolygon p{};
    GfxForEachPolygonWithPointer(
        m, [](GfxPolygon q, void* out) { return *static_cast<GfxPolygon*>(out) = q; }, &p);
    GfxMaterial mat = GfxGetPolygonMaterial(p);
    ASSERT_TRUE(mat);
    GfxSetMaterialOpacity(mat, F(1.1));  // a fade-in overshoots; opacity stays within 0..1
    EXPECT_EQ(GfxGetMaterialOpacity(mat), GFX_ONE);
    GfxSetMaterialOpacity(mat, F(-0.2));
    EXPECT_EQ(GfxGetMaterialOpacity(mat), 0);
    EXPECT_FALSE(GfxGetMaterialTexture(mat));
    EXPECT_FALSE(GfxSetMaterialLightingMode(mat, 4));
    EXPECT_TRUE(GfxSetMaterialLightingMode(mat, GFX_LIGHTING_SMOOTH));
}

TEST_F(LibraryTest, TexturesKeepFramesAndLiveWhileAMaterialShowsThem) {
    std::vector<uint32_t> pixels(4 * 12, 0xFFFFFF);
    pixels[0] = 0;  // the mask makes texel (0, 0) transparent
    // A 4-wide, 12-tall picture yields three frames, numbered 0 to 2.
    folder.Write("anim.bmp", gfx_test::Bmp24(4, 12, std::vector<uint32_t>(48, 0x808080)));
    folder.Write("ANIMm.BMP", gfx_test::Bmp24(4, 12, pixels));
    // The name differs in case from the file written, so the lookup ignores case.
    GfxTexture t = GfxReadTexture("Anim.bmp");
    ASSERT_TRUE(t);
    EXPECT_EQ(GfxGetTextureFrameCount(t), 3);
    GfxRaster mask = GfxReadRaster("animm.bmp");  // found without regard to case
    ASSERT_TRUE(mask);
    // Setting the mask returns the texture, and the raster can then be destroyed while the texture
    // stays usable.
    EXPECT_EQ(GfxSetTextureMask(t, mask), t);
    EXPECT_EQ(GfxDestroyRaster(mask), 1);
    EXPECT_FALSE(GfxSetTextureFrame(t, 3));
    GfxNextTextureFrame(t);
    GfxNextTextureFrame(t);
    EXPECT_EQ(GfxGetTextureFrame(t), 2);
    GfxNextTextureFrame(t);
    EXPECT_EQ(GfxGetTextureFrame(t), 0);  // wraps after the last frame

    GfxModel sprite = GfxCreateSpriteModel(t);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(GfxFindTexture("ANIM"), t);
    // Destroy returns 1, but the texture lives on while the sprite's material shows it.
    EXPECT_EQ(GfxDestroyTexture(t), 1);
    EXPECT_EQ(GfxGetTextureFrame(t), 0);
    EXPECT_TRUE(GfxNextTextureFrame(t));  // the sprite still shows it
    GfxDestroyModel(sprite);
    EXPECT_FALSE(GfxNextTextureFrame(t));  // now it is gone
    EXPECT_FALSE(GfxFindTexture("anim"));
    // Once nothing uses it, the name is free again. Loading by name gives a texture, and a second
    // load returns the same handle.
    GfxTexture named = GfxLoadNamedTexture("anim");
    EXPECT_TRUE(named);
    EXPECT_EQ(GfxLoadNamedTexture("anim"), named);

    EXPECT_FALSE(GfxReadTexture("missing.bmp"));
    // A missing file gives null and sets the last error to not found.
    EXPECT_EQ(GfxGetLastError(), GFX_ERROR_NOT_FOUND);
}

TEST_F(LibraryTest, RasterFromBitmapConvertsEachDepth) {
    const uint8_t rgb565[4] = {0x00, 0xF8, 0x1F, 0x00};  // red, blue
    // Two 16-bit pixels in a 4-byte row, with no palette.
    GfxBitmapSource b{2, 1, 4, 16, rgb565, nullptr};
    GfxRaster r = GfxCreateRasterFromBitmap(18, &b);
    ASSERT_TRUE(r);
    int32_t w = 0, h = 0;
    GfxGetRasterSize(r, &w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    b.depth = 8;  // an 8-bit bitmap needs its palette
    EXPECT_FALSE(GfxCreateRasterFromBitmap(8, &b));
    b.depth = 24;  // the pitch is too short for 24 bits
    // At 24 bits, two pixels need 6 bytes per row, more than the 4 given.
    EXPECT_FALSE(GfxCreateRasterFromBitmap(18, &b));
    EXPECT_FALSE(GfxCreateRasterFromBitmap(18, nullptr));
}

}  // namespace
