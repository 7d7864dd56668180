// The readable sources of the stage data files, in tools/mkdata/stages:
//   globals.txt           the kind tables, the same in every level
//   robots.txt            the three robot records, the same in every level
//   floor1.txt..floor5.txt  the five floors; level<N>/floor<M>.txt, when present, replaces
//                         floor M in level N (levels 0, 1 and 2)
// Each file's head describes its lines. The records are built here and written by the game's
// own record writers.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "quest/floor_records.h"
#include "quest/quest_records.h"
#include "texture_colours.h"

namespace mkdata {

// The tags by which the floor records name the floor model's children: the floor models that
// mkdata writes must carry them.
constexpr int ROOM_TAG_BASE = 100;        // room r: 100 + r
constexpr int DOOR_PANEL_TAG_BASE = 300;  // door d's moving panel: 300 + d
constexpr int DOOR_FRAME_TAG_BASE = 500;  // door d's frame: 500 + d

// The room and door heights of the floor models: a door's panel rises 1.8 (10 steps of 0.18)
// when it opens, into the wall above the doorway.
constexpr double ROOM_HEIGHT = 2.0;
constexpr double DOOR_HEIGHT = 1.8;

// A texture animation's picture on a wall of the floor model.
struct WallPicture {
    std::string texture;
    int x = 0;  // the room cell in front of the wall
    int z = 0;
};

// What the floor model is built from, beyond the records: the map as drawn (before the boss and
// the stingers take their cells) and the look of the floor.
struct FloorLook {
    int theme = 1;                   // the textures of walls, floor and ceiling: 1..5
    std::vector<uint8_t> occupancy;  // per map cell, row by row: room, 128 + door, or 255 a wall
    std::vector<WallPicture> pictures;
    std::vector<std::pair<int, int>> liftPads;  // the next-floor cells (x, z), drawn as the lift
};

struct StageSource {
    GlobalTables tables;
    RobotRecord robots[ROBOT_TYPE_COUNT];
    FloorHeader floors[FLOOR_COUNT];
    FloorLook looks[FLOOR_COUNT];
};

// The folder of the stage sources.
std::filesystem::path StageSourceDir();

bool ReadGlobalsSource(const std::filesystem::path& path, GlobalTables& tables);
bool ReadRobotsSource(const std::filesystem::path& path, RobotRecord (&robots)[ROBOT_TYPE_COUNT]);
// Builds floor n from its source: the map, its rooms and doors, and the records placed on it.
// Part pick-ups must name parts that every robot has (fewer than partCount).
bool ReadFloorSource(const std::filesystem::path& path, int n, int partCount, FloorHeader& floor,
                     FloorLook& look);

// The floor model of a floor, as a model script (floor_models.cpp): room r the child tagged
// 100 + r, door d's panel 300 + d and frame 500 + d.
std::string FloorModelScript(const FloorHeader& floor, const FloorLook& look);
// The textures that floor models name (floor_textures.cpp), into the FLOORS folder.
bool WriteFloorTextures(const std::filesystem::path& folder);

// Reads everything for one level (0..2).
bool ReadStageSource(int level, StageSource& stage);
void FreeStageSource(StageSource& stage);

}  // namespace mkdata
