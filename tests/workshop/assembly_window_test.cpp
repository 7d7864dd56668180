// The assembly view's window: tools chosen by message, drags turned into tested steps, the
// put-back double-click, parts taken from the tray, the keys (the hidden code and the
// auto-place key) and the dance timer, all through the window procedure on the generated data.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly_fixture.h"
#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "platform/controls/dialog.h"
#include "platform/sound/audio_output.h"
#include "shell/animation_archive.h"
#include "shell/gfx/view_layer.h"
#include "workshop/assembly_fitting.h"
#include "workshop/assembly_scene.h"
#include "workshop/assembly_window.h"
#include "workshop/part_inventory.h"
#include "workshop/part_tray.h"
#include "workshop/parts_database.h"
#include "workshop/workshop_messages.h"

namespace {

using assembly_fixture::AssemblyScreen;
using assembly_fixture::Point;

constexpr GfxFixed FRONT_DEPTH = GfxRealToFixed(0.8);  // in front of every robot

const AssemblyTables& Tables() {
    return partsDatabase.tables;
}

struct EveryRobot : ::testing::TestWithParam<int16_t> {};

// Each part is taken from the tray, zoomed out in front of the robot, moved over its slot and
// zoomed straight in until it snaps: the data and the code together let every robot be built.
TEST_P(EveryRobot, EveryPartIsBroughtToItsSlotByToolDrags) {
    AssemblyScreen screen(GetParam());
    const int16_t slots = Tables().slotCount;
    for (int16_t stage = 0; stage < Tables().stageCount; ++stage) {
        for (int16_t tag = Tables().stageRange[stage].firstTag; tag <= Tables().stageRange[stage].lastTag;
             ++tag) {
            SCOPED_TRACE("slot " + std::to_string(tag));
            const int16_t type = GetSlotPartType(tag);
            screen.tray[type] += 1;
            screen.TakeFromTray(type);
            ASSERT_EQ(assemblyView.holding, 1);
            screen.Tool(MSG_TOOL_ZOOM);
            ASSERT_EQ(screen.ZoomHeldPartTo(FRONT_DEPTH), FIT_MOVED);
            const GfxVector slot = screen.SlotCentre(tag);
            screen.Tool(MSG_TOOL_MOVE);
            ASSERT_EQ(screen.DragHeldPartTo(slot.x, slot.y), FIT_MOVED);
            screen.Tool(MSG_TOOL_ZOOM);
            ASSERT_EQ(screen.ZoomHeldPartTo(slot.z), FIT_SNAPPED);
            EXPECT_TRUE(screen.SlotFilled(tag));
            EXPECT_EQ(assemblyView.holding, 0);
            EXPECT_EQ(GetSelectionKind(), SELECTION_ROBOT);
            EXPECT_EQ(assemblyWindow.dragging, 0);
        }
    }
    EXPECT_EQ(assemblyView.complete, 1);
    EXPECT_EQ(assemblyView.dancing, 1);
    EXPECT_EQ(placementUndo.count, slots - 1);
    // A hundred points per part, then the completion, in that order.
    const auto scores = screen.ReceivedOf(MSG_ADD_SCORE);
    ASSERT_EQ(scores.size(), static_cast<size_t>(slots));
    for (int16_t i = 0; i + 1 < slots; ++i)
        EXPECT_EQ(scores[i].wParam, 0u);
    EXPECT_EQ(scores.back().wParam, 1u);
    EXPECT_EQ(scores.back().lParam, 0);
    // The stage picture followed the stages, each sent once.
    const auto shown = screen.ReceivedOf(MSG_SHOW_STAGE);
    ASSERT_EQ(shown.size(), static_cast<size_t>(Tables().stageCount - 1));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].wParam, i + 1);
}

INSTANTIATE_TEST_SUITE_P(Robots, EveryRobot, ::testing::Values(0, 1, 2));

