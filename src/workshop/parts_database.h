// The parts database "resource.002": for each of the three robots, how it is assembled in the
// workshop (part types, slot tags, stages, fit groups, stock, where new parts appear) and the
// collision meshes of its slots and part types. Only the current robot's section is held.
//
// Part types are 1..N; slot tags 1..P, tag 1 the robot's base frame and 2..P the slots parts
// fill; stages 0..S-1, each a contiguous range of slot tags; fit groups 1..G, each the slot tags
// among which a held part may snap.
#pragma once

#include <cstdint>
#include <string>

#include "workshop/collision_mesh.h"

constexpr int16_t MAX_PART_TYPES = 49;
constexpr int16_t MAX_SLOT_TAGS = 50;
constexpr int16_t MAX_STAGES = 50;
constexpr int16_t MAX_FIT_GROUPS = 49;
constexpr int16_t MAX_FIT_GROUP_TAGS = 10;
constexpr int16_t MAX_INITIAL_STOCK = 99;  // shelf copies are tagged type x 100 + copy + 1
constexpr int TABLE_SIZE = 50;

struct AssemblyStage {
    int16_t firstTag = 0;
    int16_t lastTag = 0;
};

struct FitGroup {
    int16_t count = 0;
    int16_t tags[MAX_FIT_GROUP_TAGS] = {};
};

struct AssemblyTables {
    int16_t partTypeCount = 0;  // N
    int16_t slotCount = 0;      // P, the base frame included
    int16_t stageCount = 0;     // S
    int16_t fitGroupCount = 0;  // G
    AssemblyStage stageRange[TABLE_SIZE];
    FitGroup fitGroups[TABLE_SIZE];          // by group number; entry 0 belongs to no group
    int16_t slotGroup[TABLE_SIZE] = {};      // by slot tag - 1
    int16_t slotPartType[TABLE_SIZE] = {};   // by slot tag - 1
    int16_t initialStock[TABLE_SIZE] = {};   // by part type; entry 0 unused
    int16_t referenceSlot[TABLE_SIZE] = {};  // by part type; entry 0 unused
};

struct PartsDatabase {
    AssemblyTables tables;
    int16_t slotMeshCount = 0;
    CollisionMesh* slotMeshes = nullptr;  // the mesh of slot tag t at index t - 1
    int16_t partTypeMeshCount = 0;
    CollisionMesh* partTypeMeshes = nullptr;  // the mesh of part type k at index k - 1
    CollisionMesh* movingMesh = nullptr;      // the held part's working copies (collision test)
    CollisionMesh* referenceMesh = nullptr;
};

// The current robot's database, global to the workshop.
extern PartsDatabase partsDatabase;

// Reads robot robotIndex's section (0..2) of the file at path, after releasing what was loaded
// before, and sets the available count of every part type 0..N to its initial stock. 1 when
// loaded. 0, with an empty database, when the file cannot be opened (the available counts are
// left as they were) or when the robot or its section is damaged: any count, tag, offset or size
// out of range, or a short file (then every available count is 0).
int16_t LoadPartsDatabase(const char* path, int16_t robotIndex);
// Why the last load failed, in words that name the file; empty after a load.
const std::string& GetPartsDatabaseFailure();
// Releases every mesh, the working copies included; afterwards every count is zero.
void FreePartsDatabase();
void FreePartTypeMeshes();

// The first (which 0) or last (which 1) slot tag of a stage; 0 for a stage that does not exist.
int16_t GetStageTagRange(int16_t stage, int16_t which);
int16_t GetPartSlotCount();  // P
int16_t GetPartTypeCount();  // N
