// Every index that a floor record holds is used during play without a further check (the movers
// index rooms by occupancy byte, the doors by their numbers, the kinds by the records' kind), so
// a floor is checked once, when it is read, and refused whole when any of them is out of range.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "quest/floor_file.h"
#include "quest/quest_records.h"

namespace {

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

bool IsCellInside(const FloorHeader& f, int x, int z) {
    return InRange(x, 0, f.width - 1) && InRange(z, 0, f.height - 1);
}

// Inside the border of walls: a cell that an occupant (the boss, a stinger) takes as a wall while
// it stands there, and gives back its saved byte when it leaves; from a border cell that byte
// would open the border.
bool IsCellWithinBorder(const FloorHeader& f, int x, int z) {
    return InRange(x, 1, f.width - 2) && InRange(z, 1, f.height - 2);
}

bool IsDoorOrNone(const FloorHeader& f, int door) {
    return door == -1 || InRange(door, 0, f.doorCount - 1);
}

// Nothing of a floor lies farther from the map's corner than the floor's reach: a ghost may
// drift off the map as it circles the robot, and may start high above it; play keeps it within.
bool IsWithinReach(const GfxVector& p) {
    for (const int64_t v : {int64_t{p.x}, int64_t{p.y}, int64_t{p.z}}) {
        if (v < -FLOOR_REACH || v > FLOOR_REACH) return false;
    }
    return true;
}

// Over the map: x from 0 to the width, z from 0 down to minus the height (rows grow south).
bool IsOverMap(const FloorHeader& f, const GfxVector& p) {
    return IsWithinReach(p) && p.x >= 0 && int64_t{p.x} <= int64_t{f.width} * GFX_ONE && p.z <= 0 &&
           -int64_t{p.z} <= int64_t{f.height} * GFX_ONE;
}

// The boss's waits: none negative, none beyond BOSS_WAIT_MAX (the stage floors hold two minutes
// at most); and the falls it needs before it leaves the key.
const char* CheckBossWaits(const BossRecord& boss) {
    if (!InRange(boss.respawnTicks, 0, BOSS_WAIT_MAX)) return "boss's time down out of range";
    if (!InRange(boss.attackInterval, 0, BOSS_WAIT_MAX)) return "boss's attack interval out of range";
    if (!InRange(boss.walkSoundInterval, 0, BOSS_WAIT_MAX)) return "boss's step interval out of range";
    // With no fall to count to, the key would never drop and the floor could not be left.
    if (!InRange(boss.deathsNeeded, 1, BOSS_DEATHS_NEEDED_MAX))
        return "boss's falls for the key out of range";
    return nullptr;
}

template <class Record>
const Record* ListRecord(const PointerList& list, int i) {
    return static_cast<const Record*>(GetPointerAt(&list, static_cast<int16_t>(i)));
}

// A cell byte that an occupant keeps to put back when it leaves: only its low byte counts.
bool IsSavedCellByteValid(const FloorHeader& f, int16_t saved) {
    const int occupancy = saved & 0xFF;
    return occupancy < f.roomCount || occupancy == CELL_WALL ||
           (occupancy >= DOOR_CELL_BASE && occupancy < DOOR_CELL_BASE + f.doorCount);
}

const char* CheckHeader(const FloorHeader& f) {
    if (!InRange(f.floorNumber, 1, FLOOR_COUNT)) return "floor number out of range";
    if (f.width < MIN_MAP_SIDE || f.height < MIN_MAP_SIDE) return "map smaller than 3 x 3";
    if (f.width * f.height > MAX_MAP_CELLS) return "map larger than 32767 cells";
    if (!InRange(f.roomCount, 1, MAX_ROOMS)) return "room count out of range";
    if (!InRange(f.doorCount, 0, MAX_DOORS)) return "door count out of range";
    if (f.textureAnimCount < 0 || f.stingerCount < 0 || f.ghostCount < 0 || f.flameCount < 0)
        return "negative count";
    if (!InRange(f.pickupCount, 0, MAX_PICKUPS)) return "pick-up count out of range";
    if (!IsDoorOrNone(f, f.elevatorDoor)) return "elevator door out of range";
    for (int16_t door : f.cardDoors) {
        if (!IsDoorOrNone(f, door)) return "card door out of range";
    }
    if (!InRange(f.currentRoom, 0, f.roomCount - 1)) return "current room out of range";
    if (!IsCellInside(f, f.startCellX, f.startCellZ)) return "start cell outside the map";
    // The water and the ceiling each move a level or a step a tick: up or down (1, -1) or not at
    // all (0). Each stops at 0 on its way back and ends the game at its other end, so that from
    // anywhere in its range neither wraps. The ceiling is built lowered by 0.998 to the power of
    // its steps.
    if (!InRange(f.waterLevel, 0, WATER_DROWNS_ABOVE)) return "water level out of range";
    if (!InRange(f.waterDirection, -1, 1)) return "water direction unknown";
    if (!InRange(f.ceilingSteps, 0, CEILING_CRUSHES_AT)) return "ceiling steps out of range";
    if (!InRange(f.ceilingDirection, -1, 1)) return "ceiling direction unknown";
    return nullptr;
}

const char* CheckSizes(const FloorHeader& f) {
    if (f.map.size() != static_cast<size_t>(f.width) * static_cast<size_t>(f.height)) return "map size";
    if (f.rooms.size() != static_cast<size_t>(f.roomCount) ||
        f.doors.size() != static_cast<size_t>(f.doorCount) ||
        f.textureAnims.size() != static_cast<size_t>(f.textureAnimCount) ||
        f.ghosts.size() != static_cast<size_t>(f.ghostCount) ||
        f.flames.size() != static_cast<size_t>(f.flameCount))
        return "array shorter than its count";
    if (f.pickups.count != f.pickupCount || f.stingers.count != f.stingerCount)
        return "list shorter than its count";
    return nullptr;
}

const char* CheckMap(const FloorHeader& f) {
    for (int z = 0; z < f.height; ++z) {
        for (int x = 0; x < f.width; ++x) {
            const uint8_t occupancy = f.map[static_cast<size_t>(z) * f.width + x].occupancy;
            const bool border = x == 0 || z == 0 || x == f.width - 1 || z == f.height - 1;
            if (border && occupancy != CELL_WALL) return "map border not all walls";
            const bool room = occupancy < f.roomCount;
            const bool door = occupancy >= DOOR_CELL_BASE && occupancy < DOOR_CELL_BASE + f.doorCount;
            if (!room && !door && occupancy != CELL_WALL) return "map cell names no room or door";
        }
    }
    return nullptr;
}

const char* CheckArrays(const FloorHeader& f) {
    for (const RoomRecord& room : f.rooms) {
        if (!InRange(room.doorCount, 0, MAX_ROOM_DOORS)) return "room door count out of range";
        for (int i = 0; i < room.doorCount; ++i) {
            if (!InRange(room.doors[i], 0, f.doorCount - 1)) return "room door out of range";
        }
    }
    for (const DoorRecord& door : f.doors) {
        if (!InRange(door.roomA, 0, f.roomCount - 1) || !InRange(door.roomB, 0, f.roomCount - 1))
            return "door room out of range";
        if (!IsCellInside(f, door.cellX, door.cellZ)) return "door cell outside the map";
        if (!InRange(door.state, DOOR_CLOSED, DOOR_CLOSING)) return "door state unknown";
    }
    for (const GhostRecord& ghost : f.ghosts) {
        if (!InRange(ghost.kind, 0, GHOST_KIND_COUNT - 1)) return "ghost kind out of range";
        if (!IsWithinReach(ghost.position)) return "ghost beyond the floor";
    }
    for (const FlameRecord& flame : f.flames) {
        if (!InRange(flame.kind, 0, FLAME_KIND_COUNT - 1)) return "flame kind out of range";
        if (!InRange(flame.room, 0, f.roomCount - 1)) return "flame room out of range";
        if (!IsOverMap(f, flame.position)) return "flame outside the map";
    }
    const BossRecord& boss = f.boss;
    if (!InRange(boss.bossType, 0, BOSS_TYPE_COUNT - 1)) return "boss type out of range";
    if (!IsCellWithinBorder(f, boss.cellX, boss.cellZ)) return "boss cell outside the map";
    if (!InRange(boss.room, 0, f.roomCount - 1)) return "boss room out of range";
    if (!IsSavedCellByteValid(f, boss.savedCellByte)) return "boss's saved cell byte names no room or door";
    if (!IsOverMap(f, boss.position)) return "boss outside the map";
    // The step toward the robot is kept from the last tick and used before the next one.
    if (!IsWithinReach(boss.toPlayer)) return "boss's step beyond the floor";
    return CheckBossWaits(boss);
}

const char* CheckLists(const FloorHeader& f) {
    for (int i = 0; i < f.pickupCount; ++i) {
        const auto* p = ListRecord<PickupRecord>(f.pickups, i);
        if (!InRange(p->code, 0, PICKUP_CODE_COUNT - 1)) return "pick-up code out of range";
        if (!InRange(p->room, 0, f.roomCount - 1)) return "pick-up room out of range";
        if (!IsCellInside(f, p->cellX, p->cellZ)) return "pick-up cell outside the map";
    }
    for (int i = 0; i < f.stingerCount; ++i) {
        const auto* s = ListRecord<StingerRecord>(f.stingers, i);
        if (!InRange(s->kind, 0, STINGER_KIND_COUNT - 1)) return "stinger kind out of range";
        if (!InRange(s->room, 0, f.roomCount - 1)) return "stinger room out of range";
        if (!IsCellWithinBorder(f, s->cellX, s->cellZ)) return "stinger cell outside the map";
        if (!InRange(s->carriedPart, -1, MAX_ROBOT_PARTS - 1)) return "stinger's part out of range";
        if (!IsSavedCellByteValid(f, s->savedCellByte))
            return "stinger's saved cell byte names no room or door";
        if (!IsOverMap(f, s->position)) return "stinger outside the map";
        // Its heading turns into a step of the map; an angle without a value turns into none.
        if (!std::isfinite(s->heading)) return "stinger heading not a number";
    }
    return nullptr;
}

}  // namespace

const char* CheckFloor(const FloorHeader& f) {
    for (auto check : {CheckHeader, CheckSizes, CheckMap, CheckArrays, CheckLists}) {
        if (const char* why = check(f)) return why;
    }
    return nullptr;
}

GfxVector KeepWithinFloorReach(const GfxVector& p) {
    const auto keep = [](GfxFixed v) {
        return static_cast<GfxFixed>(std::clamp<int64_t>(v, -FLOOR_REACH, FLOOR_REACH));
    };
    return GfxVector{keep(p.x), keep(p.y), keep(p.z)};
}

const char* CheckRobotOnFloor(const RobotRecord& robot, const FloorHeader& floor) {
    if (!IsCellInside(floor, robot.cellX, robot.cellZ)) return "robot cell outside the map";
    if (!IsOverMap(floor, robot.position)) return "robot outside the map";
    if (!IsSavedCellByteValid(floor, robot.savedCellByte))
        return "robot's saved cell byte names no room or door";
    // The point the sight picked last, where a shot is placed before the next pick.
    if (!IsWithinReach(robot.pickPoint)) return "robot's picked point beyond the floor";
    return nullptr;
}