// Types the hidden code into the code dialog that the 'O' key opens, and presses OK.
void EnterCode(AssemblyScreen& screen, const char* code) {
    screen.harness.Script({[code] {
        const plat::HWND dialog = plat::FindWindow("#32770", nullptr);
        ASSERT_NE(dialog, nullptr);
        plat::SetWindowText(plat::GetDlgItem(dialog, 1014), code);
        plat::SendMessage(dialog, plat::WM_COMMAND, plat::IDOK, 0);
    }});
    screen.Key(VK_CODE_ENTRY);
    plat::SetIdleHook({});
    plat::MSG quit;
    while (plat::PeekMessage(&quit, nullptr, plat::WM_QUIT, plat::WM_QUIT, plat::PM_REMOVE)) {
    }
}

int FilledSlots(AssemblyScreen& screen) {
    int filled = 0;
    for (int16_t tag = 2; tag <= Tables().slotCount; ++tag)
        filled += screen.SlotFilled(tag) ? 1 : 0;
    return filled;
}

// The auto-place key, switched on, pressed once per slot.
void AutoPlaceAll(AssemblyScreen& screen) {
    autoPlace = 1;
    for (int16_t i = 1; i < Tables().slotCount; ++i)
        screen.Key(VK_AUTO_PLACE);
}

TEST(AssemblyKeys, TheCodeSwitchesTheAutoPlaceKeyWhichBuildsTheWholeRobot) {
    AssemblyScreen screen(1);
    screen.Key(VK_AUTO_PLACE);  // off: only a repaint
    EXPECT_EQ(FilledSlots(screen), 0);
    EnterCode(screen, "not the code");
    EXPECT_EQ(autoPlace, 0);
    EnterCode(screen, "SunFlower-Gravy");  // any case
    EXPECT_EQ(autoPlace, 1);

    // Two tracks wait in the tray; the rest comes from the shelf.
    screen.tray[1] = 2;
    const int16_t slots = Tables().slotCount;
    const int16_t tracksOnShelf = partInventory.available[1];
    const int16_t torsosOnShelf = partInventory.available[3];
    for (int16_t i = 1; i < slots; ++i) {
        screen.Key(VK_AUTO_PLACE);
        EXPECT_EQ(FilledSlots(screen), i);
    }
    EXPECT_EQ(assemblyView.complete, 1);
    EXPECT_EQ(assemblyView.dancing, 1);
    EXPECT_EQ(GfxGetModelState(GfxFindChildModel(GetRobotModel(), BASE_FRAME_TAG)), GFX_HIDDEN);
    EXPECT_EQ(screen.tray[1], 0);
    EXPECT_EQ(partInventory.available[1], tracksOnShelf);  // the tray's parts were used first
    EXPECT_EQ(partInventory.available[3], torsosOnShelf - 1);
    for (int16_t i = 0; i < slots - 1; ++i)
        EXPECT_EQ(placementUndo.tags[i], i + 2);  // stage by stage, in tag order

    // The completion is sent (no points for these parts) and no stage follows it.
    const auto scores = screen.ReceivedOf(MSG_ADD_SCORE);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].wParam, 1u);
    EXPECT_EQ(scores[0].lParam, 1);
    EXPECT_EQ(screen.received.back().msg, MSG_ADD_SCORE);
    EXPECT_EQ(screen.ReceivedOf(MSG_TRAY_REMOVE).size(), static_cast<size_t>(slots - 1));
    EXPECT_EQ(screen.ReceivedOf(MSG_SHOW_STAGE).size(), static_cast<size_t>(Tables().stageCount - 1));

    // Complete: the key does nothing more; a second entry of the code switches it off.
    screen.Key(VK_AUTO_PLACE);
    EXPECT_EQ(screen.ReceivedOf(MSG_TRAY_REMOVE).size(), static_cast<size_t>(slots - 1));
    EnterCode(screen, "sunflower-gravy");
    EXPECT_EQ(autoPlace, 0);
}

