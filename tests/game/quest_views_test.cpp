// The quest's other views in the running program, on the generated floor 2: the overviews of
// keys C and Q with the camera's flight and its exact return, the big view rendered at half
// resolution and shown doubled, and the robot status overlay of Tab with its focus round trip and
// its spinning robot (their golden screens: quest_views_golden_test.cpp). Also the mended faults:
// a status camera that cannot be made leaves nothing built, and an overview without a marker
// still flies and hands the keys back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_objects.h"
#include "overview_map.h"
#include "platform/system/clock.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "quest/floor_change.h"
#include "quest/floor_file.h"
#include "quest/level_choice.h"
#include "quest/overview.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/status_overlay.h"
#include "quest_program.h"
#include "shell/application.h"
#include "shell/gfx/view_layer.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

using namespace plat;
using testing_support::PlatformHarness;

namespace {

constexpr double FIXED = 65536.0;

struct Place {
    int32_t x, y, width, height;
};

// The quest view's rectangle in the cockpit.
Place ViewPlace() {
    RECT view{}, frame{};
    GetWindowRect(GetQuestView(), &view);
    GetWindowRect(GetQuestFrame(), &frame);
    return {view.left - frame.left, view.top - frame.top, view.right - view.left, view.bottom - view.top};
}

void ExpectPlace(const Place& p, int32_t x, int32_t y, int32_t w, int32_t h) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.width, w);
    EXPECT_EQ(p.height, h);
}

struct CameraPose {
    GfxVector position{}, lookAt{}, up{};
};

CameraPose Pose() {
    CameraPose p;
    GfxGetCameraPosition(robotRecord.camera, &p.position);
    GfxGetCameraLookAt(robotRecord.camera, &p.lookAt);
    GfxGetCameraUp(robotRecord.camera, &p.up);
    return p;
}

void ExpectNear(const GfxVector& a, const GfxVector& b, GfxFixed tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

bool InQuestScene(GfxModel model) {
    const GfxModelObj* m = GfxLookup<GfxModelObj>(model);
    const GfxSceneObj* s = GfxLookup<GfxSceneObj>(globalTables.scene);
    return m && s && m->scene == s;
}

// The robot's turn about y from its joint matrix, in degrees (0 to 360).
double SpinDegrees() {
    const GfxMatrix m = GfxCreateMatrix();
    GfxGetModelJointMatrix(robotRecord.model, m);
    const double c = GfxGetMatrixElement(m, 0, 0) / FIXED, s = GfxGetMatrixElement(m, 2, 0) / FIXED;
    GfxDestroyMatrix(m);
    const double degrees = std::atan2(s, c) * 180.0 / M_PI;
    return degrees < -1e-6 ? degrees + 360.0 : degrees;
}

HWND TromStatusWindow() {
    return GetWindow(statusOverlay.overlayWindow, GW_CHILD);
}

struct QuestViews : ::testing::Test {
    PlatformHarness harness;
    std::string savedFolder = GetCurrentFolder();
    std::vector<PlatformHarness::Step> script;

    void TearDown() override {
        ResetAfterQuestRun(savedFolder);
        ResetOverviewState();
        ResetStatusOverlayState();
    }

    // The program, its logo skipped, with a new quest of robot 0 on a floor of level 0.
    void OpenCockpit(int16_t floor) {
        script.push_back([floor] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            const std::string stage = testing_support::TestDataDir() + "/RESOURCE/resource.008";
            SetQuestStart(QUEST_START_NEW, 0, floor, stage.c_str());
            CreateQuestFrame(GetProgramInstance(), GetMainWindow());
        });
    }
    // The quest running on floor 2 (no start movie).
    void StartQuest() {
        OpenCockpit(2);
        script.push_back(harness.Until([] { return IsWindowVisible(GetQuestView()); }, 2000));
        Wait(100);
    }
    void Then(PlatformHarness::Step step) { script.push_back(std::move(step)); }
    void Wait(uint32_t ms) { script.push_back(harness.Wait(ms)); }
    void Run() {
        bool finished = false;
        Then([&finished] {
            finished = true;
            QuitProgram(nullptr);
        });
        harness.Script(script);
        EXPECT_TRUE(SetCurrentFolder(testing_support::TestDataDir().c_str()));
        EXPECT_EQ(WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL), 0);
        EXPECT_TRUE(harness.boxes.empty() || harness.boxes.back().caption != "GALLOC manager");
        EXPECT_TRUE(finished) << "the script did not run to its end";
    }
};

