// What a whole-program run of the quest leaves behind, undone between tests.
#pragma once

#include <string>

#include "platform/system/files.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "shell/shell_state.h"

inline void ResetAfterQuestRun(const std::string& folder) {
    plat::SetCurrentFolder(folder.c_str());
    ResetShellState();
    ResetCockpitState();
    ResetQuestViewState();
    ResetQuestLevel();
}