// The dance steps the animation twice its frame count, 10 ms a tick, ends on the tick after,
// and leaves the finished robot as it was: slots filled, base frame hidden.
TEST(AssemblyDance, RunsItsTicksThenShowsTheFinishedRobotAgain) {
    AssemblyScreen screen(0);
    AutoPlaceAll(screen);
    ASSERT_EQ(assemblyView.dancing, 1);
    const int16_t frames = GetAnimationFrameCount();
    ASSERT_GT(frames, 1);
    EXPECT_EQ(GfxGetModelState(GetRobotModel()), GFX_HIDDEN);
    // A save now would read every filled slot.
    EXPECT_EQ(FilledSlots(screen), Tables().slotCount - 1);

    screen.harness.RunFor(2 * frames * DANCE_TICK_MS - 5);
    EXPECT_EQ(assemblyView.dancing, 1);
    screen.harness.RunFor(30);
    EXPECT_EQ(assemblyView.dancing, 0);
    EXPECT_EQ(assemblyView.danceTick, 2 * frames + 1);
    EXPECT_EQ(GetAnimationFrameCount(), -1);  // freed
    EXPECT_EQ(GfxGetModelState(GetRobotModel()), GFX_SHOWN);
    EXPECT_EQ(GfxGetModelState(GfxFindChildModel(GetRobotModel(), BASE_FRAME_TAG)), GFX_HIDDEN);
    EXPECT_EQ(FilledSlots(screen), Tables().slotCount - 1);
    screen.harness.RunFor(100);
    EXPECT_EQ(assemblyView.danceTick, 2 * frames + 1);  // the timer is gone
}

TEST(AssemblyDance, LeavingTheWorkshopMidDanceFreesTheAnimation) {
    {
        AssemblyScreen screen(2);
        AutoPlaceAll(screen);
        ASSERT_EQ(assemblyView.dancing, 1);
        screen.harness.RunFor(200);
        plat::DestroyWindow(screen.frame);
        EXPECT_EQ(assemblyView.dancing, 0);
        EXPECT_EQ(GetAnimationFrameCount(), -1);
        // The library's clean-up at the view's end leaves it usable until the frame closes it.
        EXPECT_TRUE(GfxTranslateMatrix(GetScratchMatrixA(), GFX_ONE, 0, 0, GFX_REPLACE));
        EXPECT_EQ(GfxGetMatrixElement(GetScratchMatrixA(), 3, 0), GFX_ONE);
    }
    // The next workshop of the run dances again.
    AssemblyScreen next(0);
    AutoPlaceAll(next);
    EXPECT_EQ(assemblyView.dancing, 1);
    EXPECT_GT(GetAnimationFrameCount(), 1);
}

// The shelf may tear both views down first while the dance's timer still runs: a late tick
// draws nothing.
TEST(AssemblyDance, ATickAfterTheViewsAreGoneDoesNothing) {
    AssemblyScreen screen(0);
    AutoPlaceAll(screen);
    ASSERT_EQ(assemblyView.dancing, 1);
    const int16_t ticks = assemblyView.danceTick;
    DestroyAssemblyView();
    plat::SendMessage(screen.view, plat::WM_TIMER, DANCE_TIMER_ID, 0);
    plat::SendMessage(screen.view, plat::WM_PAINT, 0, 0);
    EXPECT_EQ(assemblyView.danceTick, ticks);
    EXPECT_EQ(IsViewReady(VIEW_ASSEMBLY), 0);
}

// The robot is complete when no slot is left empty, even when the last slot was filled early.
TEST(AssemblyKeys, FillingTheLastSlotEarlyDoesNotCompleteTheRobot) {
    AssemblyScreen screen(0);
    PlaceNextPart(1, Tables().slotCount);
    EXPECT_EQ(assemblyView.complete, 0);
    EXPECT_EQ(GfxGetModelState(GfxFindChildModel(GetRobotModel(), BASE_FRAME_TAG)), GFX_SHOWN);
    for (int16_t i = 2; i < Tables().slotCount; ++i) {
        EXPECT_EQ(assemblyView.complete, 0);
        PlaceNextPart(1, 0);
    }
    EXPECT_EQ(assemblyView.complete, 1);
}

// The auto-place key waits for its own sound only: the dance's music, started by the same
// key when it completes the robot, goes on playing while the dance runs.
TEST(AssemblyDance, TheLastAutomaticFillWaitsForItsSoundNotForTheDances) {
    AssemblyScreen screen(0);
    plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
    ASSERT_EQ(InitSound(nullptr, 0), 1);
    autoPlace = 1;
    for (int16_t i = 2; i < Tables().slotCount; ++i)
        screen.Key(VK_AUTO_PLACE);
    const uint32_t before = screen.harness.Now();
    screen.Key(VK_AUTO_PLACE);
    const uint32_t waited = screen.harness.Now() - before;
    ASSERT_EQ(assemblyView.dancing, 1);
    EXPECT_GE(waited, 150u);   // "match.wav" lasts 0.2 s
    EXPECT_LT(waited, 1000u);  // "dance.wav" lasts 1.35 s
    EXPECT_EQ(IsEffectPlaying("dance.wav"), 1);
    ShutdownSound(0);
    plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
}