TEST_F(QuestViews, KeyCFliesTwelveFramesUpAndAwayAndReleasingRestoresCameraAndView) {
    CameraPose before;
    GfxMatrix matrixBefore{};
    uint32_t framesBefore = 0;
    StartQuest();
    Then([&] {
        ExpectPlace(ViewPlace(), 160, 116, 320, 200);
        EXPECT_EQ(IsQuestViewFullSize(), 0);
        before = Pose();
        matrixBefore = GfxCreateMatrix();
        GfxGetCameraMatrix(robotRecord.camera, matrixBefore);
        framesBefore = questFrameCount;
        // The flight is drawn inside the key's handling, each frame held for a tick's 20 ms.
        const uint32_t start = GetTickCount();
        SendMessage(GetQuestView(), WM_KEYDOWN, 'C', 0);
        EXPECT_EQ(GetTickCount() - start, 11u * 20u);
        EXPECT_EQ(IsOverviewShown(), 1);
        ExpectPlace(ViewPlace(), 0, 0, 640, 480);
        EXPECT_EQ(IsQuestViewFullSize(), 1);
        // Twelve steps of (0, 0.3, 0.25) from the eye, looking back at it.
        const CameraPose now = Pose();
        EXPECT_EQ(now.position.x, before.position.x);
        EXPECT_EQ(now.position.y, before.position.y + 12 * 19660);
        EXPECT_EQ(now.position.z, before.position.z + 12 * 16384);
        const double len = std::hypot(12 * 0.3, 12 * 0.25);
        EXPECT_NEAR(now.lookAt.y / FIXED, -12 * 0.3 / len, 0.01);
        EXPECT_NEAR(now.lookAt.z / FIXED, -12 * 0.25 / len, 0.01);
        // The marker: a copy of the robot without its frame, in the scene, 0.25 below the eye.
        ASSERT_TRUE(overview.marker);
        EXPECT_NE(overview.marker, robotRecord.model);
        EXPECT_TRUE(InQuestScene(overview.marker));
        EXPECT_EQ(GfxGetModelState(GfxFindChildModel(overview.marker, 1)), GFX_HIDDEN);
        GfxVector markerAt{};
        GfxGetModelPosition(overview.marker, &markerAt);
        EXPECT_EQ(markerAt.y, before.position.y - GFX_ONE / 4);
        EXPECT_EQ(GetFocus(), GetQuestFrame());
    });
    Wait(200);
    Then([&] {
        // Held, the key renders the overview each tick from the final place; no quest frame counts.
        EXPECT_EQ(questFrameCount, framesBefore);
        EXPECT_EQ(Pose().position.y, before.position.y + 12 * 19660);
    });
    Then([&] {
        const GfxModel marker = overview.marker;
        SendMessage(GetQuestView(), WM_KEYUP, 'C', 0);
        EXPECT_EQ(IsOverviewShown(), 0);
        EXPECT_FALSE(GfxLookup<GfxModelObj>(marker));
        EXPECT_FALSE(overview.savedCameraMatrix);
        ExpectPlace(ViewPlace(), 160, 116, 320, 200);
        // The overview ends with the low detail of the start, which the small view keeps.
        EXPECT_EQ(IsQuestViewFullSize(), 0);
        const CameraPose after = Pose();
        EXPECT_EQ(after.position.x, before.position.x);
        EXPECT_EQ(after.position.y, before.position.y);
        EXPECT_EQ(after.position.z, before.position.z);
        ExpectNear(after.lookAt, before.lookAt, 2, "look-at");
        ExpectNear(after.up, before.up, 2, "up");
        const GfxMatrix m = GfxCreateMatrix();
        GfxGetCameraMatrix(robotRecord.camera, m);
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_NEAR(GfxGetMatrixElement(m, r, c), GfxGetMatrixElement(matrixBefore, r, c), 2)
                    << r << c;
        GfxDestroyMatrix(m);
        GfxDestroyMatrix(matrixBefore);
        int32_t x = 0, y = 0, w = 0, h = 0;
        GfxGetCameraViewport(robotRecord.camera, &x, &y, &w, &h);
        EXPECT_EQ(w, 160);
        EXPECT_EQ(h, 100);
    });
    Run();
}

