// The files of the game's data that the quest world's load opens by the names its records hold:
// the kinds' models and pictures in the global tables, the robot's model and its guns' pictures,
// the floor's model, the boss's pictures and the floor's animated textures. A saved game brings
// these records from a file, so a load checks them before it gives up the screen it replaces.
#pragma once

#include <cstdint>

#include "quest/floor_records.h"
#include "quest/quest_records.h"

// Pick-up codes whose pictures the world's load reads, in the order it reads them. The others
// are never shown as sprites: 11 is no pick-up, 21 to 73 are the robot's parts, shown as copies
// of the parts themselves.
constexpr int16_t LOADED_PICKUP_CODES[] = {0,  1,  2,  3,  4,  5,  6,  7, 8,  12, 13,
                                           14, 15, 16, 17, 18, 19, 20, 9, 10, 74};
constexpr int16_t FIRST_PART_PICKUP_CODE = 21;
constexpr int16_t LAST_PART_PICKUP_CODE = 71;
constexpr int16_t PART_TAG_OFFSET = 2;  // robot part i is the robot model's child tagged i + 2

// Why the world's load would fail on a file that the records name, or null when it would not:
// each name must be a bare file name (printable, no folder in it) of a readable regular file in
// the textures or the floors folder, and that file must read as the load reads it: a model as a
// model, a picture as an image with its mask ("<name>m.bmp", an image of the same size) beside
// it. The floor's rooms and doors must be parts of the floor's model (each by a tag of its own),
// and each pick-up on the floor one whose picture is read, or a part of the robot's model. The
// files are read in a library of the check's own, whatever the program's library holds. The
// reason never quotes a name, which may be any bytes.
const char* CheckQuestWorldFiles(const GlobalTables& tables, const RobotRecord& robot,
                                 const FloorHeader& floor);