// The last two parts brought in by drags: the button's release after an ordinary snap silences
// every sound, as after any drag; the release after the snap that finishes the robot leaves the
// dance's music, which plays to its end while the robot dances.
TEST(AssemblyDance, TheReleaseAfterTheLastSnapLeavesTheDanceMusicPlaying) {
    AssemblyScreen screen(0);
    plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
    ASSERT_EQ(InitSound(nullptr, 0), 1);
    autoPlace = 1;
    for (int16_t i = 2; i + 1 < Tables().slotCount; ++i)
        screen.Key(VK_AUTO_PLACE);
    std::vector<int16_t> left;
    for (int16_t tag = 2; tag <= Tables().slotCount; ++tag)
        if (!screen.SlotFilled(tag)) left.push_back(tag);
    ASSERT_EQ(left.size(), 2u);
    auto dragIn = [&](int16_t tag) {
        const int16_t type = GetSlotPartType(tag);
        screen.tray[type] += 1;
        screen.TakeFromTray(type);
        screen.Tool(MSG_TOOL_ZOOM);
        screen.ZoomHeldPartTo(FRONT_DEPTH);
        const GfxVector slot = screen.SlotCentre(tag);
        screen.Tool(MSG_TOOL_MOVE);
        screen.DragHeldPartTo(slot.x, slot.y);
        screen.Tool(MSG_TOOL_ZOOM);
        return screen.ZoomHeldPartTo(slot.z);  // snaps on a move, then the button comes up
    };
    ASSERT_EQ(dragIn(left[0]), FIT_SNAPPED);
    EXPECT_EQ(assemblyView.dancing, 0);
    EXPECT_EQ(IsEffectPlaying(nullptr), 0);  // "match.wav" and the tool's sound stopped

    ASSERT_EQ(dragIn(left[1]), FIT_SNAPPED);
    ASSERT_EQ(assemblyView.dancing, 1);
    EXPECT_EQ(assemblyWindow.dragging, 0);
    EXPECT_EQ(IsEffectPlaying("dance.wav"), 1);
    screen.harness.RunFor(1250);  // "dance.wav" lasts 1.35 s, the dance 3 s
    EXPECT_EQ(IsEffectPlaying("dance.wav"), 1);
    screen.harness.RunFor(750);                  // the output's buffer ahead of the clock, and more
    EXPECT_EQ(IsEffectPlaying("dance.wav"), 0);  // ended by itself, while the robot dances on
    EXPECT_EQ(assemblyView.dancing, 1);
    ShutdownSound(0);
    plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
}

TEST(AssemblyTray, ADoubleClickOnTheHeldPartPutsItBackIntoTheTray) {
    AssemblyScreen screen(0);
    screen.tray[3] = 1;
    screen.TakeFromTray(3);
    ASSERT_EQ(assemblyView.holding, 1);
    EXPECT_EQ(screen.tray[3], 0);
    EXPECT_EQ(partInventory.trayCount[3], -1);  // the shelf's double-click counted it in

    const Point part = screen.PixelOf(assemblyView.looseModel);
    screen.Press(part);
    screen.Release(part);
    screen.harness.MouseDown(14 + part.x, 76 + part.y);  // within the double-click time
    screen.harness.RunUntilIdle();
    screen.Release(part);
    EXPECT_EQ(assemblyView.holding, 0);
    EXPECT_EQ(GetSelectionKind(), SELECTION_ROBOT);
    EXPECT_EQ(screen.tray[3], 1);
    EXPECT_EQ(partInventory.trayCount[3], 0);
    const auto added = screen.ReceivedOf(MSG_TRAY_ADD);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].wParam, 2u);

    // A double-click beside the part does nothing.
    screen.TakeFromTray(3);
    screen.Press({2, 2});
    screen.Release({2, 2});
    screen.harness.MouseDown(16, 78);
    screen.harness.RunUntilIdle();
    screen.Release({2, 2});
    EXPECT_EQ(assemblyView.holding, 1);
}

