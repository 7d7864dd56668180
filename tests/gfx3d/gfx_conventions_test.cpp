// The camera, handedness, angle and view-window conventions, checked through the formulas
// that the game's own code applies with the library's calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx_scenes.h"

namespace {

using namespace gfx_test;

class ConventionTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        GfxPushMatrix();  // the level the game keeps for the library's whole life
        scene = GfxCreateScene();
        GfxAddLightToScene(scene, GfxCreateLight(1, 0, 0, -GFX_ONE, GFX_ONE));
    }

    GfxModel Square(double halfSize, double x, double y, double z) {
        folder.Write("square.rwx", SquareRwx(1, 0, 0, 1));
        GfxModel m = GfxReadModel("square.rwx");
        GfxMatrix p = GfxCreateMatrix();
        GfxScaleMatrix(p, F(halfSize), F(halfSize), F(halfSize), GFX_REPLACE);
        GfxTranslateMatrix(p, F(x), F(y), F(z), GFX_AFTER);
        GfxTransformModel(m, p, GFX_REPLACE);
        GfxDestroyMatrix(p);
        GfxAddModelToScene(scene, m);
        return m;
    }

    bool Covered(GfxCamera cam, int x, int y) {
        const GfxImage* img = GfxGetCameraImage(cam);
        uint16_t v;
        std::memcpy(&v, img->pixels + y * img->pitch + x * 2, 2);
        return v == 0xF800;
    }

    GfxScene scene;
};

void ExpectVector(const GfxVector& v, double x, double y, double z, double tolerance = 2e-3) {
    EXPECT_NEAR(GfxFixedToReal(v.x), x, tolerance);
    EXPECT_NEAR(GfxFixedToReal(v.y), y, tolerance);
    EXPECT_NEAR(GfxFixedToReal(v.z), z, tolerance);
}

// The workshop's pick ray, step by step as the workshop computes it.
void BuildPickRay(GfxCamera camera, int32_t x, int32_t y, GfxVector* start, GfxVector* dir) {
    int32_t vx, vy, w, h;
    GfxFixed vw, vh;
    GfxGetCameraViewport(camera, &vx, &vy, &w, &h);
    GfxGetCameraViewWindow(camera, &vw, &vh);
    const GfxFixed dx = GfxFixedDivide(GfxFixedMultiply(x << 16, vw), w << 16) - vw / 2;
    const GfxFixed dy = GfxFixedDivide(GfxFixedMultiply((h - 1 - y) << 16, vh), h << 16) - vh / 2;
    *start = {0, 0, 0};
    *dir = {dx, dy, GFX_ONE / 2};
    GfxPushMatrix();
    GfxMatrix m = GfxGetCurrentMatrix();
    GfxGetCameraMatrix(camera, m);
    GfxScaleMatrix(m, -GFX_ONE, GFX_ONE, GFX_ONE, GFX_BEFORE);
    GfxTransformVector(dir, dir, m);
    GfxTransformPoint(start, start, m);
    GfxPopMatrix();
}

TEST_F(ConventionTest, NewCameraLooksDownMinusZWithRightAlongPlusX) {
    GfxCamera cam = GfxCreateCamera(64, 48, 0);
    GfxVector v;
    GfxGetCameraLookAt(cam, &v);
    ExpectVector(v, 0, 0, -1, 0);
    GfxGetCameraUp(cam, &v);
    ExpectVector(v, 0, 1, 0, 0);
    GfxGetCameraRight(cam, &v);
    ExpectVector(v, 1, 0, 0, 0);
    // The camera matrix: rows left, up, viewing direction, position.
    GfxMatrix m = GfxCreateMatrix();
    GfxMoveCamera(cam, F(1), F(2), F(3));
    GfxGetCameraMatrix(cam, m);
    EXPECT_EQ(GfxGetMatrixElement(m, 0, 0), -GFX_ONE);
    EXPECT_EQ(GfxGetMatrixElement(m, 2, 2), -GFX_ONE);
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 2), F(3));
    // Moving along the camera's own -z goes back, away from what it looks at.
    GfxResetCamera(cam);
    GfxMoveCameraLocal(cam, 0, 0, F(-6.1));
    GfxGetCameraPosition(cam, &v);
    ExpectVector(v, 0, 0, 6.1, 1e-4);
    // What lies to the world's +x shows on the right of the image.
    Square(0.2, 0.6, 0, 0);
    GfxSetCameraViewWindow(cam, F(0.2679 * 64 / 48), F(0.2679));
    Render(cam, scene);
    EXPECT_TRUE(Covered(cam, 41, 23));  // x = 0.6 at 6.1 units: 0.275 of the half width
    EXPECT_FALSE(Covered(cam, 23, 23));
}