// A paused quest stops its timer, so that the program waits for input without waking; the
// timer runs again while an overview is shown and when the pause ends. (KillTimer tells whether
// the timer was running; the test sets it again after asking.)
TEST_F(QuestViews, APausedQuestStopsItsTimerUntilAnOverviewOrTheEndOfThePause) {
    uint32_t frames = 0;
    auto timerRunning = [] {
        if (!KillTimer(GetQuestView(), QUEST_TIMER)) return false;
        SetTimer(GetQuestView(), QUEST_TIMER, QUEST_TICK_MS, nullptr);
        return true;
    };
    StartQuest();
    Then([&] {
        EXPECT_TRUE(timerRunning());
        SendMessage(GetQuestView(), WM_KEYDOWN, 'P', 0);
        frames = questFrameCount;
    });
    Wait(100);
    Then([&] {
        EXPECT_FALSE(timerRunning()) << "stopped at the first tick of the pause";
        EXPECT_EQ(questFrameCount, frames);
        SendMessage(GetQuestView(), WM_KEYDOWN, 'Q', 0);
        EXPECT_EQ(IsOverviewShown(), 1);
    });
    Wait(100);
    Then([&] {
        EXPECT_TRUE(timerRunning()) << "the overview renders each tick";
        SendMessage(GetQuestView(), WM_KEYUP, 'Q', 0);
    });
    Wait(100);
    Then([&] {
        EXPECT_FALSE(timerRunning());
        frames = questFrameCount;
        SendMessage(GetQuestView(), WM_KEYDOWN, 'P', 0);
        EXPECT_EQ(questView.paused, 0);
    });
    // A frame each 20 ms tick again.
    script.push_back(harness.Until([&] { return questFrameCount >= frames + 4; }, 100, 10));
    Then([&] { EXPECT_TRUE(timerRunning()); });
    Run();
}

TEST_F(QuestViews, KeyQLooksDownFromAboveWithTheArrowOverVisitedRoomsOnly) {
    CameraPose before;
    StartQuest();
    Then([&] {
        before = Pose();
        harness.KeyDown('Q');
    });
    Wait(100);
    Then([&] {
        ASSERT_EQ(IsOverviewShown(), 1);
        // Straight down on the middle of the floor's rooms, near enough that every cell of them
        // lies in the picture and the visited room fills its cells; the others stay unseen.
        const CameraPose now = Pose();
        ExpectNear(now.lookAt, GfxVector{0, -GFX_ONE, 0}, 64, "straight down");
        GfxVector lo{}, hi{};
        for (size_t r = 0; r < floorHeader.rooms.size(); ++r) {
            GfxVector a{}, b{};
            GfxGetModelBounds(floorHeader.rooms[r].model, &a, &b);
            lo = r ? GfxVector{std::min(lo.x, a.x), 0, std::min(lo.z, a.z)} : a;
            hi = r ? GfxVector{std::max(hi.x, b.x), 0, std::max(hi.z, b.z)} : b;
        }
        EXPECT_NEAR(now.position.x, (lo.x + hi.x) / 2, 2);
        EXPECT_NEAR(now.position.z, (lo.z + hi.z) / 2, 2);
        overview_map::ExpectVisitedRoomsOnMap(harness, harness.Pixel(0, 0));
        // The arrow is its own model, not a copy of the robot.
        ASSERT_TRUE(overview.marker);
        EXPECT_FALSE(GfxFindChildModel(overview.marker, 1));
        EXPECT_TRUE(InQuestScene(overview.marker));
        // Its point (the model's +z) shows the way the robot looked.
        const GfxMatrix world = GfxCreateMatrix();
        GfxGetModelWorldMatrix(overview.marker, world);
        const GfxVector along{0, 0, GFX_ONE};
        GfxVector point{};
        GfxTransformVector(&point, &along, world);
        GfxDestroyMatrix(world);
        const double flat = std::hypot(before.lookAt.x, before.lookAt.z);
        EXPECT_NEAR(point.x / FIXED, before.lookAt.x / flat, 0.01);
        EXPECT_NEAR(point.z / FIXED, before.lookAt.z / flat, 0.01);
        for (const RoomRecord& room : floorHeader.rooms)
            EXPECT_EQ(InQuestScene(room.model), room.visited == 1);
        for (const GhostRecord& ghost : floorHeader.ghosts)
            EXPECT_FALSE(InQuestScene(ghost.sprite));
    });
    Then([&] { harness.KeyUp('Q'); });
    Wait(60);
    Then([&] {
        EXPECT_EQ(IsOverviewShown(), 0);
        ExpectPlace(ViewPlace(), 160, 116, 320, 200);
        const CameraPose after = Pose();
        EXPECT_EQ(after.position.x, before.position.x);
        EXPECT_EQ(after.position.y, before.position.y);
        EXPECT_EQ(after.position.z, before.position.z);
        ExpectNear(after.lookAt, before.lookAt, 2, "look-at");
        // The normal set is back: the robot's room is in the scene.
        EXPECT_TRUE(InQuestScene(floorHeader.rooms[static_cast<size_t>(floorHeader.currentRoom)].model));
    });
    Run();
}

