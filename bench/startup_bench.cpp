// Start-up: from the display coming up to the main menu drawn, the logo movies skipped by a key
// as a player would, on the sample data (build/data of the same build tree) and SDL's dummy
// driver. The program's loop runs on the virtual clock, so that the time measured is the work
// of starting and never a wait of its timers: each time the loop would wait, the menu is looked
// for; a movie screen in the way gets the key. A build without the menu yet stops at the first
// screen drawn (the label says which).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "shell/application.h"
#include "shell/shell_state.h"

namespace {

// Idle moments on a screen that is not the menu before it counts as the first screen.
constexpr int FIRST_SCREEN_PATIENCE = 50;

void BM_StartUpToTheMainMenu(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::SetCurrentFolder(VELKOR_DATA_DIR);
    std::string reached;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        plat::UseVirtualClock(true);
        plat::ResetWindowManager();
        plat::InitDesktop(640, 480, 16);
        if (!plat::StartSdlDisplay("velkor bench")) {
            state.SkipWithError("no SDL display");
            return;
        }
        double seconds = 0, firstScreen = 0;
        int idle = 0;
        plat::SetIdleHook([&] {
            if (seconds > 0) {
                plat::AdvanceVirtualClock(10000);
                return;
            }
            const double now =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (firstScreen == 0) firstScreen = now;
            plat::HWND menu = plat::FindWindow("MainDlg", nullptr);
            if (menu) {
                seconds = now;
                reached = "main menu";
                QuitProgram(menu);
                return;
            }
            if (++idle > FIRST_SCREEN_PATIENCE) {
                seconds = firstScreen;
                reached = "first screen (no menu in this build)";
                QuitProgram(GetMainWindow());
                return;
            }
            // A movie in the way: the key that skips it.
            plat::PushInput(plat::InputEvent{plat::InputKind::KeyDown, plat::VK_ESCAPE});
            plat::PushInput(plat::InputEvent{plat::InputKind::KeyUp, plat::VK_ESCAPE});
        });
        const int status = WinMain(plat::GetProgramInstance(), nullptr, "", plat::SW_SHOWNORMAL);
        if (seconds == 0 && firstScreen > 0) {
            // The first screen ended the program at the key (a build without the menu).
            seconds = firstScreen;
            reached = "first screen (no menu in this build)";
        }
        if (status != 0 || seconds == 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.SetIterationTime(seconds);
        plat::ResetWindowManager();
        plat::StopSdlDisplay();
        ResetShellState();
        plat::UseVirtualClock(false);
    }
    state.SetLabel(reached);
}
BENCHMARK(BM_StartUpToTheMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