// A tray that is full drops what it is sent; the held part must not be lost on the way back.
TEST(AssemblyTray, WithTheTrayFullThePutBackPartGoesOntoTheShelf) {
    AssemblyScreen screen(0);
    partTray.count = PART_TRAY_CAPACITY;
    screen.tray[3] = 1;
    screen.TakeFromTray(3);
    ASSERT_EQ(assemblyView.holding, 1);
    const int16_t onShelf = partInventory.available[3];
    const int16_t inTray = partInventory.trayCount[3];

    // Put back by a double-click on it.
    const Point part = screen.PixelOf(assemblyView.looseModel);
    screen.Press(part);
    screen.Release(part);
    screen.harness.MouseDown(14 + part.x, 76 + part.y);
    screen.harness.RunUntilIdle();
    screen.Release(part);
    EXPECT_EQ(assemblyView.holding, 0);
    EXPECT_TRUE(screen.ReceivedOf(MSG_TRAY_ADD).empty());
    EXPECT_EQ(partInventory.available[3], onShelf + 1);
    EXPECT_EQ(partInventory.trayCount[3], inTray);

    // Put back by the auto-place key, which then fills a slot of the part's type from the shelf.
    screen.tray[1] = 1;
    screen.TakeFromTray(1);
    ASSERT_EQ(assemblyView.holding, 1);
    const int16_t legsOnShelf = partInventory.available[1];
    autoPlace = 1;
    screen.Key(VK_AUTO_PLACE);
    EXPECT_EQ(assemblyView.holding, 0);
    EXPECT_TRUE(screen.ReceivedOf(MSG_TRAY_ADD).empty());
    EXPECT_EQ(FilledSlots(screen), 1);
    EXPECT_EQ(GetSlotPartType(placementUndo.tags[0]), 1);
    EXPECT_EQ(partInventory.available[1], legsOnShelf);
    ClearPartTray();
}

TEST(AssemblyTray, TakingASecondPartPutsTheHeldOneBackAndANewPartComesBackWhenNoneCanBeTaken) {
    AssemblyScreen screen(0);
    screen.tray[1] = 1;
    screen.tray[2] = 1;
    screen.TakeFromTray(1);
    screen.TakeFromTray(2);
    EXPECT_EQ(GfxGetModelTag(assemblyView.looseModel), 2 + LOOSE_PART_TAG);
    EXPECT_EQ(screen.tray[1], 1);
    EXPECT_EQ(screen.tray[2], 0);

    // The finished robot takes no part: the tray keeps it and its count stays.
    AutoPlaceAll(screen);
    ASSERT_EQ(assemblyView.complete, 1);
    screen.tray[4] = 1;
    partInventory.trayCount[4] = 1;
    screen.TakeFromTray(4);
    EXPECT_EQ(assemblyView.holding, 0);
    EXPECT_EQ(screen.tray[4], 1);
    EXPECT_EQ(partInventory.trayCount[4], 1);
}