// Rooms holding things far off (a stinger and a flame moved to the far corners of what a place
// can be): the map's camera frames them without overflow, from as high as a place goes, over the
// middle of their box.
TEST_F(QuestViews, KeyQFramesRoomsReachingAsFarAsAPlaceGoesWithoutOverflow) {
    StartQuest();
    Then([&] {
        ASSERT_GT(floorHeader.stingers.count, 0);
        ASSERT_FALSE(floorHeader.flames.empty());
        const auto* stinger = static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, 0));
        const GfxMatrix m = GfxCreateMatrix();
        GfxTranslateMatrix(m, 32767 * GFX_ONE, 32767 * GFX_ONE, -32768 * GFX_ONE, GFX_REPLACE);
        GfxTransformModel(stinger->model, m, GFX_REPLACE);
        GfxTranslateMatrix(m, -32768 * GFX_ONE, -32768 * GFX_ONE, 32767 * GFX_ONE, GFX_REPLACE);
        GfxTransformModel(floorHeader.flames[0].sprite, m, GFX_REPLACE);
        GfxDestroyMatrix(m);
        harness.KeyDown('Q');
    });
    Wait(100);
    Then([&] {
        ASSERT_EQ(IsOverviewShown(), 1);
        int64_t lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
        for (const RoomRecord& room : floorHeader.rooms) {
            GfxVector a{}, b{};
            GfxGetModelBounds(room.model, &a, &b);
            const int32_t low[3] = {a.x, a.y, a.z}, high[3] = {b.x, b.y, b.z};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min<int64_t>(lo[i], low[i]);
                hi[i] = std::max<int64_t>(hi[i], high[i]);
            }
        }
        ASSERT_LT(lo[0], -32000 * int64_t{GFX_ONE});
        ASSERT_GT(hi[0], 32000 * int64_t{GFX_ONE});
        const CameraPose now = Pose();
        EXPECT_EQ(now.position.x, lo[0] + (hi[0] - lo[0]) / 2);
        EXPECT_EQ(now.position.y, INT32_MAX);
        EXPECT_EQ(now.position.z, lo[2] + (hi[2] - lo[2]) / 2);
        harness.KeyUp('Q');
    });
    Wait(60);
    Then([&] { EXPECT_EQ(IsOverviewShown(), 0); });
    Run();
}

// The cockpit's gauges, counters and inventory rows that the big view covers, sampled.
std::vector<COLORREF> CoveredControls(const PlatformHarness& harness) {
    struct Area {
        int32_t x, y, width, height;
    };
    static constexpr Area AREAS[] = {
        {217, 67, 82, 17}, {58, 394, 163, 70}, {431, 400, 143, 58}, {256, 388, 128, 74}};
    std::vector<COLORREF> pixels;
    for (const Area& a : AREAS)
        for (int32_t y = a.y; y < a.y + a.height; y += 2)
            for (int32_t x = a.x; x < a.x + a.width; x += 2)
                pixels.push_back(harness.Pixel(x, y));
    return pixels;
}

