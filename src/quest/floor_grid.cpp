// The movers look at the cells under points up to 0.4 away from where they stand. A floor has
// walls all round, but a position can still be pushed anywhere by an effect, so every look-up
// goes through CellByteAt, which calls whatever lies outside the map a wall.
#include "quest/floor_grid.h"

#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "quest/floor_file.h"
#include "quest/floor_scene.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_standins.h"
#include "quest/stage_data.h"
#include "quest/weapons.h"

namespace {

// A cell spans 1 << 16 units (see ShiftCell), so the robot's square is about 0.4 of a cell wide
// and a mover's about 0.8.
constexpr GfxFixed ROBOT_HALF_SIDE = 13107;  // 0.2
constexpr GfxFixed MOVER_HALF_SIDE = 26214;  // 0.4 for the boss and the stingers
// FindFreeCell searches at most 9 rings out, which is a 19 × 19 square around its start cell.
constexpr int16_t FREE_CELL_RINGS = 9;

// The byte is not checked against roomCount here; Room() returns null for a number past the
// floor's rooms.
bool IsRoomByte(int l) {
    return l < DOOR_CELL_BASE;
}

// Door bytes lie between DOOR_CELL_BASE and CELL_WALL, with the wall value itself excluded.
bool IsDoorByte(int l) {
    return l >= DOOR_CELL_BASE && l < CELL_WALL;
}

// The door of a door cell's byte; null for a number past the floor's doors.
DoorRecord* DoorOfByte(int l) {
    const int d = l - DOOR_CELL_BASE;
    // Both the header count and the vector length are checked, so a count that disagrees with the
    // vector still gives null.
    if (d < 0 || d >= floorHeader.doorCount || static_cast<size_t>(d) >= floorHeader.doors.size())
        return nullptr;
    return &floorHeader.doors[static_cast<size_t>(d)];
}

RoomRecord* Room(int r) {
    if (r < 0 || r >= floorHeader.roomCount || static_cast<size_t>(r) >= floorHeader.rooms.size())
        return nullptr;
    return &floorHeader.rooms[static_cast<size_t>(r)];
}

void SetCellByte(int32_t column, int32_t row, uint8_t value) {
    // Cells outside the map are ignored without a write.
    if (MapCell* cell = GetMapCell(floorHeader, column, row)) cell->occupancy = value;
}

bool IsRobotCell(int32_t column, int32_t row) {
    return column == robotRecord.cellX && row == robotRecord.cellZ;
}

int32_t ShiftCell(int64_t value) {
    // The arithmetic shift floors, so a slightly negative coordinate gives column -1, which
    // CellByteAt treats as a wall.
    return static_cast<int32_t>(value >> 16);
}

// Whether a square of half-side h around p reaches a 255 cell other than the mover's own (and
// the robot's, when the mover may enter it). The corners are tested in the order (+,+), (-,-),
// (-,+), (+,-) in x and -z.
bool IsSquareBlocked(const GfxVector& p, GfxFixed h, int32_t ownColumn, int32_t ownRow,
                     bool robotCellPasses) {
    const int64_t x = p.x;
    // z is negated because rows grow south while z runs negative; for example, p = (1.5, ·, -2.25)
    // lies in column 1, row 2.
    const int64_t nz = -static_cast<int64_t>(p.z);
    const int64_t corners[4][2] = {{x + h, nz + h}, {x - h, nz - h}, {x - h, nz + h}, {x + h, nz - h}};
    for (const auto& corner : corners) {
        const int32_t column = ShiftCell(corner[0]);
        const int32_t row = ShiftCell(corner[1]);
        // The mover's own cell reads 255 because the mover marked it, so it must not block its
        // holder.
        if (column == ownColumn && row == ownRow) continue;
        // Only 255 blocks at this stage; room and door bytes pass, and the caller then checks
        // doors against the centre cell.
        if (CellByteAt(column, row) != CELL_WALL) continue;
        if (robotCellPasses && IsRobotCell(column, row)) continue;
        return true;
    }
    return false;
}

// A boss or a stinger that steps into another room goes under that room's model.
void FollowRoom(int l, int16_t* room, GfxModel model) {
    // Door and wall bytes leave the mover's room unchanged, as does a room number that Room()
    // rejects.
    if (!IsRoomByte(l) || l == *room) return;
    if (const RoomRecord* r = Room(l)) {
        *room = static_cast<int16_t>(l);
        GfxAddChildModel(r->model, model);
    }
}

// Moves a door's panel up (+1) or down (-1) by steps ticks' worth.
void RaisePanel(GfxModel panel, int32_t steps) {
    const GfxMatrix m = GfxGetCurrentMatrix();
    GfxGetModelMatrix(panel, m);
    // The offset is applied after the model's own matrix (GFX_AFTER), so each step moves the panel
    // by DOOR_PANEL_STEP along y.
    GfxTranslateMatrix(m, 0, steps * DOOR_PANEL_STEP, 0, GFX_AFTER);
    GfxTransformModel(panel, m, GFX_REPLACE);
}

void StartOpening(DoorRecord& door) {
    door.state = DOOR_OPENING;
    door.ticks = DOOR_MOVE_TICKS;
    // Visibility is updated at once, because a door that is no longer closed shows the room behind
    // it.
    UpdateVisibleRooms();
}

// The door at the centre of the view, or null when the pick found no door.
DoorRecord* PickedDoor(int16_t* index) {
    // The pick's result arrives in robotRecord.pickKind and robotRecord.pickIndex.
    PickAtPoint(-1, -1);
    if (robotRecord.pickKind != PICK_DOOR) return nullptr;
    *index = robotRecord.pickIndex;
    return DoorOfByte(DOOR_CELL_BASE + robotRecord.pickIndex);
}

bool IsRoomInScene(int16_t r) {
    const RoomRecord* room = Room(r);
    return room && room->inScene;
}

}  // namespace

