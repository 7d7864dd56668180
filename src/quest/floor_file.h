// The current floor as the program holds it, and its chunks in stage data files and saves.
// Floor n's chunks are tagged from "F%d", "M%d", "R%d", "D%d", "E%d", "2%d", "FL%d", "O%d" and
// "3%d" with n; a save always stores its floor as floor 1, the real number staying in the
// header's floorNumber.
#pragma once

#include <cstdint>
#include <cstdio>

#include "quest/floor_records.h"
#include "quest/quest_records.h"

extern FloorHeader floorHeader;

// Reads floor n of the file into floorHeader with its map, arrays and lists. The floor is read
// into a separate record and checked (CheckFloor) before it replaces floorHeader, which is left
// as it was on failure. 0, or -1 when the file cannot be opened, a chunk is missing or shorter
// than its count, or the floor is not sound.
int16_t ReadFloor(const char* path, int16_t n);
// Writes floorHeader as floor 1: "F", "R", "D", "E", "2", "FL", "O", "3", "M", in this order;
// arrays with no element give empty chunks, empty lists no chunk. The header keeps the quest's
// frame count as it stands. 0, or -1 at the first failure.
int16_t WriteFloor(std::FILE* file);
// Frees the map, the arrays and both lists with their records, and sets their counts to 0, so
// that nothing walks an array that is gone; the other header fields stay.
void FreeFloor();

// The same for any floor record (the data builder and the tests use these).
int16_t ReadFloorChunks(std::FILE* file, int16_t n, FloorHeader& floor);
int16_t WriteFloorChunks(const FloorHeader& floor, int16_t n, std::FILE* file);
void FreeFloorRecords(FloorHeader& floor);

// Why the floor is not sound, or null when it is: sizes and counts within their tables, every
// index in the header, the map and the records inside its table, the start cell and current
// room in range, walls all round the map, the boss, the flames and the stingers over the map,
// the boss's and the stingers' cells inside the border, the ghosts and the boss's step toward
// the robot within the floor's reach, the boss's waits within their range, the water's level and
// way and the ceiling's steps and way within theirs, and each stinger's heading a number.
const char* CheckFloor(const FloorHeader& floor);

// Why a robot loaded from a save cannot stand on the floor, or null when it can: its cell and
// its place must lie in the map, the cell byte it keeps must name a room, a door or a wall, and
// the point its sight picked last must lie within the floor's reach. (A new quest places the
// robot on the start cell instead.)
const char* CheckRobotOnFloor(const RobotRecord& robot, const FloorHeader& floor);

// The place with each part brought within the floor's reach (FLOOR_REACH): where play carries
// something farther off (a ghost thrown back from the robot, the point a missed pick gives), it
// stops at the reach, so that its next save loads.
GfxVector KeepWithinFloorReach(const GfxVector& p);

// The map cell (x, z), or null outside the map.
MapCell* GetMapCell(FloorHeader& floor, int x, int z);