TEST_F(QuestViews, TheBigViewRendersAtHalfResolutionAndShowsItDoubled) {
    std::vector<COLORREF> controlsBefore;
    StartQuest();
    Then([&] {
        controlsBefore = CoveredControls(harness);
        harness.Key('B');
    });
    Wait(100);
    Then([&] {
        EXPECT_EQ(IsBigViewShown(), 1);
        ExpectPlace(ViewPlace(), 0, 0, 640, 480);
        EXPECT_EQ(IsQuestViewFullSize(), 0);
        int32_t x = 0, y = 0, w = 0, h = 0;
        GfxGetCameraViewport(robotRecord.camera, &x, &y, &w, &h);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
        // Every 2 x 2 block of the middle of the screen is one pixel of the half-size image.
        int32_t blocks = 0, uneven = 0, colours = 0;
        COLORREF first = harness.Pixel(160, 116);
        for (int32_t py = 116; py < 316; py += 2)
            for (int32_t px = 160; px < 480; px += 2) {
                const COLORREF c = harness.Pixel(px, py);
                ++blocks;
                if (harness.Pixel(px + 1, py) != c || harness.Pixel(px, py + 1) != c ||
                    harness.Pixel(px + 1, py + 1) != c)
                    ++uneven;
                if (c != first) ++colours;
            }
        EXPECT_EQ(uneven, 0) << "of " << blocks;
        EXPECT_GT(colours, 0);  // a picture, not a blank
        // An overview from the big view ends in the small rectangle, and the B key's choice then
        // brings the big view back.
        HWND view = GetQuestView();
        SendMessage(view, WM_KEYDOWN, 'Q', 0);
        EndOverview();  // the release's first half
        ExpectPlace(ViewPlace(), 160, 116, 320, 200);
        SendMessage(view, WM_KEYUP, 'Q', 0);  // its second: the view size of the B key
        ExpectPlace(ViewPlace(), 0, 0, 640, 480);
        EXPECT_EQ(IsBigViewShown(), 1);
        EXPECT_EQ(IsQuestViewFullSize(), 0);
    });
    Then([&] { harness.Key('B'); });
    Wait(60);
    Then([&] {
        EXPECT_EQ(IsBigViewShown(), 0);
        ExpectPlace(ViewPlace(), 160, 116, 320, 200);
        EXPECT_EQ(IsQuestViewFullSize(), 0);
        // What the big view covered is drawn again: the controls, not the last 3D image.
        EXPECT_EQ(CoveredControls(harness), controlsBefore);
    });
    Run();
}

