// velkor: the display comes up, then the game runs from its entry.
#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "shell/application.h"

int main() {
    plat::InitDesktopFromEnvironment();
    if (!plat::StartSdlDisplay("Zandrel")) return 1;
    const int status = WinMain(plat::GetProgramInstance(), nullptr, "", plat::SW_SHOWNORMAL);
    plat::StopSdlDisplay();
    return status;
}
