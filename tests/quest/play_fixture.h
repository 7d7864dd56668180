// The quest world of world_fixture.h loaded as the quest view loads it, with a window standing
// in for the cockpit that records what the quest sends it (posted messages stay in its queue for
// the test to take), a quest view window of the full size for the picks at the centre, and the
// effects played logged.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "play_stubs.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_hazards.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/weapons.h"
#include "quest/world_fixture.h"
#include "shell/gfx/view_layer.h"
#include "support/platform_harness.h"

namespace play_fixture {

struct Message {
    uint32_t msg;
    plat::WPARAM w;
    plat::LPARAM l;
    friend bool operator==(const Message&, const Message&) = default;
};

inline std::ostream& operator<<(std::ostream& o, const Message& m) {
    return o << "{" << m.msg << ", " << m.w << ", " << m.l << "}";
}

inline std::vector<Message> sent;

inline plat::LRESULT CockpitRecorderProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM w, plat::LPARAM l) {
    if (msg >= 300 && msg < 2000) {
        sent.push_back({msg, w, l});
        return 0;
    }
    return plat::DefWindowProc(hwnd, msg, w, l);
}

struct PlayWorld : ::testing::Test {
    testing_support::PlatformHarness harness;
    world_fixture::WorldFiles files;
    plat::HWND cockpitWindow = nullptr;
    plat::HWND viewWindow = nullptr;

    void SetUp() override {
        plat::WNDCLASS wc{};
        wc.lpfnWndProc = CockpitRecorderProc;
        wc.lpszClassName = "PlayTestCockpit";
        plat::RegisterClass(&wc);
        cockpitWindow = plat::CreateWindowEx(0, "PlayTestCockpit", "", plat::WS_POPUP, 0, 0, 640, 480,
                                             nullptr, 0, nullptr, nullptr);
        viewWindow = plat::CreateWindowEx(0, "PlayTestCockpit", "", plat::WS_POPUP, 160, 116,
                                          QUEST_VIEW_WIDTH, QUEST_VIEW_HEIGHT, nullptr, 0, nullptr, nullptr);
        cockpit.questViewWindow = viewWindow;
        robotRecord = {};
        globalTables = {};
        ResetGunSway();
        ResetFloorHazardState();
        play_stubs::effectsPlayed.clear();
        play_stubs::effectPlaying = 0;
        play_stubs::questLevel = 0;
        SetQuestStart(QUEST_START_NEW, 0, 1, files.StagePath().c_str());
        ASSERT_EQ(ReadRobotRecord(files.StagePath().c_str(), 0), 0);
    }
    void TearDown() override {
        UnloadQuestWorld();
        robotRecord = {};
        globalTables = {};
        ResetQuestViewState();
        ResetCockpitState();
        plat::DestroyWindow(viewWindow);
        plat::DestroyWindow(cockpitWindow);
    }

    // Loads the world with floor f (the fixture's floor when f is null).
    void Load(FloorHeader* f = nullptr) {
        if (f) files.WriteFloor(*f);
        ASSERT_EQ(LoadQuestWorld(), 1);
        questView.cockpitWindow = cockpitWindow;
        sent.clear();
        play_stubs::effectsPlayed.clear();
    }

    // The posted messages waiting for the cockpit, taken from its queue.
    std::vector<Message> Posted() const {
        std::vector<Message> posted;
        plat::MSG m{};
        while (plat::PeekMessage(&m, cockpitWindow, 0, 0, plat::PM_REMOVE))
            if (m.message >= 300 && m.message < 2000) posted.push_back({m.message, m.wParam, m.lParam});
        return posted;
    }

    // The robot's eye at the centre of cell (x, z), looking along (lookX, 0, lookZ); the robot's
    // cell mark follows.
    static void Stand(double x, double z, GfxFixed lookX, GfxFixed lookZ) {
        const GfxVector p = grid_fixture::CellCentre(x, z);
        int16_t blocked = 0;
        CheckRobotStep(p, &blocked);
        robotRecord.position = p;
        GfxSetCameraPosition(robotRecord.camera, &robotRecord.position);
        GfxSetCameraLookAt(robotRecord.camera, lookX, 0, lookZ);
        UpdateVisibleRooms();
    }

    static std::vector<std::string> Effects() { return play_stubs::effectsPlayed; }
};

}  // namespace play_fixture
