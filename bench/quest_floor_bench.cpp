// The quest's floor on the sample data: loading floor 5 of level 0 and of level 2 (the largest
// floor of the data set; the floor read from the stage data file and built into the scene) and
// one quest frame of that whole floor, every room and door shown, rendered by the quest camera
// at 640 x 480 on the 16-bit display. The argument is the level.
//
// Run from anywhere: the data set is found through VELKOR_DATA_DIR, set at build time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/gdi/surface.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/quest_scene.h"
#include "quest/stage_data.h"
#include "shell/gfx/view_layer.h"

namespace {

constexpr int16_t BENCH_FLOOR = 5;

int level = 0;

// The stage data files of levels 0 to 2 are resource.008 to resource.010.
std::string StagePath() {
    char name[32];
    std::snprintf(name, sizeof name, "resource.%03d", 8 + level);
    return (std::filesystem::path(VELKOR_DATA_DIR) / "RESOURCE" / name).string();
}

// The world without its floor: the library, the scene with its kinds, the robot with its guns.
bool OpenWorld() {
    plat::InitDesktop(QUEST_CAMERA_WIDTH, QUEST_CAMERA_HEIGHT, 16);  // no display: only its depth counts
    std::filesystem::current_path(VELKOR_DATA_DIR);                  // where the settings file is
    if (!OpenGraphicsLibrary()) return false;
    return ReadGlobalTables(StagePath().c_str()) == 0 && ReadRobotRecord(StagePath().c_str(), 0) == 0 &&
           CreateQuestScene() == 0 && LoadQuestRobot() == 0;
}

void CloseWorld() {
    TearDownFloorScene();
    FreeFloor();
    UnloadQuestWorld();
}

bool LoadFloor() {
    if (ReadFloor(StagePath().c_str(), BENCH_FLOOR) != 0) return false;
    PlaceRobotAtStart();
    return BuildFloorScene() == 1;
}

void BM_FloorLoad(benchmark::State& state) {
    level = static_cast<int>(state.range(0));
    if (!OpenWorld()) {
        state.SkipWithError("the quest world does not load from the sample data");
        CloseWorld();
        return;
    }
    for (auto _ : state) {
        if (!LoadFloor()) {
            state.SkipWithError("floor 5 does not load");
            break;
        }
        state.PauseTiming();
        TearDownFloorScene();
        FreeFloor();
        state.ResumeTiming();
    }
    CloseWorld();
}
BENCHMARK(BM_FloorLoad)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_QuestFrame(benchmark::State& state) {
    level = static_cast<int>(state.range(0));
    if (!OpenWorld() || !LoadFloor()) {
        state.SkipWithError("floor 5 does not load from the sample data");
        CloseWorld();
        return;
    }
    for (int16_t r = 0; r < floorHeader.roomCount; ++r)
        ShowRoom(r);
    const GfxCamera camera = robotRecord.camera;
    GfxSetCameraViewport(camera, 0, 0, QUEST_CAMERA_WIDTH, QUEST_CAMERA_HEIGHT);
    GfxSetCameraOutputRect(camera, 0, 0, QUEST_CAMERA_WIDTH, QUEST_CAMERA_HEIGHT);
    auto frame = [&] {
        GfxBeginCameraUpdate(camera, nullptr);
        GfxClearCamera(camera);
        GfxRenderScene(globalTables.scene);
        GfxEndCameraUpdate(camera);
    };
    frame();  // scratch buffers grow once
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(GfxGetCameraImage(camera)->pixels[0]);
    }
    CloseWorld();
}
BENCHMARK(BM_QuestFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