TEST(AssemblyDrag, TheMoveSplitsIntoStepsOfAtMostATwentiethCutTowardMinusInfinity) {
    struct Case {
        double dx, dy;
        int32_t steps;
    } cases[] = {{0, 0, 1},     {0.3, 0, 6},  {0.3, 0.1, 6},   {0.06, 0, 1},
                 {-0.06, 0, 2}, {0, -0.3, 7}, {0.01, -0.01, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(MoveStepCount(GfxRealToFixed(c.dx), GfxRealToFixed(c.dy)), c.steps) << c.dx << " " << c.dy;
}

TEST(AssemblyTools, EachToolMessageChoosesItsToolAndCursor) {
    AssemblyScreen screen(0);
    EXPECT_EQ(assemblyWindow.tool, TOOL_NONE);
    EXPECT_EQ(assemblyWindow.cursor, assemblyWindow.arrowCursor);
    const struct {
        uint32_t message;
        int32_t tool;
        plat::HCURSOR cursor;
    } cases[] = {
        {MSG_TOOL_MOVE, TOOL_MOVE, assemblyWindow.moveCursor},
        {MSG_TOOL_ROTATE_Z, TOOL_ROTATE_Z, assemblyWindow.rotateZCursor},
        {MSG_TOOL_ROTATE_X, TOOL_ROTATE_X, assemblyWindow.rotateXCursor},
        {MSG_TOOL_ROTATE_Y, TOOL_ROTATE_Y, assemblyWindow.rotateYCursor},
        {MSG_TOOL_ZOOM, TOOL_ZOOM, assemblyWindow.zoomCursor},
        {MSG_TOOL_RESET_VIEW, TOOL_ZOOM, assemblyWindow.zoomCursor},  // the reset keeps the tool
        {MSG_TOOL_NONE, TOOL_NONE, assemblyWindow.arrowCursor},
    };
    for (const auto& c : cases) {
        screen.Tool(c.message);
        EXPECT_EQ(assemblyWindow.tool, c.tool) << c.message;
        EXPECT_EQ(assemblyWindow.cursor, c.cursor) << c.message;
    }
}

TEST(AssemblyDrag, WithoutAToolOrASelectionADragChangesNothing) {
    AssemblyScreen screen(0);
    screen.tray[1] = 1;
    screen.TakeFromTray(1);
    GfxVector before, after;
    GfxGetModelPosition(assemblyView.looseModel, &before);
    const Point part = screen.PixelOf(assemblyView.looseModel);
    screen.Press(part);  // no tool
    screen.MoveTo({part.x - 40, part.y});
    screen.Release({part.x - 40, part.y});
    screen.Tool(MSG_TOOL_MOVE);
    screen.Press({2, 2});  // nothing under the pointer
    EXPECT_EQ(GetSelectionKind(), SELECTION_NONE);
    screen.MoveTo({40, 40});
    screen.Release({40, 40});
    EXPECT_EQ(GetSelectionKind(), SELECTION_LOOSE_PART);  // given back at the release
    // Each press first tells the frame (which then gives the view the focus).
    const auto commands = screen.ReceivedOf(plat::WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, 0u);
    EXPECT_EQ(commands[0].lParam, 0);
    GfxGetModelPosition(assemblyView.looseModel, &after);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(before.z, after.z);
}

TEST(AssemblyDrag, ABlockedStepEndsOnlyThatEventAndASnapEndsTheDrag) {
    AssemblyScreen screen(0);
    screen.tray[1] = 1;
    screen.TakeFromTray(1);
    screen.Tool(MSG_TOOL_MOVE);
    // Robot 0's leg, in front of the torso's place, level with the base frame: moving it
    // left runs into the base frame's mesh.
    screen.PlaceHeldPart(GfxRealToFixed(0.8), GfxRealToFixed(-0.15), GfxRealToFixed(-0.2));
    const Point start = screen.PixelOf(assemblyView.looseModel);
    screen.Press(start);
    ASSERT_EQ(GetSelectionKind(), SELECTION_LOOSE_PART);
    const GfxVector offset = assemblyView.dragOffset;
    const Point far = screen.PixelFor(assemblyView.looseModel, GfxRealToFixed(0.0) - offset.x,
                                      GfxRealToFixed(-0.15) - offset.y);
    screen.MoveTo(far);
    GfxVector stopped;
    GfxGetModelPosition(assemblyView.looseModel, &stopped);
    // Stopped before the frame (half widths 0.09 and 0.09, 0.01 of overlap allowed), on a step.
    EXPECT_GT(GfxFixedToReal(stopped.x), 0.17);
    EXPECT_LT(GfxFixedToReal(stopped.x), 0.8);
    EXPECT_EQ(assemblyWindow.dragging, 1);
    EXPECT_EQ(plat::GetCapture(), screen.view);
    screen.MoveTo({far.x - 1, far.y});  // tries again, still blocked
    GfxVector again;
    GfxGetModelPosition(assemblyView.looseModel, &again);
    EXPECT_NEAR(GfxFixedToReal(again.x), GfxFixedToReal(stopped.x), 0.05);
    EXPECT_GT(GfxFixedToReal(again.x), 0.17);
    screen.Release(far);

    // Over its slot, a drag snaps it in: the drag ends and the capture goes at once.
    const GfxVector slot = screen.SlotCentre(3);
    screen.PlaceHeldPart(slot.x + GfxRealToFixed(0.2), slot.y, slot.z);
    const Point near = screen.PixelOf(assemblyView.looseModel);
    screen.Press(near);
    ASSERT_EQ(GetSelectionKind(), SELECTION_LOOSE_PART);
    const Point onSlot = screen.PixelFor(assemblyView.looseModel, slot.x - assemblyView.dragOffset.x,
                                         slot.y - assemblyView.dragOffset.y);
    screen.MoveTo(onSlot);
    EXPECT_TRUE(screen.SlotFilled(3));
    EXPECT_EQ(assemblyWindow.dragging, 0);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    screen.MoveTo({onSlot.x + 30, onSlot.y});  // later moves do nothing
    screen.Release({onSlot.x + 30, onSlot.y});
    EXPECT_EQ(GetSelectionKind(), SELECTION_ROBOT);
}

TEST(AssemblyDrag, TheHeldPartTurnsInPiecesOfTheRotationStep) {
    AssemblyScreen screen(0, 1024, 768);
    EXPECT_FLOAT_EQ(assemblyWindow.rotationStep, 20.0f);
    screen.tray[4] = 1;
    screen.TakeFromTray(4);
    screen.Tool(MSG_TOOL_ROTATE_Y);
    const Point part = screen.PixelOf(assemblyView.looseModel);
    screen.Press(part);
    screen.MoveTo({part.x + 90, part.y});  // 30 degrees about the camera's up axis
    screen.Release({part.x + 90, part.y});
    // The last piece tested was the rest, 10 degrees; the part has turned by 30.
    const double tenDegrees = std::cos(10.0 * 3.14159265358979 / 180.0);
    EXPECT_NEAR(GfxFixedToReal(GfxGetMatrixElement(GetScratchMatrixC(), 0, 0)), tenDegrees, 1e-4);
    const GfxMatrix joint = GetScratchMatrixA();
    GfxGetModelJointMatrix(assemblyView.looseModel, joint);
    EXPECT_NEAR(GfxFixedToReal(GfxGetMatrixElement(joint, 0, 0)), std::cos(30.0 * 3.14159265358979 / 180.0),
                1e-4);
    EXPECT_NEAR(std::fabs(GfxFixedToReal(GfxGetMatrixElement(joint, 0, 2))), 0.5, 1e-4);
}

TEST(AssemblyDrag, TheRotationStepFollowsTheDesktopWidth) {
    AssemblyScreen screen(0);
    EXPECT_FLOAT_EQ(assemblyWindow.rotationStep, 12.5f);  // 640 pixels
}

TEST(AssemblyDrag, TheRobotMovesAndZoomsInOneStep) {
    AssemblyScreen screen(0);
    const Point body = screen.PixelOf(GfxFindChildModel(GetRobotModel(), BASE_FRAME_TAG));
    screen.Tool(MSG_TOOL_ZOOM);
    screen.Press(body);
    ASSERT_EQ(GetSelectionKind(), SELECTION_ROBOT);
    screen.MoveTo({body.x, body.y + 20});
    screen.Release({body.x, body.y + 20});
    GfxVector position;
    GfxGetModelPosition(GetRobotModel(), &position);
    EXPECT_EQ(position.z, GFX_ONE);  // 20 pixels / 20
    EXPECT_EQ(position.x, 0);

    // A reset brings it back.
    screen.Tool(MSG_TOOL_RESET_VIEW);
    GfxGetModelPosition(GetRobotModel(), &position);
    EXPECT_EQ(position.z, 0);
}

TEST(AssemblyKeys, AnArrowKeySnapsAPartLyingOnItsSlot) {
    AssemblyScreen screen(0);
    screen.tray[1] = 1;
    screen.TakeFromTray(1);
    const GfxVector slot = screen.SlotCentre(2);
    screen.PlaceHeldPart(slot.x + GfxRealToFixed(0.015), slot.y, slot.z - GfxRealToFixed(0.01));
    screen.Key(plat::VK_LEFT);
    EXPECT_TRUE(screen.SlotFilled(2));
    EXPECT_EQ(screen.ReceivedOf(MSG_ADD_SCORE).size(), 1u);
}

}  // namespace
