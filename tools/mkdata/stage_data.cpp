// The stage data files "resource.008", "resource.009" and "resource.010" (levels 0, 1, 2) in
// the RESOURCE folder, written with the game's own record and chunk writers.
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "data_tree.h"
#include "quest/floor_file.h"
#include "quest/record_chunks.h"
#include "quest/stage_data.h"
#include "shell/chunk_file.h"
#include "shell/game_random.h"
#include "stage_source.h"

namespace mkdata {

namespace {

constexpr int LEVEL_COUNT = 3;
constexpr int16_t FLOOR_CHUNKS = 9;
// The slot count given to the CHDR chunk: two, plus nine for each floor.
constexpr int16_t STAGE_FILE_SLOTS = 2 + FLOOR_COUNT * FLOOR_CHUNKS;

// The tables chunk, the robot records and floors 1..FLOOR_COUNT are written in that order, and
// writing stops at the first failure. fclose runs in every case through release(), and a failed
// close also fails the file.
bool WriteStageFile(const std::filesystem::path& path, const StageSource& stage) {
    UniqueFile file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = WriteChunk("CHDR", STAGE_FILE_SLOTS, 0, 0, nullptr, file.get()) == 0 &&
              WriteGlobalTablesChunk(stage.tables, file.get()) == 0 &&
              WriteRobotRecords(stage.robots, ROBOT_TYPE_COUNT, file.get()) == 0;
    for (int n = 1; ok && n <= FLOOR_COUNT; ++n)
        ok = WriteFloorChunks(stage.floors[n - 1], static_cast<int16_t>(n), file.get()) == 0;
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) std::fprintf(stderr, "mkdata: failed writing %s\n", path.c_str());
    return ok;
}

// Each floor's model from its map, into FLOORS. Levels may share a floor model only when their
// maps agree.
bool WriteFloorModels(const DataTree& tree, const StageSource& stage,
                      std::map<std::string, std::string>& written) {
    for (int n = 0; n < FLOOR_COUNT; ++n) {
        const std::string name = stage.floors[n].floorModelFile;
        const std::string script = FloorModelScript(stage.floors[n], stage.looks[n]);
        auto [it, added] = written.emplace(name, script);
        if (!added && it->second != script) {
            std::fprintf(stderr, "mkdata: floor model %s is named by two different floors\n", name.c_str());
            return false;
        }
        if (added && !WriteFileText(tree.floors() / name, script)) return false;
    }
    return true;
}

}  // namespace

void FreeStageSource(StageSource& stage) {
    for (FloorHeader& floor : stage.floors)
        FreeFloorRecords(floor);
}

bool WriteStageData(const DataTree& tree) {
    // Seeded before any level is read, so the stinger headings drawn by GameRand depend only on
    // the order of the source lines.
    GameSrand(1);  // the same data on every run
    if (!WriteFloorTextures(tree.floors())) return false;
    std::map<std::string, std::string> models;
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        // The floors' records are freed after each level whether the read and the writes succeeded
        // or not.
        auto stage = std::make_unique<StageSource>();
        char name[32];
        // STAGE_FILE_FIRST + level supplies the last two digits: 8 gives "resource.008".
        std::snprintf(name, sizeof name, "resource.0%02d", STAGE_FILE_FIRST + level);
        const bool ok = ReadStageSource(level, *stage) && WriteStageFile(tree.resource() / name, *stage) &&
                        WriteFloorModels(tree, *stage, models);
        FreeStageSource(*stage);
        if (!ok) return false;
    }
    return true;
}

}  // namespace mkdata