int32_t CellColumn(const GfxVector& p) {
    return ShiftCell(p.x);
}

int32_t CellRow(const GfxVector& p) {
    return ShiftCell(-static_cast<int64_t>(p.z));
}

// Any cell outside the map, and any cell at all once the map has been freed, counts as a wall.
uint8_t CellByteAt(int32_t column, int32_t row) {
    const MapCell* cell = GetMapCell(floorHeader, column, row);
    return cell ? cell->occupancy : CELL_WALL;
}

// The step is tested first as a square, then against the centre cell's byte. On its own cell the
// robot uses its saved byte, because the map itself reads 255 there. A door passes only when it is
// open and the ceiling is still. On a new cell, the old cell gets its saved byte back, the new
// cell's byte is saved, and the new cell is marked 255.
void CheckRobotStep(const GfxVector& p, int16_t* blocked) {
    RobotRecord& robot = robotRecord;
    *blocked = 0;
    const int32_t column = CellColumn(p);
    const int32_t row = CellRow(p);
    if (IsSquareBlocked(p, ROBOT_HALF_SIDE, robot.cellX, robot.cellZ, false)) {
        *blocked = 1;
        return;
    }
    const bool ownCell = IsRobotCell(column, row);
    const int l = ownCell ? (robot.savedCellByte & 0xFF) : CellByteAt(column, row);
    if (IsDoorByte(l)) {
        const DoorRecord* door = DoorOfByte(l);
        if (!door || door->state != DOOR_OPEN || floorHeader.ceilingDirection != 0) {
            *blocked = 1;
            return;
        }
    }
    if (!ownCell) {
        // The old cell is given back before the new byte is read; the two cells differ here, so
        // the order cannot swap them.
        SetCellByte(robot.cellX, robot.cellZ, static_cast<uint8_t>(robot.savedCellByte));
        robot.cellX = static_cast<int16_t>(column);
        robot.cellZ = static_cast<int16_t>(row);
        robot.savedCellByte = CellByteAt(column, row);
        SetCellByte(column, row, CELL_WALL);
    }
    // A door cell keeps the previous current room; only a room byte changes it, and it marks the
    // room as visited.
    if (IsRoomByte(l) && l != floorHeader.currentRoom) {
        if (RoomRecord* room = Room(l)) {
            floorHeader.currentRoom = static_cast<int16_t>(l);
            room->visited = 1;
        }
    }
}

