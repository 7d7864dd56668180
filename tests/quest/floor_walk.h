// A scripted walk through the movers: the robot goes from cell centre to cell centre in steps of
// 0.1, opening the doors on its way with the door command (unlocking card and elevator doors
// first) and letting the doors tick as it walks, as the quest's tick would.
#pragma once

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/stage_data.h"

namespace floor_walk {

constexpr GfxFixed STEP = GFX_ONE / 10;

struct Cell {
    int x, z;
};

// Cells the robot may pass: rooms and doors, and its own; the boss and stingers hold theirs.
inline bool Passable(int x, int z) {
    if (x == robotRecord.cellX && z == robotRecord.cellZ) return true;
    return CellByteAt(x, z) != CELL_WALL;
}

// The shortest path of cells (4 neighbours) from the robot's cell to a cell of room, or empty.
inline std::vector<Cell> PathToRoom(int16_t room) {
    const FloorHeader& f = floorHeader;
    std::vector<int> from(static_cast<size_t>(f.width * f.height), -2);
    std::deque<int> queue;
    const int start = robotRecord.cellZ * f.width + robotRecord.cellX;
    from[static_cast<size_t>(start)] = -1;
    queue.push_back(start);
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        const int x = at % f.width, z = at / f.width;
        if (at != start && CellByteAt(x, z) == room) {
            std::vector<Cell> path;
            for (int c = at; c != start; c = from[static_cast<size_t>(c)])
                path.insert(path.begin(), Cell{c % f.width, c / f.width});
            return path;
        }
        const int next[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
        for (const auto& n : next) {
            if (!Passable(n[0], n[1])) continue;
            const int i = n[1] * f.width + n[0];
            if (from[static_cast<size_t>(i)] != -2) continue;
            from[static_cast<size_t>(i)] = at;
            queue.push_back(i);
        }
    }
    return {};
}

// Takes the boss and the stingers off the map: their cells get back the bytes they cover.
inline void ClearOccupants() {
    FloorHeader& f = floorHeader;
    auto clear = [](int x, int z, int16_t saved) {
        if (MapCell* cell = GetMapCell(floorHeader, x, z)) cell->occupancy = static_cast<uint8_t>(saved);
    };
    clear(f.boss.cellX, f.boss.cellZ, f.boss.savedCellByte);
    for (int16_t i = 0; i < f.stingers.count; ++i) {
        const auto* s = static_cast<const StingerRecord*>(GetPointerAt(&f.stingers, i));
        clear(s->cellX, s->cellZ, s->savedCellByte);
    }
}

inline void Tick() {
    TickDoors();
}

// Opens door d in front of the robot, as the player would with the card, the key and Space.
inline bool OpenDoor(int d) {
    robotRecord.pickKind = PICK_DOOR;
    robotRecord.pickIndex = static_cast<int16_t>(d);
    UseAccessCard();
    UseElevatorKey();
    DoorRecord& door = floorHeader.doors[static_cast<size_t>(d)];
    if (door.state == DOOR_CLOSED) OperateDoor(1);
    for (int i = 0; i < 30 && door.state != DOOR_OPEN; ++i)
        Tick();
    return door.state == DOOR_OPEN;
}

// Walks to the centre of the neighbouring cell; false (with why) when a step is refused.
inline bool StepTo(const Cell& c, std::string* why) {
    const uint8_t byte = CellByteAt(c.x, c.z);
    if (byte >= DOOR_CELL_BASE && byte != CELL_WALL && !OpenDoor(byte - DOOR_CELL_BASE)) {
        *why = "door " + std::to_string(byte - DOOR_CELL_BASE) + " does not open";
        return false;
    }
    const GfxVector target{c.x * GFX_ONE + GFX_ONE / 2, robotRecord.position.y,
                           -(c.z * GFX_ONE + GFX_ONE / 2)};
    for (int i = 0; i < 10; ++i) {
        GfxVector p = robotRecord.position;
        const GfxFixed dx = target.x - p.x, dz = target.z - p.z;
        p.x += dx > 0 ? std::min(dx, STEP) : std::max(dx, -STEP);
        p.z += dz > 0 ? std::min(dz, STEP) : std::max(dz, -STEP);
        int16_t blocked = 0;
        CheckRobotStep(p, &blocked);
        if (blocked) {
            *why = "refused on the way to (" + std::to_string(c.x) + ", " + std::to_string(c.z) + ")";
            return false;
        }
        robotRecord.position = p;
        Tick();
    }
    return true;
}

// Visits every room of the floor in turn; empty when all were reached, else what stopped it.
inline std::string VisitEveryRoom() {
    for (int16_t r = 0; r < floorHeader.roomCount; ++r) {
        if (floorHeader.rooms[static_cast<size_t>(r)].visited) continue;
        const std::vector<Cell> path = PathToRoom(r);
        if (path.empty()) return "no way to room " + std::to_string(r);
        std::string why;
        for (const Cell& c : path) {
            if (!StepTo(c, &why)) return "room " + std::to_string(r) + ": " + why;
        }
        if (floorHeader.currentRoom != r) return "room " + std::to_string(r) + " not entered";
    }
    return {};
}

}  // namespace floor_walk