TEST_F(QuestViews, TabShowsTheOverlayAndTabOrEscapeInItBringsTheViewBack) {
    StartQuest();
    Then([&] {
        HWND view = GetQuestView(), overlay = statusOverlay.overlayWindow;
        ASSERT_TRUE(overlay);
        EXPECT_EQ(GetParent(overlay), GetQuestFrame());
        EXPECT_FALSE(IsWindowVisible(overlay));
        harness.KeyDown(VK_TAB);
        harness.RunUntilIdle();
        EXPECT_EQ(statusOverlay.overlayShown, 1);
        EXPECT_EQ(statusOverlay.statusBuilt, 1);
        EXPECT_TRUE(IsWindowVisible(overlay));
        EXPECT_FALSE(IsWindowVisible(view));
        EXPECT_FALSE(IsWindowEnabled(view));
        EXPECT_EQ(questView.running, 0);
        EXPECT_EQ(GetFocus(), GetQuestFrame());
        EXPECT_EQ(statusOverlay.statusWidth, 320);
        EXPECT_EQ(statusOverlay.statusHeight, 200);
        // Tab's repeats, which reach the quest view through the cockpit, change nothing.
        const GfxMatrix spin = statusOverlay.spinMatrix;
        harness.RunFor(KEY_REPEAT_DELAY_MS + 3 * KEY_REPEAT_INTERVAL_MS, 10);
        EXPECT_EQ(statusOverlay.spinMatrix, spin);
        EXPECT_EQ(statusOverlay.statusBuilt, 1);
        // Closing through the system menu does nothing.
        EXPECT_EQ(SendMessage(overlay, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
        EXPECT_EQ(SendMessage(TromStatusWindow(), WM_SYSCOMMAND, SC_CLOSE, 0), 0);
        EXPECT_TRUE(IsWindowVisible(overlay));
        harness.KeyUp(VK_TAB);
        harness.RunUntilIdle();
        EXPECT_EQ(statusOverlay.overlayShown, 0);
        EXPECT_EQ(statusOverlay.statusBuilt, 0);
        EXPECT_FALSE(statusOverlay.statusScene || statusOverlay.statusCamera || statusOverlay.spinMatrix);
        EXPECT_FALSE(IsWindowVisible(overlay));
        EXPECT_TRUE(IsWindowVisible(view));
        EXPECT_TRUE(IsWindowEnabled(view));
        EXPECT_EQ(questView.running, 1);
        EXPECT_EQ(GetFocus(), GetQuestFrame());
    });
    // With the focus in the overlay, Escape closes it, and so does Tab (the held key's repeat).
    for (uint32_t key : {VK_ESCAPE, VK_TAB}) {
        Then([&, key] {
            HWND overlay = statusOverlay.overlayWindow;
            harness.KeyDown(VK_TAB);
            harness.RunUntilIdle();
            ASSERT_TRUE(IsWindowVisible(overlay));
            SetFocus(overlay);
            if (key == VK_ESCAPE) {
                harness.KeyDown(VK_ESCAPE);
                harness.RunUntilIdle();
            } else {
                // Only the first repeat: the next would reach the view and open the overlay again.
                harness.RunFor(KEY_REPEAT_DELAY_MS + 10, 10);
            }
            EXPECT_FALSE(IsWindowVisible(overlay)) << key;
            EXPECT_EQ(statusOverlay.statusBuilt, 0);
            EXPECT_TRUE(IsWindowVisible(GetQuestView()));
            EXPECT_TRUE(IsWindowEnabled(GetQuestView()));
            EXPECT_EQ(GetFocus(), GetQuestFrame());
            // The release of the held Tab, forwarded by the cockpit, finds the overlay closed.
            if (key == VK_ESCAPE) harness.KeyUp(VK_ESCAPE);
            harness.KeyUp(VK_TAB);
            harness.RunUntilIdle();
            EXPECT_FALSE(IsWindowVisible(overlay));
            EXPECT_EQ(statusOverlay.statusBuilt, 0);
            EXPECT_EQ(GetFocus(), GetQuestFrame());
        });
    }
    Run();
}

TEST_F(QuestViews, TabDuringTheStartMovieLeavesTheWaitingViewHidden) {
    OpenCockpit(1);
    script.push_back(harness.Until([] { return FindWindow("DemoWnd", nullptr) != nullptr; }, 2000));
    Then([&] {
        ASSERT_NE(cockpit.movieDevice, 0u);
        harness.KeyDown(VK_TAB);
        harness.RunUntilIdle();
        EXPECT_TRUE(IsWindowVisible(statusOverlay.overlayWindow));
        harness.KeyUp(VK_TAB);
        harness.RunUntilIdle();
        EXPECT_FALSE(IsWindowVisible(statusOverlay.overlayWindow));
        EXPECT_FALSE(IsWindowVisible(GetQuestView()));  // the movie goes on in its place
        EXPECT_TRUE(IsWindowEnabled(GetQuestView()));
        harness.Key(VK_ESCAPE);
    });
    script.push_back(harness.Until([] { return IsWindowVisible(GetQuestView()); }, 1000));
    Run();
}

TEST_F(QuestViews, TheRobotTurnsThreeAndAHalfDegreesATimerTickUntilTheOverlayCloses) {
    StartQuest();
    Then([&] {
        harness.KeyDown(VK_TAB);
        harness.RunUntilIdle();
        ASSERT_EQ(statusOverlay.statusBuilt, 1);
        HWND status = TromStatusWindow();
        const double start = SpinDegrees();
        SendMessage(status, WM_TIMER, STATUS_SPIN_TIMER, 0);
        EXPECT_NEAR(SpinDegrees() - start, 3.5, 0.01);
        for (int tick = 1; tick < 10; ++tick)
            SendMessage(status, WM_TIMER, STATUS_SPIN_TIMER, 0);
        EXPECT_NEAR(SpinDegrees() - start, 35.0, 0.05);
        // A full turn takes 103 ticks: 360.5 degrees.
        for (int tick = 10; tick < 103; ++tick)
            SendMessage(status, WM_TIMER, STATUS_SPIN_TIMER, 0);
        EXPECT_NEAR(std::fmod(SpinDegrees() - start + 360.0, 360.0), 0.5, 0.2);
    });
    // The timer itself turns it while the overlay is shown.
    Then([&] {
        const double start = SpinDegrees();
        const uint32_t t0 = GetTickCount();
        harness.RunFor(100);
        const double turned = std::fmod(SpinDegrees() - start + 360.0, 360.0);
        const double ticks = turned / 3.5;
        EXPECT_NEAR(ticks, std::round(ticks), 0.05);
        EXPECT_GE(std::round(ticks), (GetTickCount() - t0) / 10 - 1);
    });
    Then([&] {
        harness.KeyUp(VK_TAB);
        harness.RunUntilIdle();
        const double closedAt = SpinDegrees();
        harness.RunFor(100);
        SendMessage(TromStatusWindow(), WM_TIMER, STATUS_SPIN_TIMER, 0);
        EXPECT_EQ(SpinDegrees(), closedAt);
        // Hidden, its timer has stopped (it woke the program a hundred times a second); shown
        // again, it turns the robot again.
        EXPECT_FALSE(KillTimer(TromStatusWindow(), STATUS_SPIN_TIMER));
        harness.KeyDown(VK_TAB);
        harness.RunUntilIdle();
        const double shownAt = SpinDegrees();
        harness.RunFor(50);
        EXPECT_NE(SpinDegrees(), shownAt);
        harness.KeyUp(VK_TAB);
        harness.RunUntilIdle();
    });
    Run();
}

TEST_F(QuestViews, AStatusCameraThatCannotBeMadeLeavesTheOverlayUnbuiltAndDrawingNothing) {
    StartQuest();
    Then([&] {
        const size_t objectsBefore = GfxState().objects.size();
        // An overlay of no size: the library refuses a camera of 0 x 0.
        MoveWindow(statusOverlay.overlayWindow, 160, 116, 0, 0, false);
        harness.KeyDown(VK_TAB);
        harness.RunUntilIdle();
        EXPECT_EQ(statusOverlay.overlayShown, 1);
        EXPECT_EQ(statusOverlay.statusBuilt, 0);
        EXPECT_FALSE(statusOverlay.statusScene || statusOverlay.statusCamera || statusOverlay.spinMatrix);
        EXPECT_EQ(GfxState().objects.size(), objectsBefore);
        const double turn = SpinDegrees();
        SendMessage(TromStatusWindow(), WM_TIMER, STATUS_SPIN_TIMER, 0);
        InvalidateRect(TromStatusWindow(), nullptr, true);
        UpdateWindow(TromStatusWindow());
        EXPECT_EQ(SpinDegrees(), turn);
        harness.KeyUp(VK_TAB);
        harness.RunUntilIdle();
        EXPECT_TRUE(IsWindowVisible(GetQuestView()));
        EXPECT_EQ(GetFocus(), GetQuestFrame());
    });
    Run();
}

TEST_F(QuestViews, AnOverviewWithoutAMarkerStillFliesAndHandsTheKeysBack) {
    CameraPose before;
    StartQuest();
    Then([&] {
        before = Pose();
        // No copy of the robot can be made without its model.
        const GfxModel robot = robotRecord.model;
        robotRecord.model = {};
        SendMessage(GetQuestView(), WM_KEYDOWN, 'C', 0);
        robotRecord.model = robot;
        EXPECT_EQ(IsOverviewShown(), 1);
        EXPECT_FALSE(overview.marker);
        EXPECT_EQ(Pose().position.y, before.position.y + 12 * 19660);
        EXPECT_EQ(GetFocus(), GetQuestFrame());
    });
    Wait(100);
    Then([&] {
        SendMessage(GetQuestView(), WM_KEYUP, 'C', 0);
        EXPECT_EQ(IsOverviewShown(), 0);
        EXPECT_EQ(Pose().position.y, before.position.y);
        ExpectPlace(ViewPlace(), 160, 116, 320, 200);
    });
    Run();
}

TEST_F(QuestViews, ReleasingCAfterQEndsTheOneOverviewOnceAndANewFloorStartsWithout) {
    CameraPose before;
    HWND firstCockpit = nullptr;
    StartQuest();
    Then([&] {
        before = Pose();
        HWND view = GetQuestView();
        SendMessage(view, WM_KEYDOWN, 'C', 0);
        SendMessage(view, WM_KEYDOWN, 'Q', 0);  // ignored while C holds the overview
        EXPECT_TRUE(overview.marker);
        EXPECT_TRUE(GfxFindChildModel(overview.marker, 1));  // still the robot's copy
        SendMessage(view, WM_KEYUP, 'Q', 0);
        EXPECT_EQ(IsOverviewShown(), 0);
        SendMessage(view, WM_KEYUP, 'C', 0);  // nothing left to end
        EXPECT_EQ(IsOverviewShown(), 0);
        ExpectPlace(ViewPlace(), 160, 116, 320, 200);
        EXPECT_EQ(Pose().position.y, before.position.y);
        // An overview still shown when the floor changes goes with the old view.
        firstCockpit = GetQuestFrame();
        SendMessage(view, WM_KEYDOWN, 'C', 0);
        ASSERT_EQ(IsOverviewShown(), 1);
        GoToFloor(3);
    });
    script.push_back(harness.Until(
        [&] { return GetQuestFrame() != firstCockpit && IsWindowVisible(GetQuestView()); }, 2000));
    Then([&] {
        EXPECT_EQ(floorHeader.floorNumber, 3);
        EXPECT_EQ(IsOverviewShown(), 0);
        EXPECT_FALSE(overview.marker);
        EXPECT_FALSE(overview.savedCameraMatrix);
        // The next C begins an overview at once.
        SendMessage(GetQuestView(), WM_KEYDOWN, 'C', 0);
        EXPECT_EQ(IsOverviewShown(), 1);
        SendMessage(GetQuestView(), WM_KEYUP, 'C', 0);
        EXPECT_EQ(IsOverviewShown(), 0);
    });
    Run();
}

// The way the model's front (+z) points in the world, flattened and made unit.
GfxVector FrontOf(GfxModel model) {
    const GfxMatrix world = GfxCreateMatrix();
    GfxGetModelWorldMatrix(model, world);
    const GfxVector front{0, 0, GFX_ONE}, origin{};
    GfxVector tip{}, base{};
    GfxTransformVector(&tip, &front, world);
    GfxTransformVector(&base, &origin, world);
    GfxDestroyMatrix(world);
    const double x = tip.x - base.x, z = tip.z - base.z, length = std::hypot(x, z);
    return {static_cast<GfxFixed>(x / length * FIXED), 0, static_cast<GfxFixed>(z / length * FIXED)};
}

// The overlay's spin turns the robot's model, which the C overview copies: the copy still faces
// the way the robot looks.
TEST_F(QuestViews, TheRobotOfTheCircleOverviewFacesTheWayTheRobotLooksAfterTheOverlaySpunIt) {
    StartQuest();
    Then([&] {
        harness.KeyDown(VK_TAB);
        harness.RunUntilIdle();
        for (int tick = 0; tick < 26; ++tick)
            SendMessage(TromStatusWindow(), WM_TIMER, STATUS_SPIN_TIMER, 0);
        harness.KeyUp(VK_TAB);
        harness.RunUntilIdle();
        EXPECT_NEAR(SpinDegrees(), 91.0, 0.1);
    });
    Wait(60);
    Then([&] {
        GfxVector look{};
        GfxGetCameraLookAt(robotRecord.camera, &look);
        const double flat = std::hypot(look.x, look.z);
        SendMessage(GetQuestView(), WM_KEYDOWN, 'C', 0);
        ASSERT_TRUE(overview.marker);
        const GfxVector front = FrontOf(overview.marker);
        EXPECT_NEAR(front.x / FIXED, look.x / flat, 0.01);
        EXPECT_NEAR(front.z / FIXED, look.z / flat, 0.01);
        SendMessage(GetQuestView(), WM_KEYUP, 'C', 0);
    });
    Run();
}

// The detail chosen in the options (the quest camera at the view's full size or half of it)
// outlasts the overviews, which render at full size: in the small view, and in the big view
// once the B key brings the small view back.
TEST_F(QuestViews, AnOverviewKeepsTheDetailThePlayerChose) {
    StartQuest();
    Then([&] {
        HWND view = GetQuestView();
        for (const int32_t key : {'C', 'Q'}) {
            for (const int32_t detail : {0, 1}) {
                SCOPED_TRACE(std::string(1, static_cast<char>(key)) + " detail " + std::to_string(detail));
                SetQuestViewFullSize(detail);
                SendMessage(view, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
                EXPECT_EQ(IsQuestViewFullSize(), 1);
                SendMessage(view, WM_KEYUP, static_cast<WPARAM>(key), 0);
                EXPECT_EQ(IsQuestViewFullSize(), detail);
                int32_t x = 0, y = 0, w = 0, h = 0;
                GfxGetCameraViewport(robotRecord.camera, &x, &y, &w, &h);
                EXPECT_EQ(w, detail ? 320 : 160);
                EXPECT_EQ(h, detail ? 200 : 100);
                // From the big view, and back to the small one.
                SendMessage(view, WM_KEYDOWN, 'B', 0);
                ASSERT_EQ(IsBigViewShown(), 1);
                SendMessage(view, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
                SendMessage(view, WM_KEYUP, static_cast<WPARAM>(key), 0);
                EXPECT_EQ(IsBigViewShown(), 1);
                EXPECT_EQ(IsQuestViewFullSize(), 0);  // the big view renders at half size
                SendMessage(view, WM_KEYDOWN, 'B', 0);
                ASSERT_EQ(IsBigViewShown(), 0);
                EXPECT_EQ(IsQuestViewFullSize(), detail);
            }
        }
    });
    Run();
}

}  // namespace
