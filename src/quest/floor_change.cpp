#include "quest/floor_change.h"

#include <string>

#include "platform/window/window.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/stage_data.h"
#include "shell/shell_state.h"

using namespace plat;

int16_t GoToFloor(int16_t n) {
    // The path comes first: without the settings the running floor stays, rather than a black
    // window with nothing to do.
    std::string path;
    if (GetStageFilePath(static_cast<int16_t>(GetQuestLevel()), path) != 0) return -1;
    DestroyWindow(GetQuestFrame());
    HWND main = GetMainWindow();
    UpdateWindow(main);
    SetQuestStart(QUEST_START_NEW, -1, n, path.c_str());
    // A world that cannot be loaded after all shows its box and brings the main menu: the
    // floor's screen is gone all the same.
    CreateQuestFrame(reinterpret_cast<HINSTANCE>(GetWindowLong(main, GWL_HINSTANCE)), main);
    return 0;
}
