// Fitting on the generated robots: the snap tolerance, the snap before the collision test, a
// blocked move or turn taken back, the completion messages in order on both paths, and the
// stage, slot and inventory bookkeeping.
#include <gtest/gtest.h>

#include <vector>

#include "assembly_fixture.h"
#include "gfx3d/gfx3d.h"
#include "shell/gfx/view_layer.h"
#include "workshop/assembly_fitting.h"
#include "workshop/assembly_scene.h"
#include "workshop/assembly_window.h"
#include "workshop/part_inventory.h"
#include "workshop/parts_database.h"
#include "workshop/workshop_messages.h"

namespace {

using assembly_fixture::AssemblyScreen;

const AssemblyTables& Tables() {
    return partsDatabase.tables;
}

GfxFixed F(double v) {
    return GfxRealToFixed(v);
}

// Robot 0's left leg slot (tag 2), a leg held and laid at its centre plus an offset.
int16_t LegOffsetFromSlot(AssemblyScreen& screen, double dx, double dy, double dz) {
    const GfxVector slot = screen.SlotCentre(2);
    screen.PlaceHeldPart(slot.x + F(dx), slot.y + F(dy), slot.z + F(dz));
    return MoveSelection(0, 0, 0);
}

TEST(AssemblySnap, SnapsWithinTwoHundredthsOnEveryAxisAndNotBeyond) {
    const struct Case {
        double dx, dy, dz;
        int16_t result;
    } cases[] = {
        {0, 0, 0, FIT_SNAPPED},       {0.0195, 0, 0, FIT_SNAPPED},  {-0.0195, 0, 0, FIT_SNAPPED},
        {0, 0.0195, 0, FIT_SNAPPED},  {0, -0.0195, 0, FIT_SNAPPED}, {0, 0, 0.0195, FIT_SNAPPED},
        {0, 0, -0.0195, FIT_SNAPPED}, {0.0201, 0, 0, FIT_MOVED},    {-0.0201, 0, 0, FIT_MOVED},
        {0, 0.0201, 0, FIT_MOVED},    {0, -0.0201, 0, FIT_MOVED},   {0, 0, 0.0201, FIT_MOVED},
        {0, 0, -0.0201, FIT_MOVED},   {0.03, 0, 0, FIT_MOVED},      {0.019, -0.019, 0.019, FIT_SNAPPED},
    };
    for (const Case& c : cases) {
        AssemblyScreen screen(0);
        screen.tray[1] = 1;
        screen.TakeFromTray(1);
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy) + " " + std::to_string(c.dz));
        EXPECT_EQ(LegOffsetFromSlot(screen, c.dx, c.dy, c.dz), c.result);
        EXPECT_EQ(screen.SlotFilled(2), c.result == FIT_SNAPPED);
        EXPECT_EQ(assemblyView.holding, c.result == FIT_SNAPPED ? 0 : 1);
    }
}

// A filled slot is passed over: a leg laid across the filled left leg cuts into it and is held
// back, and on the empty right leg it snaps there.
TEST(AssemblySnap, FilledSlotsOfTheGroupArePassedOverAndCutInstead) {
    AssemblyScreen screen(0);
    PlaceNextPart(1, 2);
    ASSERT_TRUE(screen.SlotFilled(2));
    screen.tray[1] = 1;
    screen.TakeFromTray(1);
    EXPECT_EQ(LegOffsetFromSlot(screen, 0.05, 0, 0.05), FIT_BLOCKED);
    const GfxVector right = screen.SlotCentre(3);
    screen.PlaceHeldPart(right.x, right.y, right.z);
    EXPECT_EQ(MoveSelection(0, 0, 0), FIT_SNAPPED);
    EXPECT_TRUE(screen.SlotFilled(3));
    EXPECT_EQ(placementUndo.count, 2);
    EXPECT_EQ(placementUndo.tags[1], 3);
}

void ReadMatrix(GfxModel model, bool joint, GfxFixed out[16]) {
    const GfxMatrix m = GetScratchMatrixB();
    if (joint)
        GfxGetModelJointMatrix(model, m);
    else
        GfxGetModelMatrix(model, m);
    for (int i = 0; i < 16; ++i)
        out[i] = GfxGetMatrixElement(m, i / 4, i % 4);
}

void ExpectSameMatrix(GfxModel model, bool joint, const GfxFixed before[16], GfxFixed tolerance) {
    GfxFixed now[16];
    ReadMatrix(model, joint, now);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(now[i], before[i], tolerance) << i;
}

