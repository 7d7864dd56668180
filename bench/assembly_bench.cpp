// The workshop's assembly view on the largest robot (the Titan) with every part fitted but its
// torso, which is held beside its slot, close to its neighbours: one tested sub-step of a drag
// (a move of the held part with its snap and collision tests, against every filled slot), and
// one rendered frame of the view at 640 x 480 with its backdrop. A drag event makes a handful of
// sub-steps and a frame, all within one display frame (16 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "shell/gfx/view_layer.h"
#include "shell/install_settings.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"
#include "shell/tracked_heap.h"
#include "workshop/assembly_fitting.h"
#include "workshop/assembly_scene.h"
#include "workshop/assembly_window.h"
#include "workshop/parts_database.h"

namespace {

constexpr int16_t TITAN = 2;
constexpr int16_t TORSO_SLOT = 9;

plat::LRESULT FrameProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}

void Register(const char* name, plat::WNDPROC proc, uint32_t style) {
    plat::WNDCLASS wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = plat::GetProgramInstance();
    wc.lpszClassName = name;
    plat::RegisterClass(&wc);
}

// The view of the given client size, the Titan built but for its torso, the torso held 0.03
// to the right of its slot: too far to snap, its box against the shoulders'.
class Workshop {
  public:
    Workshop(int32_t width, int32_t height) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::UseVirtualClock(true);
        plat::InitDesktop(640, 480, 16);
        plat::StartSdlDisplay("velkor bench");
        plat::SetCurrentFolder(VELKOR_BENCH_DATA);
        InitTrackedHeap();
        std::string folder;
        GetResourcePath(folder);
        GetShellSlots().archiveFile = plat::_lopen((folder + "\\resource.000").c_str(), plat::OF_READ);
        ReadArchiveIndex(GetShellSlots().archiveFile);
        SetRobotIndex(TITAN);
        OpenGraphicsLibrary();
        Register("BenchFrame", FrameProc, 0);
        Register("AssWindow", AssWindowProc, plat::CS_OWNDC | plat::CS_DBLCLKS);
        frame_ = plat::CreateWindowEx(0, "BenchFrame", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 640, 480,
                                      nullptr, 0, plat::GetProgramInstance(), nullptr);
        view_ = plat::CreateWindowEx(0, "AssWindow", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, width,
                                     height, frame_, 0, plat::GetProgramInstance(), nullptr);
        for (int16_t tag = 2; tag <= GetPartSlotCount(); ++tag)
            if (tag != TORSO_SLOT) PlaceNextPart(1, tag);
        HoldLoosePart(1, GetSlotPartType(TORSO_SLOT));
        GfxVector low, high;
        GfxGetModelBounds(GfxFindChildModel(GetRobotModel(), TORSO_SLOT), &low, &high);
        const GfxMatrix place = GetScratchMatrixA();
        GfxTranslateMatrix(place, (low.x + high.x) / 2 + GfxRealToFixed(0.03), (low.y + high.y) / 2,
                           (low.z + high.z) / 2, GFX_REPLACE);
        GfxTransformModel(assemblyView.looseModel, place, GFX_REPLACE);
    }
    ~Workshop() {
        plat::DestroyWindow(frame_);
        CloseGraphicsLibrary();
        CloseTrackedHeap();
        plat::StopSdlDisplay();
    }
    bool Ready() const { return IsViewReady(VIEW_ASSEMBLY) == 1 && assemblyView.holding == 1; }

  private:
    plat::HWND frame_ = nullptr;
    plat::HWND view_ = nullptr;
};

// Back and forth by 0.01 along x: each step is tested against every filled slot.
void BM_DragSubStep(benchmark::State& state) {
    Workshop workshop(325, 391);
    if (!workshop.Ready()) {
        state.SkipWithError("the assembly view could not be built");
        return;
    }
    GfxFixed step = GfxRealToFixed(0.01);
    int64_t blocked = 0;
    for (auto _ : state) {
        if (MoveSelection(step, 0, 0) == FIT_BLOCKED) ++blocked;
        step = -step;
    }
    state.counters["blocked"] = static_cast<double>(blocked) / static_cast<double>(state.iterations());
    state.SetLabel("Titan, torso held by the shoulders");
}
BENCHMARK(BM_DragSubStep)->Unit(benchmark::kMicrosecond);

void BM_AssemblyFrame(benchmark::State& state) {
    Workshop workshop(640, 480);
    if (!workshop.Ready()) {
        state.SkipWithError("the assembly view could not be built");
        return;
    }
    RenderView(VIEW_ASSEMBLY);  // the first frame sizes the buffers
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderView(VIEW_ASSEMBLY));
    state.SetLabel("640 x 480, 16 bits, backdrop, Titan");
}
BENCHMARK(BM_AssemblyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
