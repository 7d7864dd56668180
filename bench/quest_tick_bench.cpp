// One quest tick with its rendered frame, in the big view (a 640 x 480 window, the camera at
// half size shown doubled), on each floor of level 2 with the robot turning on its start cell
// and every enemy of the floor active (the boss awake, stingers and ghosts in play). The goal is
// 2 ms a tick on one core; the tick comes every 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "shell/gfx/view_layer.h"

using namespace plat;

namespace {

LRESULT BenchWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void BM_QuestTickBigView(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InitDesktop(640, 480, 16);
    SetCurrentFolder(VELKOR_BENCH_DATA);
    WNDCLASS wc{};
    wc.lpfnWndProc = BenchWindowProc;
    wc.lpszClassName = "QuestBench";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, "QuestBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, 0,
                                nullptr, nullptr);
    HWND view = CreateWindowEx(0, "QuestBench", "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, frame, 0, nullptr,
                               nullptr);
    cockpit.cockpitWindow = frame;
    cockpit.questViewWindow = view;
    questView.cockpitWindow = frame;
    GetView(VIEW_QUEST).window = view;
    const std::string path = std::string(VELKOR_BENCH_DATA) + "/RESOURCE/resource.010";
    const int16_t floor = static_cast<int16_t>(state.range(0));
    SetQuestStart(QUEST_START_NEW, 0, floor, path.c_str());
    if (ReadRobotRecord(path.c_str(), 0) != 0 || !LoadQuestWorld()) {
        state.SkipWithError(("cannot load the quest from " + path).c_str());
        return;
    }
    questView.fullSize = 0;
    ResizeQuestView(640, 480);
    robotRecord.battery = 30000;
    questView.moveMode = MOVE_WALK;
    questView.turnRate = 1.0f;
    questView.running = 1;
    // Every enemy in play from the first tick: the boss wakes as if its room had come into view.
    floorHeader.boss.awake = 1;
    char label[96];
    std::snprintf(label, sizeof label, "floor %d: boss, %d stingers, %d ghosts, %d flames", floor,
                  floorHeader.stingerCount, floorHeader.ghostCount, floorHeader.flameCount);
    state.SetLabel(label);
    MSG m{};
    for (auto _ : state) {
        TickQuestFrame();
        // What the tick posts (panel phase, battery) goes to the frame, as in play.
        for (int i = 0; i < 16 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessage(&m);
    }
    UnloadQuestWorld();
    DestroyWindow(frame);
}
BENCHMARK(BM_QuestTickBigView)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
