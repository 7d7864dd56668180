// Picking: the nearest shown polygon under a pixel, its model and the world point.
#include <gtest/gtest.h>

#include "gfx_scenes.h"

namespace {

using namespace gfx_test;

class PickTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        WriteSceneFiles(folder);
        folder.Write("square.rwx", SquareRwx(1, 1, 1, 1));
        scene = GfxCreateScene();
        camera = MakeCamera(80, 60, 0.3);
    }

    GfxModel Square(double x, double y, double z) {
        GfxModel m = GfxReadModel("square.rwx");
        GfxTransformModel(m, Placement(x, y, z), GFX_REPLACE);
        GfxAddModelToScene(scene, m);
        return m;
    }

    GfxPickResult Pick(int32_t x, int32_t y, int32_t expected = 1) {
        GfxPickResult r;
        EXPECT_EQ(GfxPickScene(scene, x, y, camera, &r), expected);
        return r;
    }

    GfxScene scene;
    GfxCamera camera;
};

TEST_F(PickTest, NearestShownModelAndItsPoint) {
    GfxModel far = Square(0, 0, -8);
    GfxModel near = Square(0.5, 0, -4);
    GfxPickResult r = Pick(40, 29);
    EXPECT_EQ(r.kind, GFX_PICK_MODEL);
    EXPECT_EQ(r.model, near);
    EXPECT_NEAR(GfxFixedToReal(r.point.z), -4, 1e-3);
    EXPECT_TRUE(r.polygon);
    GfxSetModelState(near, GFX_HIDDEN);  // hidden models are not picked
    r = Pick(40, 29);
    EXPECT_EQ(r.model, far);
    EXPECT_NEAR(GfxFixedToReal(r.point.z), -8, 1e-3);
    GfxSetModelState(far, GFX_HIDDEN);
    r = Pick(40, 29, 0);
    EXPECT_EQ(r.kind, 0);
    EXPECT_FALSE(r.model);
    // A miss still gives a point: far along the ray through the pixel.
    EXPECT_NEAR(GfxFixedToReal(r.point.z), -100, 0.5);
}

TEST_F(PickTest, GivesTheInnermostModelOwningThePolygon) {
    GfxModel room = GfxCreateEmptyModel();
    GfxAddModelToScene(scene, room);
    GfxModel stinger = Square(0, 0, -5);
    GfxRemoveModelFromScene(stinger);
    GfxAddChildModel(room, stinger);
    EXPECT_EQ(Pick(40, 30).model, stinger);
    GfxSetModelState(room, GFX_HIDDEN);  // a hidden parent hides its subtree
    Pick(40, 30, 0);
    GfxSetModelState(room, GFX_SHOWN);
    GfxForEachPolygonWithInt(stinger, GfxSetPolygonMode, GFX_POLYGON_OUTLINE);
    Pick(40, 30, 0);  // outlines are not picked
}

TEST_F(PickTest, TransparentTexelsLetThePickThrough) {
    GfxModel wall = Square(0, 0, -8);
    GfxMatrix big = Placement(0, 0, -8);
    GfxScaleMatrix(big, F(3), F(3), F(3), GFX_BEFORE);
    GfxTransformModel(wall, big, GFX_REPLACE);
    GfxTexture ghost = GfxLoadNamedTexture("ghost");
    GfxModel sprite = GfxCreateSpriteModel(ghost);
    GfxMatrix m = Placement(0, 0, -4);
    GfxScaleMatrix(m, F(2), F(2), F(2), GFX_BEFORE);
    GfxTransformModel(sprite, m, GFX_REPLACE);
    GfxAddModelToScene(scene, sprite);
    EXPECT_EQ(Pick(40, 30).model, sprite);
    // The sprite spans 2 units at 4: 2 / 4 / 0.3 of the half height, 25 rows. Its border
    // texels (one eighth) are masked.
    EXPECT_EQ(Pick(40, 30 - 23).model, wall);
}

TEST_F(PickTest, PickRespectsTheViewport) {
    GfxModel m = Square(0, 0, -5);
    GfxSetCameraViewport(camera, 0, 0, 40, 30);
    EXPECT_EQ(Pick(20, 14).model, m);
    Pick(60, 14, 0);  // outside the viewport's view
    GfxPickResult r;
    EXPECT_EQ(GfxPickScene(scene, 20, 14, camera, nullptr), 0);
    EXPECT_EQ(GfxPickScene({}, 20, 14, camera, &r), 0);
}

}  // namespace
