// The three robots of the workshop: their part types, slots, stages and fit groups, and the box
// each slot and part occupies. The parts database, the robot models and the part models are all
// built from this one table, so that they agree (docs/robots.md describes the robots).
//
// Frame: y up, the robot faces +z (the camera), units as the workshop's view (the robot fits in
// about +-1.5). Slot tag 1 is the base frame; tags 2..P are the slots, in table order. Each slot's
// box is centred on its own origin in the part model; the slot child of the robot model carries
// it translated to the slot's centre.
#pragma once

#include <cstdint>
#include <vector>

#include "workshop/parts_database.h"

namespace mkdata {

// Neighbouring boxes are designed touching; each box is then made this much smaller on every
// side, so that a part brought to within the snap tolerance of its slot is not stopped by the
// collision test against its filled neighbours (whose boxes must overlap by 0.01 to be tested).
constexpr float PART_CLEARANCE = 0.01f;

struct BoxDesign {
    float center[3];
    float half[3];  // as designed, before the clearance
};

struct PartTypeDesign {
    const char* name;
    float half[3];  // as designed, before the clearance
    int16_t initialStock;
};

struct SlotDesign {
    const char* name;
    int16_t partType;  // 1..N
    float center[3];
};

struct RobotDesign {
    const char* name;
    BoxDesign baseFrame;                          // slot tag 1
    std::vector<PartTypeDesign> partTypes;        // part type k at index k - 1
    std::vector<SlotDesign> slots;                // slot tag t at index t - 2
    std::vector<AssemblyStage> stages;            // stage s at index s
    std::vector<std::vector<int16_t>> fitGroups;  // fit group g at index g - 1
};

// Robots 0, 1, 2 (model numbers 1, 2, 3).
const std::vector<RobotDesign>& RobotDesigns();

struct Box {
    float center[3];
    float half[3];
};

// The boxes as built, the clearance taken off: slot tag 1..P in the robot's frame; part type
// 1..N centred on its own origin.
Box SlotBox(const RobotDesign& robot, int16_t tag);
Box PartTypeBox(const RobotDesign& robot, int16_t type);

// The robot's tables for the parts database; the reference slot of a type is its first slot.
AssemblyTables MakeAssemblyTables(const RobotDesign& robot);

}  // namespace mkdata
