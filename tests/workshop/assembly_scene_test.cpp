// The assembly scene on the generated robots: the camera's framing, the pick ray and the drag
// plane against hand-computed points, picking, where a new part appears, moves and turns in the
// right frames, the reset, and a view whose robot cannot be read.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly_fixture.h"
#include "gfx3d/gfx3d.h"
#include "shell/game_random.h"
#include "shell/gfx/view_layer.h"
#include "shell/shell_state.h"
#include "workshop/assembly_scene.h"
#include "workshop/parts_database.h"

namespace {

using assembly_fixture::AssemblyScreen;
using assembly_fixture::Point;

double Real(GfxFixed f) {
    return GfxFixedToReal(f);
}

GfxCamera Camera() {
    return GetView(VIEW_ASSEMBLY).camera;
}

TEST(AssemblyCamera, FramesTheRobotWithTheLongerSideAtTanFifteenDegrees) {
    AssemblyScreen screen(0);
    EXPECT_FLOAT_EQ(assemblyView.cameraDistance, 2.52f);
    EXPECT_FLOAT_EQ(assemblyView.cameraZ, -5.7032475f);
    GfxVector position;
    GfxGetCameraPosition(Camera(), &position);
    EXPECT_EQ(position.z, 373768);
    // The client is 325 x 391: the camera takes one pixel more each way.
    EXPECT_EQ(assemblyView.clientWidth, 326);
    EXPECT_EQ(assemblyView.clientHeight, 392);
    GfxFixed vw = 0, vh = 0;
    GfxGetCameraViewWindow(Camera(), &vw, &vh);
    EXPECT_EQ(vw, static_cast<GfxFixed>(0.2679 * 326 / 392 * 65536));
    EXPECT_EQ(vh, 17557);

    plat::MoveWindow(screen.view, 14, 76, 391, 325, false);  // landscape
    ResetAssemblyCamera();
    GfxGetCameraViewWindow(Camera(), &vw, &vh);
    EXPECT_EQ(vw, 17557);
    EXPECT_EQ(vh, static_cast<GfxFixed>(0.2679 * 326 / 392 * 65536));
}

// The ray through pixel (x, y) leaves the camera at (0, 0, 5.7032) along (dx, dy, -0.5), with
// dx = x vw / W - vw / 2 and dy = (H - 1 - y) vh / H - vh / 2; it meets the plane z = 0 at
// 5.7032 / 0.5 times that direction.
TEST(AssemblyPicking, ThePickRayAndTheDragPlaneMeetWhereTheyShould) {
    AssemblyScreen screen(0);
    GfxFixed vwFixed = 0, vhFixed = 0;
    GfxGetCameraViewWindow(Camera(), &vwFixed, &vhFixed);
    const double vw = Real(vwFixed), vh = Real(vhFixed), W = 326, H = 392, cz = 5.7032475;
    const Point points[] = {{0, 0}, {325, 391}, {163, 195}, {40, 300}, {300, 17}};
    for (const Point& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const double dx = p.x * vw / W - vw / 2;
        const double dy = (H - 1 - p.y) * vh / H - vh / 2;
        PickRay ray;
        BuildPickRay(Camera(), p.x, p.y, &ray);
        EXPECT_NEAR(Real(ray.start.x), 0, 1e-4);
        EXPECT_NEAR(Real(ray.start.z), cz, 1e-4);
        EXPECT_NEAR(Real(ray.direction.x), dx, 1e-4);
        EXPECT_NEAR(Real(ray.direction.y), dy, 1e-4);
        EXPECT_NEAR(Real(ray.direction.z), -0.5, 1e-4);
        GfxVector onPlane;
        ProjectCursorOnPlane(GetRobotModel(), Camera(), p.x, p.y, &onPlane);
        EXPECT_NEAR(Real(onPlane.x), dx * cz / 0.5, 2e-3);
        EXPECT_NEAR(Real(onPlane.y), dy * cz / 0.5, 2e-3);
        EXPECT_NEAR(Real(onPlane.z), 0, 2e-3);
    }
    // A ray parallel to the plane meets it nowhere and leaves t alone.
    PickRay ray{{0, 0, 0}, {GFX_ONE, 0, 0}};
    GfxVector normal{0, 0, GFX_ONE}, point{0, 0, 0};
    GfxFixed t = 1234;
    EXPECT_EQ(IntersectRayPlane(&ray, &normal, &point, &t), 0);
    EXPECT_EQ(t, 1234);
}

TEST(AssemblyPicking, ASlotStandsForTheRobotTheHeldPartForItselfAndBackgroundForNothing) {
    AssemblyScreen screen(0);
    const GfxModel frame = GfxFindChildModel(GetRobotModel(), BASE_FRAME_TAG);
    const Point onFrame = screen.PixelOf(frame);
    EXPECT_EQ(PickAssemblyObject(onFrame.x, onFrame.y), SELECTION_ROBOT);
    EXPECT_EQ(assemblyView.pickedModel, frame);
    // The drag offset is the picked model's position less the drag-plane point.
    GfxVector position, onPlane;
    GfxGetModelPosition(frame, &position);
    ProjectCursorOnPlane(frame, Camera(), onFrame.x, onFrame.y, &onPlane);
    EXPECT_EQ(assemblyView.dragOffset.x, position.x - onPlane.x);
    EXPECT_EQ(assemblyView.dragOffset.y, position.y - onPlane.y);

    screen.tray[3] = 1;
    screen.TakeFromTray(3);
    const Point onPart = screen.PixelOf(assemblyView.looseModel);
    EXPECT_EQ(PickAssemblyObject(onPart.x, onPart.y), SELECTION_LOOSE_PART);
    EXPECT_EQ(assemblyView.pickedModel, assemblyView.looseModel);

    EXPECT_EQ(PickAssemblyObject(3, 3), SELECTION_NONE);
    RestoreSelectionKind();
    EXPECT_EQ(GetSelectionKind(), SELECTION_LOOSE_PART);
    // An empty slot is hidden and cannot be picked: the frame behind it is.
    const Point onEmptyTorso = screen.PixelOf(GfxFindChildModel(GetRobotModel(), 4));
    EXPECT_EQ(PickAssemblyObject(onEmptyTorso.x, onEmptyTorso.y), SELECTION_ROBOT);
    EXPECT_EQ(assemblyView.pickedModel, frame);
}

TEST(AssemblyParts, RobotZeroPartsStartAtTheirReferenceSlotsDepth) {
    AssemblyScreen screen(0);
    const GfxModel reference = GfxFindChildModel(GetRobotModel(), partsDatabase.tables.referenceSlot[3]);
    const GfxMatrix back = GetScratchMatrixA();
    GfxTranslateMatrix(back, 0, 0, GfxRealToFixed(-0.3), GFX_REPLACE);
    GfxTransformModel(reference, back, GFX_AFTER);
    GfxGetModelMatrix(reference, back);
    const GfxFixed depth = GfxGetMatrixElement(back, 3, 2);
    screen.tray[3] = 1;
    screen.TakeFromTray(3);
    const GfxMatrix held = GetScratchMatrixB();
    GfxGetModelMatrix(assemblyView.looseModel, held);
    EXPECT_EQ(GfxGetMatrixElement(held, 3, 0), NEW_PART_OFFSET_X);
    EXPECT_EQ(GfxGetMatrixElement(held, 3, 1), 0);
    EXPECT_EQ(GfxGetMatrixElement(held, 3, 2), depth);

    // Without its reference slot's child a part starts at depth 0.
    screen.TakeFromTray(1);  // puts the arm back
    HoldLoosePart(0, 0);
    GfxDestroyModel(GfxFindChildModel(GetRobotModel(), partsDatabase.tables.referenceSlot[1]));
    EXPECT_EQ(HoldLoosePart(1, 1), 0);
    ASSERT_EQ(assemblyView.holding, 1);
    GfxGetModelMatrix(assemblyView.looseModel, held);
    EXPECT_EQ(GfxGetMatrixElement(held, 3, 2), 0);
}

// Robots 1 and 2: a depth from the game's generator, the same in every run.
TEST(AssemblyParts, OtherRobotsPartsStartAtARepeatableRandomDepth) {
    AssemblyScreen screen(1);
    GameSrand(1);
    const GfxFixed expected[] = {-32677, 7860, -18832};
    for (GfxFixed z : expected) {
        HoldLoosePart(0, 0);
        HoldLoosePart(1, 2);
        const GfxMatrix held = GetScratchMatrixB();
        GfxGetModelMatrix(assemblyView.looseModel, held);
        EXPECT_EQ(GfxGetMatrixElement(held, 3, 2), z);
        EXPECT_EQ(GfxGetMatrixElement(held, 3, 0), NEW_PART_OFFSET_X);
    }
    // Over the whole range: -0.5 to 0.6.
    for (int i = 0; i < 200; ++i) {
        const int r = GameRand();
        const GfxFixed z = static_cast<GfxFixed>((r * 11.0 / 32767.0 - 5.0) * 65536.0) / 10;
        EXPECT_GE(z, GfxRealToFixed(-0.5));
        EXPECT_LE(z, GfxRealToFixed(0.6) + 1);
    }
}

TEST(AssemblyParts, OnlyOnePartIsHeldAndNoneOnceEverySlotIsFilled) {
    AssemblyScreen screen(0);
    EXPECT_EQ(HoldLoosePart(1, 2), 0);
    const GfxModel first = assemblyView.looseModel;
    HoldLoosePart(1, 3);
    EXPECT_EQ(assemblyView.looseModel, first);
    EXPECT_EQ(HoldLoosePart(0, 0), 2);
    EXPECT_EQ(HoldLoosePart(0, 0), 0);
    for (int32_t tag = 2; tag <= partsDatabase.tables.slotCount; ++tag)
        GfxSetModelState(GfxFindChildModel(GetRobotModel(), tag), GFX_SHOWN);
    HoldLoosePart(1, 2);
    EXPECT_EQ(assemblyView.holding, 0);
}

// The held part's displacement is a world one, whatever the robot's turn; the reset undoes the
// robot's moves and turns and the part, its child, goes with it.
TEST(AssemblyMoves, TheHeldPartMovesInTheWorldAndFollowsTheRobot) {
    AssemblyScreen screen(0);
    screen.tray[4] = 1;
    screen.TakeFromTray(4);
    const Point body = screen.PixelOf(GfxFindChildModel(GetRobotModel(), BASE_FRAME_TAG));
    ASSERT_EQ(PickAssemblyObject(body.x, body.y), SELECTION_ROBOT);
    EXPECT_EQ(RotateSelection(0, 90, 0), FIT_MOVED);
    EXPECT_EQ(MoveSelection(GfxRealToFixed(0.25), 0, 0), FIT_MOVED);
    GfxVector part;
    GfxGetModelPosition(assemblyView.looseModel, &part);
    EXPECT_NEAR(Real(part.x), 0.25, 1e-3);  // turned a quarter about up: (0.8, 0, 0) went to z
    EXPECT_NEAR(std::fabs(Real(part.z)), 0.8, 1e-3);

    const Point held = screen.PixelOf(assemblyView.looseModel);
    ASSERT_EQ(PickAssemblyObject(held.x, held.y), SELECTION_LOOSE_PART);
    GfxVector before, after;
    GfxGetModelPosition(assemblyView.looseModel, &before);
    EXPECT_EQ(MoveSelection(GfxRealToFixed(0.1), 0, 0), FIT_MOVED);
    GfxGetModelPosition(assemblyView.looseModel, &after);
    EXPECT_NEAR(Real(after.x - before.x), 0.1, 1e-3);
    EXPECT_NEAR(Real(after.z - before.z), 0, 1e-3);

    ResetAssemblyCamera();
    GfxVector robot;
    GfxGetModelPosition(GetRobotModel(), &robot);
    EXPECT_EQ(robot.x, 0);
    EXPECT_EQ(robot.z, 0);
    GfxGetModelPosition(assemblyView.looseModel, &after);
    // Unturned, the part is back on the robot's right; the world move of 0.1 along x was made
    // along the robot's own z while it was turned.
    EXPECT_NEAR(Real(after.x), 0.8, 1e-3);
    EXPECT_NEAR(std::fabs(Real(after.z)), 0.1, 1e-3);
}

TEST(AssemblyMoves, NothingSelectedMovesNothing) {
    AssemblyScreen screen(0);
    EXPECT_EQ(PickAssemblyObject(2, 2), SELECTION_NONE);
    EXPECT_EQ(MoveSelection(GFX_ONE, 0, 0), FIT_MOVED);
    EXPECT_EQ(RotateSelection(10, 0, 0), FIT_MOVED);
    GfxVector robot;
    GfxGetModelPosition(GetRobotModel(), &robot);
    EXPECT_EQ(robot.x, 0);
}

// Without its robot the view is not built, and what was made for it is gone.
TEST(AssemblyView, AViewWhoseRobotCannotBeReadLeavesNothingBehind) {
    AssemblyScreen screen(0);
    plat::DestroyWindow(screen.view);
    ASSERT_EQ(IsViewReady(VIEW_ASSEMBLY), 0);
    GetView(VIEW_ASSEMBLY).window = screen.frame;
    GfxSetSearchPath("/nonexistent", GFX_PATH_REPLACE);  // the robot's model is nowhere
    EXPECT_EQ(CreateAssemblyView(), 0);
    EXPECT_FALSE(GetView(VIEW_ASSEMBLY).scene);
    EXPECT_FALSE(GetView(VIEW_ASSEMBLY).camera);
    EXPECT_FALSE(GetView(VIEW_ASSEMBLY).matrix);
    EXPECT_EQ(IsViewReady(VIEW_ASSEMBLY), 0);
    ASSERT_FALSE(screen.harness.boxes.empty());
    EXPECT_EQ(screen.harness.boxes.back().caption, "DEBUG");
}

}  // namespace
