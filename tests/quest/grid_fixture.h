// Small hand-drawn floors for the grid and scene tests: '#' a wall, 'a'..'z' a cell of room 0..25,
// '0'..'9' the cell of door 0..9, which joins the rooms on its two sides (left and right, or
// above and below). Every door listed in a room, rooms and doors numbered as drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quest/floor_file.h"
#include "quest/stage_data.h"

namespace grid_fixture {

// Rebuilds f from rows: its old records are freed, then a first pass sets each cell's occupancy
// and counts rooms and doors, and a second pass fills each door record and lists the door in both
// its rooms. rows must be non-empty with each row as long as the first, since the width comes from
// rows[0] and at() indexes every row up to it.
inline void DrawFloor(const std::vector<std::string>& rows, FloorHeader& f = floorHeader) {
    FreeFloorRecords(f);
    f = FloorHeader{};
    f.floorNumber = 1;
    f.width = static_cast<int16_t>(rows[0].size());
    f.height = static_cast<int16_t>(rows.size());
    f.map.assign(static_cast<size_t>(f.width * f.height), MapCell{});
    int rooms = 0;
    int doors = 0;
    // Reads outside the map as '#', so the neighbour tests on edge cells see a wall instead of
    // indexing past rows.
    auto at = [&](int x, int z) -> char {
        if (x < 0 || z < 0 || x >= f.width || z >= f.height) return '#';
        return rows[static_cast<size_t>(z)][static_cast<size_t>(x)];
    };
    for (int z = 0; z < f.height; ++z) {
        for (int x = 0; x < f.width; ++x) {
            const char c = at(x, z);
            MapCell& cell = f.map[static_cast<size_t>(z * f.width + x)];
            if (c >= 'a' && c <= 'z') {
                cell.occupancy = static_cast<uint8_t>(c - 'a');
                // The room count is the highest letter plus one, so a floor drawn with only 'a'
                // and 'c' gets 3 room records.
                rooms = std::max(rooms, c - 'a' + 1);
            } else if (c >= '0' && c <= '9') {
                // A door cell's occupancy is DOOR_CELL_BASE plus its digit; wall cells keep the
                // default MapCell.
                cell.occupancy = static_cast<uint8_t>(DOOR_CELL_BASE + (c - '0'));
                doors = std::max(doors, c - '0' + 1);
            }
        }
    }
    f.roomCount = static_cast<int16_t>(rooms);
    f.doorCount = static_cast<int16_t>(doors);
    f.rooms.assign(static_cast<size_t>(rooms), RoomRecord{});
    f.doors.assign(static_cast<size_t>(doors), DoorRecord{});
    for (int r = 0; r < rooms; ++r)
        f.rooms[static_cast<size_t>(r)].modelTag = static_cast<int16_t>(100 + r);
    for (int z = 0; z < f.height; ++z) {
        for (int x = 0; x < f.width; ++x) {
            const char c = at(x, z);
            if (c < '0' || c > '9') continue;
            DoorRecord& d = f.doors[static_cast<size_t>(c - '0')];
            // Any character from 'a' up counts as a room, while '#' and digits sort below it. When
            // both side neighbours are rooms the door joins left and right; otherwise it must have
            // room letters above and below, or the room index goes negative.
            const bool across = at(x - 1, z) >= 'a' && at(x + 1, z) >= 'a';
            const char a = across ? at(x - 1, z) : at(x, z - 1);
            const char b = across ? at(x + 1, z) : at(x, z + 1);
            d.roomA = static_cast<int16_t>(a - 'a');
            d.roomB = static_cast<int16_t>(b - 'a');
            d.cellX = static_cast<int16_t>(x);
            d.cellZ = static_cast<int16_t>(z);
            d.panelTag = static_cast<int16_t>(300 + (c - '0'));
            d.frameTag = static_cast<int16_t>(500 + (c - '0'));
            // Both rooms get the door appended at their own doorCount, so a door with the same
            // room on both sides is listed twice in it.
            for (int16_t room : {d.roomA, d.roomB}) {
                RoomRecord& rr = f.rooms[static_cast<size_t>(room)];
                rr.doors[rr.doorCount++] = static_cast<int16_t>(c - '0');
            }
        }
    }
    CreatePointerList(&f.stingers, 8);
    CreatePointerList(&f.pickups, MAX_PICKUPS);
}

// The robot on cell (x, z) of floorHeader, facing -z, as a new quest places it.
inline void PlaceRobot(int16_t x, int16_t z) {
    floorHeader.startCellX = x;
    floorHeader.startCellZ = z;
    floorHeader.currentRoom = static_cast<int16_t>(GetMapCell(floorHeader, x, z)->occupancy);
    robotRecord.lookAt = {0, 0, -GFX_ONE};
    PlaceRobotAtStart();
}

inline GfxVector CellCentre(double x, double z) {
    return {GfxRealToFixed(x + 0.5), GFX_ONE, GfxRealToFixed(-(z + 0.5))};
}

inline GfxVector At(double x, double z) {
    return {GfxRealToFixed(x), GFX_ONE, GfxRealToFixed(-z)};
}

inline uint8_t Occupancy(int x, int z) {
    return GetMapCell(floorHeader, x, z)->occupancy;
}

}  // namespace grid_fixture
