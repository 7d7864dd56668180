// What a whole-program run of the quest leaves behind, undone between tests, and the fixture
// that runs the program on the sample data with a script.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "shell/application.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

inline void ResetAfterQuestRun(const std::string& folder) {
    plat::SetCurrentFolder(folder.c_str());
    ResetShellState();
    ResetCockpitState();
    ResetQuestViewState();
    ResetQuestLevel();
}

// The harness's script runs inside the program; its last step sets finished and quits.
struct QuestProgram : ::testing::Test {
    testing_support::PlatformHarness harness;
    bool finished = false;
    std::string savedFolder = plat::GetCurrentFolder();

    void TearDown() override { ResetAfterQuestRun(savedFolder); }

    int Run() {
        EXPECT_TRUE(plat::SetCurrentFolder(testing_support::TestDataDir().c_str()));
        return WinMain(plat::GetProgramInstance(), nullptr, "", plat::SW_SHOWNORMAL);
    }

    // A click in the middle of one of the cockpit's controls.
    void ClickControl(int32_t id) {
        plat::RECT r{};
        plat::GetWindowRect(plat::GetDlgItem(GetQuestFrame(), id), &r);
        harness.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};