// Mirrors CheckRobotStep with a larger square, with two differences. Bumping into a closed door
// starts opening it, with a sound only when the door touches the robot's current room. A door that
// is opening or closing simply blocks.
void CheckBossStep(BossRecord* boss, const GfxVector& p, int16_t* blocked) {
    *blocked = 0;
    const int32_t column = CellColumn(p);
    const int32_t row = CellRow(p);
    if (IsSquareBlocked(p, MOVER_HALF_SIDE, boss->cellX, boss->cellZ, false)) {
        *blocked = 1;
        return;
    }
    const bool ownCell = column == boss->cellX && row == boss->cellZ;
    const int l = ownCell ? (boss->savedCellByte & 0xFF) : CellByteAt(column, row);
    if (IsDoorByte(l)) {
        DoorRecord* door = DoorOfByte(l);
        if (!door || door->state != DOOR_OPEN) {
            *blocked = 1;
            if (door && door->state == DOOR_CLOSED) {
                if (door->roomA == floorHeader.currentRoom || door->roomB == floorHeader.currentRoom)
                    PlayEffect("door.wav");
                StartOpening(*door);
            }
            return;
        }
    }
    if (!ownCell) {
        SetCellByte(boss->cellX, boss->cellZ, static_cast<uint8_t>(boss->savedCellByte));
        boss->cellX = static_cast<int16_t>(column);
        boss->cellZ = static_cast<int16_t>(row);
        boss->savedCellByte = CellByteAt(column, row);
        // A boss that is down or being hit does not hold its cell.
        if (boss->phase == 0 && boss->animState != 2) SetCellByte(column, row, CELL_WALL);
    }
    FollowRoom(l, &boss->room, boss->sprite);
}

void CheckStingerStep(StingerRecord* stinger, const GfxVector& p, int16_t* blocked) {
    *blocked = 0;
    const int32_t column = CellColumn(p);
    const int32_t row = CellRow(p);
    // A diving stinger may enter the robot's cell.
    if (IsSquareBlocked(p, MOVER_HALF_SIDE, stinger->cellX, stinger->cellZ, stinger->timer <= 0)) {
        *blocked = 1;
        return;
    }
    const bool ownCell = column == stinger->cellX && row == stinger->cellZ;
    const int l = ownCell ? (stinger->savedCellByte & 0xFF) : CellByteAt(column, row);
    if (IsDoorByte(l)) {
        const DoorRecord* door = DoorOfByte(l);
        if (!door || door->state != DOOR_OPEN) {
            *blocked = 1;
            return;
        }
    }
    if (!ownCell) {
        // A cell that was already held (the robot's) is not given back: its holder keeps it.
        if ((stinger->savedCellByte & 0xFF) != CELL_WALL)
            SetCellByte(stinger->cellX, stinger->cellZ, static_cast<uint8_t>(stinger->savedCellByte));
        stinger->cellX = static_cast<int16_t>(column);
        stinger->cellZ = static_cast<int16_t>(row);
        stinger->savedCellByte = CellByteAt(column, row);
        SetCellByte(column, row, CELL_WALL);
    }
    FollowRoom(l, &stinger->room, stinger->model);
}

// The robot marks its own cell 255, so a 255 cell is told apart by position: the robot's cell
// gives CELL_CLASS_ROBOT and any other gives CELL_CLASS_BLOCKED.
int16_t ClassifyCell(const GfxVector& p) {
    const int32_t column = CellColumn(p);
    const int32_t row = CellRow(p);
    const int b = CellByteAt(column, row);
    if (IsRoomByte(b)) return CELL_CLASS_ROOM;
    if (IsDoorByte(b)) return CELL_CLASS_DOOR;
    return IsRobotCell(column, row) ? CELL_CLASS_ROBOT : CELL_CLASS_BLOCKED;
}

int16_t IsFreeRoomCell(int32_t column, int32_t row, int16_t room) {
    const MapCell* cell = GetMapCell(floorHeader, column, row);
    // A cell is free when it carries the room's own byte and no pick-up, so cells held by movers
    // (255) and door cells never qualify.
    if (!cell || room < 0 || room >= DOOR_CELL_BASE) return 0;
    return cell->occupancy == room && cell->pickupCode == NO_PICKUP ? 1 : 0;
}

