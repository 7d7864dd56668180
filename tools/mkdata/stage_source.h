// The readable sources of the stage data files, in tools/mkdata/stages:
//   globals.txt           the kind tables, the same in every level
//   robots.txt            the three robot records, the same in every level
//   floor1.txt..floor5.txt  the five floors; level<N>/floor<M>.txt, when present, replaces
//                         floor M in level N (levels 0, 1 and 2)
// Each file's head describes its lines. The records are built here and written by the game's
// own record writers.
#pragma once

#include <filesystem>

#include "quest/floor_records.h"
#include "quest/quest_records.h"

namespace mkdata {

// The tags by which the floor records name the floor model's children: the floor models that
// mkdata writes must carry them.
constexpr int ROOM_TAG_BASE = 100;        // room r: 100 + r
constexpr int DOOR_PANEL_TAG_BASE = 300;  // door d's moving panel: 300 + d
constexpr int DOOR_FRAME_TAG_BASE = 500;  // door d's frame: 500 + d

struct StageSource {
    GlobalTables tables;
    RobotRecord robots[ROBOT_TYPE_COUNT];
    FloorHeader floors[FLOOR_COUNT];
};

// The folder of the stage sources.
std::filesystem::path StageSourceDir();

bool ReadGlobalsSource(const std::filesystem::path& path, GlobalTables& tables);
bool ReadRobotsSource(const std::filesystem::path& path, RobotRecord (&robots)[ROBOT_TYPE_COUNT]);
// Builds floor n from its source: the map, its rooms and doors, and the records placed on it.
// Part pick-ups must name parts that every robot has (fewer than partCount).
bool ReadFloorSource(const std::filesystem::path& path, int n, int partCount, FloorHeader& floor);

// Reads everything for one level (0..2).
bool ReadStageSource(int level, StageSource& stage);
void FreeStageSource(StageSource& stage);

}  // namespace mkdata
