// The files of the game's data that the quest world's load must read: a few fixed ones, and those
// named by its records (the kinds' models and pictures in the global tables, the robot's model
// and its guns' pictures, the floor's model, the boss's pictures and the floor's animated
// textures). A saved game brings these records from a file, so a load checks them before it
// gives up the screen it replaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The files that every quest world reads, whatever its records name: the overlay plane of the
// screen effects, the gun holder, and the darkness trap's two flash pictures.
constexpr const char* OVERLAY_PLANE_MODEL = "p2d.rwx";
constexpr const char* GUN_HOLDER_MODEL = "gun.rwx";
constexpr const char* TRAP_FLASH_PICTURES[] = {"whitch1", "whitch2"};

// How the world's load reads a file of its list.
enum class WorldFileKind : uint8_t {
    MODEL,           // a model, with the pictures it names
    MASKED_PICTURE,  // "<name>.bmp" with its mask "<name>m.bmp", an image of the same size
    NAMED_TEXTURE,   // an animated texture: one of the name read already, else "<name>.bmp"
};

// One file that the world's load must read, or fail: its name as the record holds it (a field of
// `size` bytes, or a fixed name with its end), how it is read, and what the check says when it
// does not read.
struct WorldFile {
    WorldFileKind kind;
    const char* name;
    size_t size;
    const char* what;
};

// The files that a quest world of these records must read, in the order its load reads them:
// the kinds' pictures and models, the overlay plane, the robot's model, its guns' pictures and
// the gun holder, the floor's model, the boss's pictures, the trap's flashes and the animated
// textures. (The shots' models and the water's surface are read too, but a world goes on
// without them.) The world's load reads its files through its own code and takes only the fixed
// names and the pick-up codes from here, so a test keeps this list equal to what the load opens.
std::vector<WorldFile> ListQuestWorldFiles(const GlobalTables& tables, const RobotRecord& robot,
                                           const FloorHeader& floor);

// Why the world's load would fail on a file of its list, or null when it would not: each name
// must be a bare file name (printable, no folder in it) of a regular file in the textures or the
// floors folder, and that file must read as the load reads it. The floor's rooms and doors must
// be parts of the floor's model (each by a tag of its own), and each pick-up on the floor one
// whose picture is read, or a part of the robot's model. The files are read in a library of the
// check's own, whatever the program's library holds; each file (as the search finds it, its name
// matched without regard to case) is read once however often the records name it, and nothing
// read is kept longer than the check needs it. The reason never quotes a name, which may be any
// bytes.
const char* CheckQuestWorldFiles(const GlobalTables& tables, const RobotRecord& robot,
                                 const FloorHeader& floor);