int16_t FindFreeCell(int16_t* column, int16_t* row, int16_t room) {
    const int32_t x0 = *column;
    const int32_t z0 = *row;
    auto found = [&](int32_t x, int32_t z) {
        if (!IsFreeRoomCell(x, z, room)) return false;
        *column = static_cast<int16_t>(x);
        *row = static_cast<int16_t>(z);
        return true;
    };
    // Search order: first the start cell, then for each ring i the top and bottom rows across the
    // full width, then the side columns without the corners. From (5,5), ring 1 tries (4,4),
    // (4,6), (5,4), (5,6), (6,4), (6,6), (4,5) and (6,5). On failure the coordinates are left as
    // they were.
    if (found(x0, z0)) return 1;
    for (int32_t i = 1; i <= FREE_CELL_RINGS; ++i) {
        for (int32_t k = x0 - i; k <= x0 + i; ++k) {
            if (found(k, z0 - i) || found(k, z0 + i)) return 1;
        }
        for (int32_t j = z0 - i + 1; j <= z0 + i - 1; ++j) {
            if (found(x0 - i, j) || found(x0 + i, j)) return 1;
        }
    }
    return 0;
}

int16_t FindFreeCellNear(int16_t* column, int16_t* row) {
    // Only cells of the current room count, and only the 3 × 3 block around the start.
    const int16_t room = floorHeader.currentRoom;
    auto found = [&](int32_t x, int32_t z) {
        if (!IsFreeRoomCell(x, z, room)) return false;
        *column = static_cast<int16_t>(x);
        *row = static_cast<int16_t>(z);
        return true;
    };
    const int32_t x0 = *column;
    const int32_t z0 = *row;
    if (found(x0, z0)) return 1;
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dz = -1; dz <= 1; ++dz) {
            if (found(x0 + dx, z0 + dz)) return 1;
        }
    }
    return 0;
}

// A non-zero usePick reuses the last pick instead of picking again. While the ceiling moves
// nothing happens. Card doors and the elevator door only play their locked sounds until
// UseAccessCard or UseElevatorKey clears them.
void OperateDoor(int16_t usePick) {
    FloorHeader& floor = floorHeader;
    if (floor.ceilingDirection != 0) return;
    if (!usePick) PickAtPoint(-1, -1);
    if (robotRecord.pickKind != PICK_DOOR) return;
    const int16_t d = robotRecord.pickIndex;
    DoorRecord* door = DoorOfByte(DOOR_CELL_BASE + d);
    if (!door) return;
    for (int16_t card : floor.cardDoors) {
        if (card == d) {
            PlayEffect("acd.wav");
            return;
        }
    }
    if (floor.elevatorDoor == d) {
        PlayEffect("elevlock.wav");
        return;
    }
    PlayEffect("door.wav");
    if (floor.floorNumber == FINAL_FLOOR && d == FINAL_DOOR) {
        // The door's sound is heard to its end before the ending takes the quest down. The wait
        // gives up on an effect that never ends.
        WaitForEffectEnd(nullptr);
        StopEffect(nullptr);
        StartEnding();
        return;
    }
    StartOpening(*door);
}

// Each door runs opening → open → closing → closed. With N = DOOR_MOVE_TICKS, the panel moves N
// steps and changes state on the next tick. An open door waits DOOR_OPEN_TICKS, then closes once
// its doorway is not 255. Every door is frozen while the ceiling moves.
void TickDoors() {
    FloorHeader& floor = floorHeader;
    if (floor.ceilingDirection != 0) return;
    for (int16_t i = 0; i < floor.doorCount && static_cast<size_t>(i) < floor.doors.size(); ++i) {
        DoorRecord& door = floor.doors[static_cast<size_t>(i)];
        switch (door.state) {
            case DOOR_OPENING:
                if (door.ticks > 0) {
                    RaisePanel(door.panelModel, 1);
                    --door.ticks;
                } else {
                    door.state = DOOR_OPEN;
                    door.ticks = DOOR_OPEN_TICKS;
                }
                break;
            case DOOR_OPEN:
                if (door.ticks > 0) {
                    --door.ticks;
                } else if (CellByteAt(door.cellX, door.cellZ) != CELL_WALL) {
                    // Someone standing in the doorway keeps it open.
                    if (IsRoomInScene(door.roomA) || IsRoomInScene(door.roomB)) PlayEffect("door.wav");
                    door.state = DOOR_CLOSING;
                    door.ticks = DOOR_MOVE_TICKS;
                }
                break;
            case DOOR_CLOSING:
                if (door.ticks > 0) {
                    RaisePanel(door.panelModel, -1);
                    --door.ticks;
                } else {
                    door.state = DOOR_CLOSED;
                    // The rooms beyond a door that is now closed drop out of the scene.
                    UpdateVisibleRooms();
                }
                break;
            default:
                break;
        }
    }
}

