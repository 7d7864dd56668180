// The floor grid: where the robot, the boss and the stingers may stand, which room each is in,
// which rooms are in the scene, where a dropped object finds a free cell, and the doors.
//
// A world position (x, y, z) lies in column x >> 16 and row (-z) >> 16; the cell in column i and
// row j is map[j * width + i] with its centre at (i + 0.5, -(j + 0.5)). A cell's occupancy byte
// is 0..127 a free cell of that room, 128 + d the cell of door d and 255 a wall or a cell held by
// the robot, the boss or a stinger; an occupant keeps the byte it covers in its savedCellByte.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"
#include "quest/floor_records.h"

constexpr GfxFixed DOOR_PANEL_STEP = 11796;  // 0.18 a tick: an open panel stands 1.8 higher
constexpr int16_t DOOR_MOVE_TICKS = 10;
constexpr int16_t DOOR_OPEN_TICKS = 40;
constexpr int16_t FINAL_FLOOR = 5;
constexpr int16_t FINAL_DOOR = 96;

// Cell classes of ClassifyCell.
constexpr int16_t CELL_CLASS_ROOM = 0;
constexpr int16_t CELL_CLASS_BLOCKED = 1;
constexpr int16_t CELL_CLASS_DOOR = 2;
constexpr int16_t CELL_CLASS_ROBOT = 3;

// The column and row of a position, and the occupancy byte of a cell (255 outside the map, so
// that nothing steps off the grid).
int32_t CellColumn(const GfxVector& p);
int32_t CellRow(const GfxVector& p);
uint8_t CellByteAt(int32_t column, int32_t row);

// The movers: *blocked := 0 when the step to position is allowed (the mover's cell mark and
// room then follow it), 1 when it is refused.
void CheckRobotStep(const GfxVector& position, int16_t* blocked);
void CheckBossStep(BossRecord* boss, const GfxVector& position, int16_t* blocked);
void CheckStingerStep(StingerRecord* stinger, const GfxVector& position, int16_t* blocked);

int16_t ClassifyCell(const GfxVector& position);
// 1 when the cell is inside the map, belongs to room (below 128) and holds no pick-up.
int16_t IsFreeRoomCell(int32_t column, int32_t row, int16_t room);
// 1 with the nearest free cell of room written back (the cell itself, then rings 1 to 9), else 0.
int16_t FindFreeCell(int16_t* column, int16_t* row, int16_t room);
// 1 with the cell or one of its eight neighbours that belongs to the current room and holds no
// pick-up written back, else 0.
int16_t FindFreeCellNear(int16_t* column, int16_t* row);

// The door command: the door at the centre of the view (or the last pick when usePick is set).
void OperateDoor(int16_t usePick);
// Every quest tick: the doors' state machine.
void TickDoors();

// Scene membership of a room with its doors' panels and frames.
void ShowRoom(int16_t room);
void HideRoom(int16_t room);
// The current room, the rooms behind its doors that are not closed, the ghosts and the water.
void UpdateVisibleRooms();

// The card and elevator-key events: 1 when the door at the centre of the view was unlocked.
int16_t UseAccessCard();
int16_t UseElevatorKey();
