// velkor: the display comes up, then the game runs from its entry.
#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "platform/system/write_signals.h"
#include "shell/application.h"

int main() {
    // First: the display's libraries may write before the game's first line does.
    plat::IgnoreWriteFailureSignals();
    plat::InitDesktopFromEnvironment();
    if (!plat::StartSdlDisplay("Zandrel")) return 1;
    const int status = WinMain(plat::GetProgramInstance(), nullptr, "", plat::SW_SHOWNORMAL);
    plat::StopSdlDisplay();
    return status;
}