void ShowRoom(int16_t r) {
    RoomRecord* room = Room(r);
    if (!room) return;
    const GfxScene scene = globalTables.scene;
    // A room's door frames and panels are added with it, so a door between two shown rooms is
    // added once for each room.
    GfxAddModelToScene(scene, room->model);
    room->inScene = 1;
    for (int16_t i = 0; i < room->doorCount && i < MAX_ROOM_DOORS; ++i) {
        if (const DoorRecord* door = DoorOfByte(DOOR_CELL_BASE + room->doors[i])) {
            GfxAddModelToScene(scene, door->frameModel);
            GfxAddModelToScene(scene, door->panelModel);
        }
    }
}

void HideRoom(int16_t r) {
    RoomRecord* room = Room(r);
    if (!room) return;
    GfxRemoveModelFromScene(room->model);
    room->inScene = 0;
    for (int16_t i = 0; i < room->doorCount && i < MAX_ROOM_DOORS; ++i) {
        if (const DoorRecord* door = DoorOfByte(DOOR_CELL_BASE + room->doors[i])) {
            GfxRemoveModelFromScene(door->frameModel);
            GfxRemoveModelFromScene(door->panelModel);
        }
    }
}

// Every room in the scene is hidden first. The current room is shown again, along with the room on
// the far side of each door that is not closed, so visibility reaches one door deep. The ghosts
// and the water are added again on each call.
void UpdateVisibleRooms() {
    FloorHeader& floor = floorHeader;
    for (int16_t r = 0; r < floor.roomCount && static_cast<size_t>(r) < floor.rooms.size(); ++r) {
        if (floor.rooms[static_cast<size_t>(r)].inScene == 1) HideRoom(r);
    }
    const int16_t current = floor.currentRoom;
    ShowRoom(current);
    if (const RoomRecord* room = Room(current)) {
        for (int16_t i = 0; i < room->doorCount && i < MAX_ROOM_DOORS; ++i) {
            const DoorRecord* door = DoorOfByte(DOOR_CELL_BASE + room->doors[i]);
            if (!door || door->state == DOOR_CLOSED) continue;
            // Whichever side of the door is not the current room is the one shown.
            ShowRoom(door->roomB == current ? door->roomA : door->roomB);
        }
    }
    for (const GhostRecord& ghost : floor.ghosts)
        GfxAddModelToScene(globalTables.scene, ghost.sprite);
    if (floor.waterModel) GfxAddModelToScene(globalTables.scene, floor.waterModel);
}

int16_t UseAccessCard() {
    FloorHeader& floor = floorHeader;
    if (floor.ceilingDirection != 0) return 0;
    int16_t d = 0;
    if (!PickedDoor(&d)) return 0;
    for (int i = 0; i < MAX_CARD_DOORS; ++i) {
        if (floor.cardDoors[i] != d) continue;
        // The later entries shift left and -1 fills the end; with MAX_CARD_DOORS 3, using card
        // door 3 on 3, 7, -1 leaves 7, -1, -1.
        for (int j = i; j + 1 < MAX_CARD_DOORS; ++j)
            floor.cardDoors[j] = floor.cardDoors[j + 1];
        floor.cardDoors[MAX_CARD_DOORS - 1] = -1;
        PlayEffect("welcome.wav");
        return 1;
    }
    return 0;
}

int16_t UseElevatorKey() {
    FloorHeader& floor = floorHeader;
    if (floor.ceilingDirection != 0) return 0;
    int16_t d = 0;
    if (!PickedDoor(&d) || floor.elevatorDoor != d) return 0;
    // -1 matches no door, so OperateDoor stops refusing this one.
    floor.elevatorDoor = -1;
    PlayEffect("welcome.wav");
    return 1;
}