// A leg beside the base frame, at its depth: moving it sideways or turning it cuts into the
// frame, and the step is taken back (a move bit for bit, a turn within a unit).
TEST(AssemblyCollision, ABlockedMoveOrTurnIsTakenBack) {
    AssemblyScreen screen(0);
    screen.tray[1] = 1;
    screen.TakeFromTray(1);
    screen.PlaceHeldPart(F(0.2), F(-0.5), F(-0.2));
    ASSERT_EQ(MoveSelection(0, 0, 0), FIT_MOVED);
    GfxFixed before[16];
    ReadMatrix(assemblyView.looseModel, false, before);
    EXPECT_EQ(MoveSelection(F(-0.1), 0, 0), FIT_BLOCKED);
    ExpectSameMatrix(assemblyView.looseModel, false, before, 0);

    ReadMatrix(assemblyView.looseModel, true, before);
    EXPECT_EQ(RotateSelection(0, 45, 0), FIT_BLOCKED);
    ExpectSameMatrix(assemblyView.looseModel, true, before, 1);
    // A free move stands.
    EXPECT_EQ(MoveSelection(F(0.3), 0, 0), FIT_MOVED);
    EXPECT_EQ(RotateSelection(0, 45, 0), FIT_MOVED);
}

// Into a fitted part: a leg beside the filled torso, moved into it, stays where it was.
TEST(AssemblyCollision, AMoveIntoAFittedPartIsTakenBackBitForBit) {
    AssemblyScreen screen(0);
    PlaceNextPart(1, 4);
    ASSERT_TRUE(screen.SlotFilled(4));
    screen.tray[1] = 1;
    screen.TakeFromTray(1);
    screen.PlaceHeldPart(F(0.45), F(-0.05), F(0.05));
    ASSERT_EQ(MoveSelection(0, 0, 0), FIT_MOVED);
    GfxFixed before[16];
    ReadMatrix(assemblyView.looseModel, false, before);
    EXPECT_EQ(MoveSelection(F(-0.1), F(0.013), 0), FIT_BLOCKED);
    ExpectSameMatrix(assemblyView.looseModel, false, before, 0);
    EXPECT_EQ(MoveSelection(F(0.1), 0, 0), FIT_MOVED);  // away from it
}

TEST(AssemblyCollision, MovingOrTurningTheRobotNeverSnapsNorCollides) {
    AssemblyScreen screen(0);
    screen.tray[1] = 1;
    screen.TakeFromTray(1);
    screen.PlaceHeldPart(0, F(-0.5), F(-0.2));  // deep inside the frame
    const GfxModel frame = GfxFindChildModel(GetRobotModel(), BASE_FRAME_TAG);
    const assembly_fixture::Point body = screen.PixelOf(frame);
    ASSERT_EQ(PickAssemblyObject(body.x, body.y), SELECTION_ROBOT);
    EXPECT_EQ(MoveSelection(F(0.3), F(0.3), F(-0.5)), FIT_MOVED);
    EXPECT_EQ(RotateSelection(30, 20, 10), FIT_MOVED);
    EXPECT_EQ(placementUndo.count, 0);
}

struct Message {
    uint32_t msg;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
};