// A ray built by the workshop's formula passes through what the pixel shows: the library's
// own pick at that pixel hits a point on it.
TEST_F(ConventionTest, WorkshopPickRayMeetsWhatThePixelShows) {
    GfxCamera cam = GfxCreateCamera(100, 80, 0);
    GfxSetCameraViewWindow(cam, F(0.2679 * 100 / 80), F(0.2679));
    GfxMoveCameraLocal(cam, 0, 0, F(-5));
    GfxPanCamera(cam, F(10));
    GfxTiltCamera(cam, F(5));
    Square(3, 0, 0, -1);
    Render(cam, scene);
    for (auto [x, y] : {std::pair{50, 40}, {10, 10}, {90, 70}, {20, 65}}) {
        GfxVector start, dir;
        BuildPickRay(cam, x, y, &start, &dir);
        GfxPickResult r;
        ASSERT_EQ(GfxPickScene(scene, x, y, cam, &r), 1) << x << "," << y;
        EXPECT_TRUE(Covered(cam, x, y));
        // The hit point lies on the ray: (point - start) is parallel to dir.
        const double px = GfxFixedToReal(r.point.x - start.x), py = GfxFixedToReal(r.point.y - start.y),
                     pz = GfxFixedToReal(r.point.z - start.z);
        const double dx = GfxFixedToReal(dir.x), dy = GfxFixedToReal(dir.y), dz = GfxFixedToReal(dir.z);
        const double t = (px * dx + py * dy + pz * dz) / (dx * dx + dy * dy + dz * dz);
        EXPECT_GT(t, 0);
        EXPECT_NEAR(px, t * dx, 2e-3);
        EXPECT_NEAR(py, t * dy, 2e-3);
        EXPECT_NEAR(pz, t * dz, 2e-3);
        EXPECT_NEAR(GfxFixedToReal(r.point.z), -1, 1e-3);
    }
}

// "tangent of 15 degrees": the view window is the half extent at unit distance. The
// assembly framing moves the camera back by size / 0.5358 + 1, so that a robot of that
// size one unit nearer the camera than the origin just fills the height of the view.
TEST_F(ConventionTest, ViewWindowIsTheHalfExtentAtUnitDistance) {
    for (const double scale : {1.0, 0.9}) {
        GfxModel m = Square(2.52 / 2 * scale, 0, 0, 1);
        GfxCamera cam = GfxCreateCamera(120, 90, 0);
        GfxResetCamera(cam);
        GfxMoveCameraLocal(cam, 0, 0, static_cast<GfxFixed>(-(2.52 / 0.5358 + 1) * 65536));
        GfxSetCameraViewWindow(cam, F(0.2679 * 120 / 90), F(0.2679));
        Render(cam, scene);
        EXPECT_EQ(Covered(cam, 60, 1), scale == 1.0);
        EXPECT_EQ(Covered(cam, 60, 87), scale == 1.0);
        EXPECT_TRUE(Covered(cam, 60, 45));
        GfxDestroyModel(m);
        GfxDestroyCamera(cam);
    }
}

// The quest turns with a rotation about +y applied to the camera: positive turns left.
// Strafing moves along the camera's right vector, negated for a positive amount.
TEST_F(ConventionTest, QuestTurningAndStrafing) {
    GfxCamera cam = GfxCreateCamera(64, 40, 0);
    GfxMatrix turn = GfxCreateMatrix();
    GfxRotateMatrix(turn, 0, GFX_ONE, 0, F(9) * 10, GFX_REPLACE);  // turn 9 x 10 degrees
    GfxTurnCamera(cam, turn);
    GfxVector look, right;
    GfxGetCameraLookAt(cam, &look);
    GfxGetCameraRight(cam, &right);
    ExpectVector(look, -1, 0, 0);  // facing what was the left
    ExpectVector(right, 0, 0, -1);
    // StrafeRobot(amount): along right by -(amount / 2), a positive amount going left.
    const GfxFixed amount = F(0.3);
    GfxVector step;
    GfxScaleVector(&step, &right, -(amount / 2));
    GfxMoveCamera(cam, step.x, step.y, step.z);
    GfxVector pos;
    GfxGetCameraPosition(cam, &pos);
    EXPECT_NEAR(GfxFixedToReal(pos.z), 0.15, 1e-3);  // +z is the left of a camera facing -x
    GfxGetCameraLookAt(cam, &look);
    ExpectVector(look, -1, 0, 0);  // a world move does not turn
}

