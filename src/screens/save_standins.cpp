#include "screens/save_standins.h"

#include "shell/shell_state.h"

#define VELKOR_STANDIN __attribute__((weak))

using namespace plat;

namespace {

int32_t standinQuestLevel = 0;

// The cockpit stands in as an empty window of its class, so that a load has a screen to
// replace and leaves one behind.
HWND CreateScreen(const char* className, int16_t mode, HINSTANCE instance, HWND owner) {
    HWND screen = CreateWindow(className, "Zandrel", WS_POPUP | WS_VISIBLE, 0, 0, DESIGN_WIDTH, DESIGN_HEIGHT,
                               owner, 0, instance, nullptr);
    if (screen) SetScreenMode(mode);
    return screen;
}

}  // namespace

VELKOR_STANDIN void CreateQuestFrame(HINSTANCE instance, HWND parent) {
    CreateScreen("DemoWnd", SCREEN_QUEST, instance, parent);
}

VELKOR_STANDIN HWND GetQuestFrame() {
    return FindWindow("DemoWnd", nullptr);
}

VELKOR_STANDIN void RefreshQuestStatus() {}

VELKOR_STANDIN int32_t GetQuestLevel() {
    return standinQuestLevel;
}

VELKOR_STANDIN void SetQuestLevel(int32_t level) {
    standinQuestLevel = level;
}

VELKOR_STANDIN HWND GetMainDlg() {
    return FindWindow("MainDlg", nullptr);
}