// What the frame and the stage picture received, in order.
void ExpectReceived(const AssemblyScreen& screen, const std::vector<Message>& expected) {
    ASSERT_EQ(screen.received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(screen.received[i].msg, expected[i].msg) << i;
        EXPECT_EQ(screen.received[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(screen.received[i].lParam, expected[i].lParam) << i;
    }
}

void PlaceUpTo(int16_t lastTag) {
    for (int16_t tag = 2; tag <= lastTag; ++tag)
        PlaceNextPart(1, 0);
}

// The Scout's hands end stage 1: the snap posts its points before the new stage is sent.
// The head completes the robot: its points, then the completion, and no stage after it.
TEST(AssemblyCompletion, ASnapPostsItsPointsThenSendsTheStageThenCompletes) {
    AssemblyScreen screen(0);
    PlaceUpTo(7);
    screen.received.clear();
    screen.tray[4] = 1;
    screen.TakeFromTray(4);
    const GfxVector hand = screen.SlotCentre(8);
    screen.PlaceHeldPart(hand.x, hand.y, hand.z);
    screen.Key(plat::VK_DOWN);
    ASSERT_TRUE(screen.SlotFilled(8));
    ExpectReceived(screen, {{MSG_SHOW_STAGE, 2, 0}, {MSG_ADD_SCORE, 0, 0}});
    EXPECT_TRUE(screen.received[0].scorePending);

    screen.received.clear();
    screen.tray[5] = 1;
    screen.TakeFromTray(5);
    const GfxVector head = screen.SlotCentre(9);
    screen.PlaceHeldPart(head.x, head.y, head.z);
    screen.Key(plat::VK_UP);
    ExpectReceived(screen, {{MSG_ADD_SCORE, 0, 0}, {MSG_ADD_SCORE, 1, 0}});
    EXPECT_EQ(assemblyView.complete, 1);
    EXPECT_EQ(assemblyView.dancing, 1);
    EXPECT_EQ(GfxGetModelState(GfxFindChildModel(GetRobotModel(), BASE_FRAME_TAG)), GFX_HIDDEN);
    EXPECT_EQ(StepStageDisplay(STAGE_STEP_NEXT), STAGE_COMPLETE);
    // Once complete, nothing more is placed or taken.
    PlaceNextPart(1, 0);
    screen.TakeFromTray(1);
    EXPECT_EQ(assemblyView.holding, 0);
}

// Filled by the auto-place path, the last slot is sent as a completion (1, 1) after its tray
// request, and the stage step then reports the robot complete: no stage follows.
TEST(AssemblyCompletion, PlaceNextPartCompletesBeforeItsStageStep) {
    AssemblyScreen screen(0);
    PlaceUpTo(8);
    screen.received.clear();
    PlaceNextPart(1, 0);
    screen.harness.RunUntilIdle();
    ExpectReceived(screen, {{MSG_TRAY_REMOVE, 5, 0}, {MSG_ADD_SCORE, 1, 1}});
    EXPECT_EQ(assemblyView.complete, 1);
}

// From a new view both counters are 0: the first fill in stage 0 sends nothing, and each
// stage is sent once, when the first empty slot moves into it.
TEST(AssemblyStages, EachStageIsSentOnceWhenItsFirstSlotIsNext) {
    AssemblyScreen screen(2);
    EXPECT_EQ(GetCurrentStage(), 0);
    std::vector<int16_t> sent;
    for (int16_t tag = 2; tag < Tables().slotCount; ++tag) {
        GfxSetModelState(GfxFindChildModel(GetRobotModel(), tag), GFX_SHOWN);
        const int16_t s = StepStageDisplay(STAGE_STEP_NEXT);
        if (s != STAGE_UNCHANGED) sent.push_back(s);
    }
    EXPECT_EQ(sent, (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(StepStageDisplay(1), STAGE_UNCHANGED);  // other commands change nothing...
    EXPECT_EQ(StepStageDisplay(STAGE_STEP_NEXT), 4);  // ...but are remembered
    GfxSetModelState(GfxFindChildModel(GetRobotModel(), Tables().slotCount), GFX_SHOWN);
    EXPECT_EQ(GetCurrentStage(), -1);
    EXPECT_EQ(StepStageDisplay(STAGE_STEP_NEXT), STAGE_UNCHANGED);  // the last stage, again
}

TEST(AssemblySlots, FindSlotAndTheStageSlotOfAType) {
    AssemblyScreen screen(1);
    EXPECT_EQ(FindSlot(1), 2);
    EXPECT_EQ(FindSlot(0), 0);
    EXPECT_EQ(FindStageSlotOfType(1), 2);
    EXPECT_EQ(FindStageSlotOfType(3), 0);  // the torso belongs to stage 1
    for (int16_t tag : {2, 3, 4, 6})
        GfxSetModelState(GfxFindChildModel(GetRobotModel(), tag), GFX_SHOWN);
    EXPECT_EQ(FindSlot(1), 5);
    EXPECT_EQ(FindSlot(0), 6);
    EXPECT_EQ(GetCurrentStage(), 1);
    EXPECT_EQ(FindStageSlotOfType(3), 5);
    EXPECT_EQ(FindStageSlotOfType(4), 6);  // filled or not
    EXPECT_EQ(GetSlotPartType(13), 8);
}

TEST(AssemblySlots, TheUndoListHoldsAtMostEverySlotAndPopsBackToTheArgument) {
    AssemblyScreen screen(0);
    EXPECT_EQ(UpdatePlacementUndo(0, 77), 77);
    for (int16_t i = 0; i < 60; ++i)
        EXPECT_EQ(UpdatePlacementUndo(1, i), i);
    EXPECT_EQ(placementUndo.count, Tables().slotCount);
    EXPECT_EQ(UpdatePlacementUndo(0, 77), Tables().slotCount - 1);
    EXPECT_EQ(UpdatePlacementUndo(2, 77), 77);
    EXPECT_EQ(placementUndo.count, Tables().slotCount - 1);
}

// A part for an automatic fill comes from the tray when the frame has one, else from the shelf;
// and the inventory starts from the stock with an empty tray.
TEST(AssemblyInventory, PartsComeFromTheTrayFirstThenTheShelf) {
    AssemblyScreen screen(0);
    for (int16_t type = 1; type <= Tables().partTypeCount; ++type) {
        EXPECT_EQ(partInventory.available[type], Tables().initialStock[type]);
        EXPECT_EQ(GetTrayCount(type), 0);
    }
    screen.tray[1] = 1;
    partInventory.trayCount[1] = 1;
    ConsumeSlotPart(1, 2);
    EXPECT_EQ(GetTrayCount(1), 0);
    EXPECT_EQ(HasTrayParts(1), 0);
    EXPECT_EQ(partInventory.available[1], Tables().initialStock[1]);
    ConsumeSlotPart(1, 3);
    EXPECT_EQ(partInventory.available[1], Tables().initialStock[1] - 1);
    EXPECT_EQ(CountTrayPart(1, 2), 1);
    EXPECT_EQ(HasTrayParts(2), 1);
    EXPECT_EQ(CountTrayPart(0, 2), 0);
    int16_t available = 0, reference = 0;
    GetPartTypeInfo(5, &available, &reference);
    EXPECT_EQ(available, Tables().initialStock[5]);
    EXPECT_EQ(reference, 9);
    // Out of range types count nothing.
    EXPECT_EQ(CountTrayPart(1, 50), 0);
    AddStock(-1, 5);
}

}  // namespace