// Tilting: +90 looks straight down (the overview map); a full somersault of -30 degree
// steps comes back; look-at plus up level the camera again afterwards.
TEST_F(ConventionTest, TiltPanAndRollTurnAboutTheCameraAndReverse) {
    GfxCamera cam = GfxCreateCamera(64, 48, 0);
    GfxSetCameraViewWindow(cam, F(1.0), F(0.75));
    GfxSetCameraLookAt(cam, -GFX_ONE, 0, 0);
    GfxTiltCamera(cam, F(90));
    GfxSetCameraPosition(cam, F(40), F(65), F(-40));
    GfxVector look;
    GfxGetCameraLookAt(cam, &look);
    ExpectVector(look, 0, -1, 0);
    GfxModel floor = Square(10, 0, 0, 0);
    GfxMatrix flat = GfxCreateMatrix();
    GfxScaleMatrix(flat, F(10), F(10), F(10), GFX_REPLACE);
    GfxRotateMatrix(flat, GFX_ONE, 0, 0, F(-90), GFX_AFTER);
    GfxTranslateMatrix(flat, F(40), 0, F(-40), GFX_AFTER);
    GfxTransformModel(floor, flat, GFX_REPLACE);
    Render(cam, scene);
    EXPECT_TRUE(Covered(cam, 32, 24));  // the floor below the map camera is in view

    GfxResetCamera(cam);
    GfxSetCameraLookAt(cam, F(0.6), 0, F(-0.8));
    for (int i = 0; i < 12; ++i)
        GfxTiltCamera(cam, F(-30));
    GfxGetCameraLookAt(cam, &look);
    ExpectVector(look, 0.6, 0, -0.8);
    GfxTiltCamera(cam, F(-30));
    GfxGetCameraLookAt(cam, &look);
    EXPECT_GT(look.y, 0);  // a negative tilt looks up, backwards over the top
    GfxRollCamera(cam, F(-3));
    GfxRollCamera(cam, F(6));
    GfxPanCamera(cam, F(180));
    GfxSetCameraLookAt(cam, look.x, 0, look.z);
    GfxSetCameraUp(cam, 0, GFX_ONE, 0);
    GfxVector up;
    GfxGetCameraUp(cam, &up);
    ExpectVector(up, 0, 1, 0);
    GfxGetCameraLookAt(cam, &look);
    EXPECT_EQ(look.y, 0);
    GfxPanCamera(cam, F(90));  // a positive pan turns left: the old heading is now on the right
    GfxVector right;
    GfxGetCameraRight(cam, &right);
    EXPECT_GT(GfxDotVectors(&right, &look), F(0.99));
}

// The map camera, the overview spin and the sight test aim with GfxPointCameraAt; the
// saved camera matrix brings everything back.
TEST_F(ConventionTest, PointAtAndTransformCameraRestore) {
    GfxCamera cam = GfxCreateCamera(64, 48, 0);
    GfxSetCameraPosition(cam, F(3), F(1), F(-2));
    GfxSetCameraLookAt(cam, F(1), 0, F(1));
    GfxMatrix saved = GfxCreateMatrix();
    GfxGetCameraMatrix(cam, saved);
    const GfxVector target{F(3), F(1.3), F(-2.25)};
    GfxMoveCamera(cam, 0, F(0.3), F(0.25));
    GfxPointCameraAt(cam, &target);
    GfxVector look;
    GfxGetCameraLookAt(cam, &look);
    ExpectVector(look, 0, 0, -1);
    GfxTransformCamera(cam, saved, GFX_REPLACE);
    GfxVector pos;
    GfxGetCameraPosition(cam, &pos);
    ExpectVector(pos, 3, 1, -2, 0);
    GfxGetCameraLookAt(cam, &look);
    ExpectVector(look, 0.7071, 0, 0.7071);
}

// The gun and the overlay plane sit just in front of the camera, placed by translation
// only: p = position + look x 0.99 - up x 0.25 is drawn below the centre of the view.
TEST_F(ConventionTest, GunPlacementIsDrawnBelowTheCentre) {
    GfxCamera cam = GfxCreateCamera(160, 100, 0);
    GfxSetCameraViewWindow(cam, GFX_ONE, F(0.625));
    GfxSetCameraPosition(cam, F(5), F(0.5), F(-5));
    GfxSetCameraLookAt(cam, F(1), 0, 0);
    folder.Write("gun.rwx",
                 "ClumpBegin\nFacing\nColor 1 0 0\nSurface 1 0 0\nVertex -0.05 -0.05 0\n"
                 "Vertex 0.05 -0.05 0\nVertex 0.05 0.05 0\nVertex -0.05 0.05 0\nQuad 1 2 3 4\n"
                 "ClumpEnd\n");
    GfxModel gun = GfxReadModel("gun.rwx");
    ASSERT_TRUE(gun);
    GfxVector p, look, up;
    GfxGetCameraPosition(cam, &p);
    GfxGetCameraLookAt(cam, &look);
    GfxGetCameraUp(cam, &up);
    GfxScaleVector(&look, &look, 64880);
    GfxAddVectors(&p, &p, &look);
    GfxScaleVector(&up, &up, -16384);
    GfxAddVectors(&p, &p, &up);
    GfxMatrix m = GfxCreateMatrix();
    GfxTranslateMatrix(m, p.x, p.y, p.z, GFX_REPLACE);
    GfxTransformModel(gun, m, GFX_REPLACE);
    GfxBeginCameraUpdate(cam, nullptr);
    GfxClearCamera(cam);
    GfxRenderModel(gun);
    GfxEndCameraUpdate(cam);
    // 0.25 / 0.99 / 0.625 of the half height below the centre: row 49.5 + 20.2.
    EXPECT_TRUE(Covered(cam, 80, 70));
    EXPECT_FALSE(Covered(cam, 80, 50));
}

}  // namespace
