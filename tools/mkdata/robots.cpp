// The three robots. Robot 0 is the small scout, robot 1 the tracked crawler, robot 2 the big
// walker: more parts and stages for the bigger ones. Every robot keeps the region where a new
// part appears beside it (x 0.51 and beyond, |y| up to 0.4, any depth) free, so that a part taken
// into the workshop never starts inside it; the front pieces (visor, core) come last, alone in
// the last stage, so that filling the last slot tag completes the robot.
#include "robots.h"

#include <cstddef>

namespace mkdata {

namespace {

std::vector<RobotDesign> MakeDesigns() {
    std::vector<RobotDesign> robots;

    // Scout, robot index 0: eight slots, tags 2..9 in table order. Its stage pairs run over tags
    // 2..4, 5..8 and 9 alone, and tag 9, the head, is last. Each fit group gathers the slots of
    // one part type, such as the legs in {2, 3}. The widest part on the +x side, the right arm,
    // reaches 0.375 + 0.075 = 0.45, short of the free region from x 0.51.
    robots.push_back(RobotDesign{
        "Scout",
        {{0.0f, -0.15f, -0.2f}, {0.1f, 0.95f, 0.05f}},
        {
            {"leg", {0.1f, 0.3f, 0.15f}, 2},
            {"torso", {0.3f, 0.5f, 0.15f}, 1},
            {"arm", {0.075f, 0.375f, 0.1f}, 2},
            {"hand", {0.075f, 0.1f, 0.1f}, 2},
            {"head", {0.15f, 0.2f, 0.15f}, 1},
        },
        {
            {"left leg", 1, {-0.15f, -0.85f, 0.0f}},
            {"right leg", 1, {0.15f, -0.85f, 0.0f}},
            {"torso", 2, {0.0f, -0.05f, 0.0f}},
            {"left arm", 3, {-0.375f, 0.075f, 0.0f}},
            {"right arm", 3, {0.375f, 0.075f, 0.0f}},
            {"left hand", 4, {-0.375f, -0.4f, 0.0f}},
            {"right hand", 4, {0.375f, -0.4f, 0.0f}},
            {"head", 5, {0.0f, 0.65f, 0.0f}},
        },
        {{2, 4}, {5, 8}, {9, 9}},
        {{2, 3}, {4}, {5, 6}, {7, 8}, {9}},
    });

    // Crawler, robot index 1: twelve slots, tags 2..13, with the visor (tag 13) alone in the last
    // stage. The shoulders reach 0.4 + 0.1 = 0.5, just inside x 0.51. The tracks reach x 0.55 but
    // lie between y -1.15 and -0.75, below the free region's |y| of 0.4.
    robots.push_back(RobotDesign{
        "Crawler",
        {{0.0f, -0.25f, -0.3f}, {0.15f, 0.9f, 0.05f}},
        {
            {"track", {0.15f, 0.2f, 0.25f}, 2},
            {"chassis", {0.25f, 0.15f, 0.25f}, 1},
            {"torso", {0.3f, 0.4f, 0.25f}, 1},
            {"shoulder", {0.1f, 0.1f, 0.1f}, 2},
            {"cannon", {0.08f, 0.08f, 0.3f}, 2},
            {"head", {0.15f, 0.15f, 0.15f}, 1},
            {"antenna", {0.025f, 0.15f, 0.025f}, 2},
            {"visor", {0.12f, 0.05f, 0.025f}, 1},
        },
        {
            {"left track", 1, {-0.4f, -0.95f, 0.0f}},
            {"right track", 1, {0.4f, -0.95f, 0.0f}},
            {"chassis", 2, {0.0f, -0.6f, 0.0f}},
            {"torso", 3, {0.0f, -0.05f, 0.0f}},
            {"left shoulder", 4, {-0.4f, 0.25f, 0.0f}},
            {"right shoulder", 4, {0.4f, 0.25f, 0.0f}},
            {"left cannon", 5, {-0.4f, 0.07f, 0.1f}},
            {"right cannon", 5, {0.4f, 0.07f, 0.1f}},
            {"head", 6, {0.0f, 0.5f, 0.0f}},
            {"left antenna", 7, {-0.1f, 0.8f, 0.0f}},
            {"right antenna", 7, {0.1f, 0.8f, 0.0f}},
            {"visor", 8, {0.0f, 0.52f, 0.175f}},
        },
        {{2, 4}, {5, 9}, {10, 12}, {13, 13}},
        {{2, 3}, {4}, {5}, {6, 7}, {8, 9}, {10}, {11, 12}, {13}},
    });

    // Titan, robot index 2: eighteen slots, tags 2..19, with the core (tag 19) alone in the last
    // stage. The shoulders reach 0.4 + 0.1 = 0.5 and the upper arms 0.41 + 0.07 = 0.48, both short
    // of x 0.51.
    robots.push_back(RobotDesign{
        "Titan",
        {{0.0f, -0.1f, -0.3f}, {0.15f, 1.15f, 0.05f}},
        {
            {"foot", {0.15f, 0.05f, 0.25f}, 2},
            {"shin", {0.1f, 0.2f, 0.12f}, 2},
            {"thigh", {0.1f, 0.2f, 0.14f}, 2},
            {"pelvis", {0.3f, 0.1f, 0.15f}, 1},
            {"torso", {0.3f, 0.3f, 0.2f}, 1},
            {"shoulder", {0.1f, 0.1f, 0.12f}, 2},
            {"upper arm", {0.07f, 0.2f, 0.07f}, 2},
            {"forearm", {0.07f, 0.15f, 0.07f}, 2},
            {"head", {0.15f, 0.15f, 0.15f}, 1},
            {"antenna", {0.025f, 0.15f, 0.025f}, 2},
            {"core", {0.12f, 0.12f, 0.025f}, 1},
        },
        {
            {"left foot", 1, {-0.22f, -1.2f, 0.05f}},
            {"right foot", 1, {0.22f, -1.2f, 0.05f}},
            {"left shin", 2, {-0.22f, -0.95f, 0.0f}},
            {"right shin", 2, {0.22f, -0.95f, 0.0f}},
            {"left thigh", 3, {-0.22f, -0.55f, 0.0f}},
            {"right thigh", 3, {0.22f, -0.55f, 0.0f}},
            {"pelvis", 4, {0.0f, -0.25f, 0.0f}},
            {"torso", 5, {0.0f, 0.15f, 0.0f}},
            {"left shoulder", 6, {-0.4f, 0.35f, 0.0f}},
            {"right shoulder", 6, {0.4f, 0.35f, 0.0f}},
            {"left upper arm", 7, {-0.41f, 0.05f, 0.0f}},
            {"right upper arm", 7, {0.41f, 0.05f, 0.0f}},
            {"left forearm", 8, {-0.41f, -0.3f, 0.0f}},
            {"right forearm", 8, {0.41f, -0.3f, 0.0f}},
            {"head", 9, {0.0f, 0.6f, 0.0f}},
            {"left antenna", 10, {-0.1f, 0.9f, 0.0f}},
            {"right antenna", 10, {0.1f, 0.9f, 0.0f}},
            {"core", 11, {0.0f, 0.15f, 0.225f}},
        },
        {{2, 7}, {8, 11}, {12, 15}, {16, 18}, {19, 19}},
        {{2, 3}, {4, 5}, {6, 7}, {8}, {9}, {10, 11}, {12, 13}, {14, 15}, {16}, {17, 18}, {19}},
    });

    return robots;
}

// Keeps the centre and takes PART_CLEARANCE off each half-extent, so each side moves in by 0.01.
// Scout's head, with half 0.15, 0.2, 0.15, becomes 0.14, 0.19, 0.14.
Box Shrunk(const float center[3], const float half[3]) {
    Box box;
    for (int a = 0; a < 3; ++a) {
        box.center[a] = center[a];
        box.half[a] = half[a] - PART_CLEARANCE;
    }
    return box;
}

}  // namespace

const std::vector<RobotDesign>& RobotDesigns() {
    // The function-local static is built on the first call only. Every later call returns the same
    // vector, so references into it stay valid.
    static const std::vector<RobotDesign> robots = MakeDesigns();
    return robots;
}

// Tag 1 is the base frame; tag t reads slots[t - 2] and that slot's part-type half. The at() calls
// throw std::out_of_range for a tag outside 1..P, or for a slot whose part type is outside 1..N.
Box SlotBox(const RobotDesign& robot, int16_t tag) {
    if (tag == 1) return Shrunk(robot.baseFrame.center, robot.baseFrame.half);
    const SlotDesign& slot = robot.slots.at(static_cast<std::size_t>(tag - 2));
    return Shrunk(slot.center, robot.partTypes.at(static_cast<std::size_t>(slot.partType - 1)).half);
}

// The same box as the type's slots have, but centred on the origin, which matches how the part
// models draw it. at() throws for a type outside 1..N.
Box PartTypeBox(const RobotDesign& robot, int16_t type) {
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    return Shrunk(origin, robot.partTypes.at(static_cast<std::size_t>(type - 1)).half);
}

AssemblyTables MakeAssemblyTables(const RobotDesign& robot) {
    AssemblyTables t;
    t.partTypeCount = static_cast<int16_t>(robot.partTypes.size());
    // Counts the base frame as a slot too, so Scout's 8 slots give 9.
    t.slotCount = static_cast<int16_t>(robot.slots.size() + 1);
    t.stageCount = static_cast<int16_t>(robot.stages.size());
    // Stage s keeps its 0-based index, unlike the fit groups and stock below.
    for (std::size_t s = 0; s < robot.stages.size(); ++s)
        t.stageRange[s] = robot.stages[s];
    t.fitGroupCount = static_cast<int16_t>(robot.fitGroups.size());
    for (std::size_t g = 0; g < robot.fitGroups.size(); ++g) {
        // Fit groups are stored 1-based: table group g goes to index g + 1.
        FitGroup& group = t.fitGroups[g + 1];
        group.count = static_cast<int16_t>(robot.fitGroups[g].size());
        for (std::size_t i = 0; i < robot.fitGroups[g].size(); ++i) {
            const int16_t tag = robot.fitGroups[g][i];
            group.tags[i] = tag;
            // slotGroup is indexed by tag - 1, so index 0 (the base frame) is not set here. For
            // Scout, tag 5 (left arm) lies in table group 2 and gets slotGroup[4] = 3.
            t.slotGroup[tag - 1] = static_cast<int16_t>(g + 1);
        }
    }
    for (std::size_t i = 0; i < robot.slots.size(); ++i) {
        const int16_t tag = static_cast<int16_t>(i + 2);
        const int16_t type = robot.slots[i].partType;
        t.slotPartType[tag - 1] = type;
        // A zero entry means the type has no slot yet, so the first slot of each type in table
        // order wins. Scout's arm type 3 gets tag 5, not 6.
        if (t.referenceSlot[type] == 0) t.referenceSlot[type] = tag;
    }
    // initialStock is 1-based by part type, like referenceSlot.
    for (std::size_t k = 0; k < robot.partTypes.size(); ++k)
        t.initialStock[k + 1] = robot.partTypes[k].initialStock;
    return t;
}

}  // namespace mkdata
