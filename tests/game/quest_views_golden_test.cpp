// Golden screens of the quest's other views on the small fixture floor (three rooms, two doors),
// so that they stand whatever the sample floors become: the C overview with the copy of the
// robot, the Q map from above with the arrow, and the status overlay with the robot turned and
// its lost legs in the missing-part look. The
// views draw into a plain cockpit-sized window; nothing else of the program runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gfx3d/gfx3d.h"
#include "overview_map.h"
#include "platform/gdi/gdi_object.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/overview.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/status_overlay.h"
#include "quest/world_fixture.h"
#include "screen_golden.h"
#include "shell/gfx/view_layer.h"
#include "support/platform_harness.h"

using namespace plat;

namespace {

// The view's stand-in: it sizes the quest camera as the quest view does.
LRESULT FixtureViewProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE)
        ResizeQuestView(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A box's eight corners and six sides, in the clump that the surface statements before it begin.
std::string Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "  Vertex %g %g %g\n  Vertex %g %g %g\n  Vertex %g %g %g\n  Vertex %g %g %g\n"
                  "  Vertex %g %g %g\n  Vertex %g %g %g\n  Vertex %g %g %g\n  Vertex %g %g %g\n"
                  "  Quad 1 2 3 4\n  Quad 5 6 7 8\n  Quad 1 2 6 5\n  Quad 4 3 7 8\n  Quad 1 4 8 5\n"
                  "  Quad 2 3 7 6\n",
                  x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1,
                  z1);
    return text;
}

// A robot of a man's size: its frame (tag 1, red, never seen in these views), a body, a head and
// legs (tags 2 to 4).
std::string LargeRobot() {
    using world_fixture::Clump;
    const std::string surface = "  Surface 0.6 0.4 0\n";
    return Clump(0, Clump(1, "  Color 1 0 0\n" + surface + Box(-0.9, -1, -0.1, 0.9, -0.9, 0.1)) +
                        Clump(2, "  Color 0.9 0.7 0.2\n" + surface + Box(-0.5, -0.3, -0.3, 0.5, 0.6, 0.3)) +
                        Clump(3, "  Color 0.7 0.7 0.8\n" + surface + Box(-0.25, 0.6, -0.25, 0.25, 1, 0.25)) +
                        Clump(4, "  Color 0.3 0.4 0.9\n" + surface + Box(-0.4, -1, -0.2, 0.4, -0.3, 0.2)));
}

void Register(const char* name, WNDPROC proc, int32_t brush) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hbrBackground = brush < 0 ? nullptr : static_cast<HBRUSH>(GetStockObject(brush));
    RegisterClass(&wc);
}

struct ViewsOnFixtureFloor : ::testing::Test {
    testing_support::PlatformHarness harness;
    world_fixture::WorldFiles files;
    HWND frame = nullptr;

    void SetUp() override {
        Register("FixtureCockpit", DefWindowProc, BLACK_BRUSH);
        Register("FixtureView", FixtureViewProc, -1);
        Register("DefectsWindow", DefectsWindowProc, -1);
        Register("TromStatus", TromStatusProc, WHITE_BRUSH);
        robotRecord = {};
        globalTables = {};
        frame = CreateWindowEx(0, "FixtureCockpit", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, 0,
                               nullptr, nullptr);
        cockpit.cockpitWindow = frame;
        GetView(VIEW_QUEST).window = CreateWindowEx(0, "FixtureView", "", WS_CHILD | WS_VISIBLE, 160, 116,
                                                    320, 200, frame, 0, nullptr, nullptr);
        files.WriteModel("TEXTURES/robot.rwx", LargeRobot());
        // The map's marker: a flat arrow pointing along +z, unlit, as in the sample data.
        files.WriteModel("TEXTURES/arrow.rwx",
                         world_fixture::Clump(0,
                                              "  Color 1 0.85 0\n  LightSampling None\n"
                                              "  Vertex 0 0 0.6\n  Vertex 0.4 0 -0.4\n  Vertex 0 0 -0.15\n"
                                              "  Vertex -0.4 0 -0.4\n  Triangle 1 2 3\n  Triangle 1 3 4\n"));
        SetQuestStart(QUEST_START_NEW, 0, 1, files.StagePath().c_str());
        ASSERT_EQ(ReadRobotRecord(files.StagePath().c_str(), 0), 0);
        robotRecord.partPresent[2] = 0;  // the legs are lost: the missing-part look
        ASSERT_EQ(LoadQuestWorld(), 1);
        SetQuestViewFullSize(0);
        ASSERT_EQ(CreateStatusOverlay(), 1);
        // Rooms a and b seen; room c not yet.
        floorHeader.rooms[0].visited = 1;
        floorHeader.rooms[1].visited = 1;
        floorHeader.rooms[2].visited = 0;
        // Facing east, towards the door into room b.
        GfxSetCameraLookAt(robotRecord.camera, GFX_ONE, 0, 0);
        // The sprites' colours come from the fixture's texture list, which other tests extend:
        // the screens show the rooms, the doors and the robot only.
        for (int i = 0; i < floorHeader.pickupCount; ++i) {
            if (const auto* p = static_cast<PickupRecord*>(GetPointerAt(&floorHeader.pickups, i)))
                GfxSetModelState(p->model, GFX_HIDDEN);
        }
        for (const FlameRecord& flame : floorHeader.flames)
            GfxSetModelState(flame.sprite, GFX_HIDDEN);
        GfxSetModelState(floorHeader.boss.sprite, GFX_HIDDEN);
        harness.RunUntilIdle();
    }
    void TearDown() override {
        DiscardOverview();
        DestroyStatusOverlay();
        UnloadQuestWorld();
        DestroyWindow(frame);
        GetView(VIEW_QUEST).window = nullptr;
        ResetOverviewState();
        ResetStatusOverlayState();
        ResetQuestViewState();
        ResetCockpitState();
        robotRecord = {};
        globalTables = {};
    }
    void ExpectGolden(const char* name) {
        EXPECT_EQ(testing_support::CompareScreenWithGolden(harness, name), "");
    }
};

TEST_F(ViewsOnFixtureFloor, TheCircleOverviewShowsTheVisitedRoomsAndTheRobot) {
    BeginOverview(OVERVIEW_KEY_CIRCLE);
    RenderOverview();
    ExpectGolden("fixture_overview_c");
    EndOverview();
}

TEST_F(ViewsOnFixtureFloor, TheMapOverviewShowsTheVisitedRoomsFromAboveWithTheArrow) {
    BeginOverview(OVERVIEW_KEY_MAP);
    ASSERT_TRUE(overview.marker);
    RenderOverview();
    overview_map::ExpectVisitedRoomsOnMap(harness, harness.Pixel(0, 0));
    ExpectGolden("fixture_overview_q");
    EndOverview();
}

TEST_F(ViewsOnFixtureFloor, TheStatusOverlayShowsTheRobotTurnedOnBlack) {
    ShowStatusOverlay(1);
    ASSERT_EQ(statusOverlay.statusBuilt, 1);
    harness.RunUntilIdle();
    for (int tick = 0; tick < 12; ++tick)
        SpinStatusRobot();
    ExpectGolden("fixture_status_overlay");
    ShowStatusOverlay(0);
}

}  // namespace
