/*
 * Tests the floor grid: the robot's, boss's and stinger's step checks against the occupancy map,
 * cell classes, door states driven by ticks and keys, which rooms the scene holds, and the
 * searches for a cell without a pick-up. The fixture opens the graphics library, draws two rooms
 * joined by door 0, gives every room and door its own empty models and puts the robot at (2, 2).
 * Each test then calls the grid functions and reads the shared floorHeader, robotRecord and
 * globalTables. TearDown frees the floor before the library is closed.
 */
#include "quest/floor_grid.h"

#include <gtest/gtest.h>

#include <set>

#include "gfx3d/gfx3d.h"
#include "quest/grid_fixture.h"

namespace {

using grid_fixture::At;
using grid_fixture::CellCentre;
using grid_fixture::DrawFloor;
using grid_fixture::Occupancy;
using grid_fixture::PlaceRobot;

// Two rooms joined by door 0 in the wall between them.
const std::vector<std::string> TWO_ROOMS = {
    "##########", "#aaaa#bbb#", "#aaaa0bbb#", "#aaaa#bbb#", "##########",
};

struct Grid : ::testing::Test {
    void SetUp() override {
        // A failed open is a fatal failure in SetUp, so the test body is skipped.
        ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
        GfxPushMatrix();  // the level the view layer pushes when it opens the library
        // The globals are shared by every test, so they are reset before each floor is drawn;
        // globalTables is reset before the scene is stored in it.
        robotRecord = {};
        globalTables = {};
        globalTables.scene = GfxCreateScene();
        DrawFloor(TWO_ROOMS);
        // Separate empty models let the scene tests tell each room, panel and frame apart by id.
        for (RoomRecord& r : floorHeader.rooms)
            r.model = GfxCreateEmptyModel();
        for (DoorRecord& d : floorHeader.doors) {
            d.panelModel = GfxCreateEmptyModel();
            d.frameModel = GfxCreateEmptyModel();
        }
        // The robot's cell then reads CELL_WALL, as the first test checks after every step.
        PlaceRobot(2, 2);
    }
    void TearDown() override {
        // The floor is freed while the library that made its models is still open.
        FreeFloor();
        robotRecord = {};
        globalTables = {};
        GfxCloseLibrary();
    }

    DoorRecord& Door() { return floorHeader.doors[0]; }
    int16_t Step(const GfxVector& p) {
        // Starting at -1 shows a call that never writes the flag apart from a 0 or 1 answer.
        int16_t blocked = -1;
        CheckRobotStep(p, &blocked);
        return blocked;
    }
    void PickDoor(int16_t d) {
        // OperateDoor and UseAccessCard act on whatever the robot has picked.
        robotRecord.pickKind = PICK_DOOR;
        robotRecord.pickIndex = d;
    }
    // Row 3, column 1 of the model matrix is the translation along y, so this reads how far the
    // panel has risen.
    static GfxFixed PanelHeight(GfxModel panel) {
        const GfxMatrix m = GfxCreateMatrix();
        GfxGetModelMatrix(panel, m);
        const GfxFixed y = GfxGetMatrixElement(m, 3, 1);
        GfxDestroyMatrix(m);
        return y;
    }
    static std::set<uint32_t> SceneModels() {
        std::set<uint32_t> ids;
        // The callback only records each id and returns its model as it was.
        GfxForEachSceneModelWithPointer(
            globalTables.scene,
            [](GfxModel m, void* s) {
                static_cast<std::set<uint32_t>*>(s)->insert(m.id);
                return m;
            },
            &ids);
        return ids;
    }
};

TEST_F(Grid, RobotStepsAreTestedAtTheFourCornersOfItsSquare) {
    struct Case {
        double x, z;  // the step's position, z counted as rows grow
        int16_t blocked;
        int16_t cellX, cellZ;
    };
    // The robot's square reaches 0.2 on each side of its centre. For 1.1 the corner at 0.9 falls
    // in column 0, a wall. For 4.85, 1.5 the corner at 5.05 falls in column 5, row 1, a wall. At
    // 4.85, 2.5 that corner lands on the door cell instead and is allowed.
    const Case cases[] = {
        {2.5, 2.5, 0, 2, 2},   // its own cell
        {1.25, 2.5, 0, 1, 2},  // the corner at x - 0.2 still in column 1
        {1.1, 2.5, 1, 2, 2},   // a corner in the wall of column 0
        {2.5, 1.15, 1, 2, 2},  // a corner in the wall of row 0
        {4.85, 1.5, 1, 2, 2},  // the centre in a free cell, a corner in the wall at (5, 1)
        {4.85, 2.5, 0, 4, 2},  // a corner on the closed door's cell: only walls refuse corners
        {3.5, 3.5, 0, 3, 3},
    };
    for (const Case& c : cases) {
        // The floor is redrawn and the robot put back for each case, so an accepted step does not
        // move the next case's start.
        DrawFloor(TWO_ROOMS);
        PlaceRobot(2, 2);
        EXPECT_EQ(Step(At(c.x, c.z)), c.blocked) << c.x << "," << c.z;
        // A refused step leaves the robot at (2, 2); an accepted one moves it to the cell of the
        // step's centre.
        EXPECT_EQ(robotRecord.cellX, c.cellX) << c.x << "," << c.z;
        EXPECT_EQ(robotRecord.cellZ, c.cellZ) << c.x << "," << c.z;
        EXPECT_EQ(Occupancy(c.cellX, c.cellZ), CELL_WALL);
    }
}

TEST_F(Grid, TheRobotPutsBackTheCellItLeavesAndEntersRoomsThroughOpenDoorsOnly) {
    // Each accepted step gives the left cell back its saved byte and marks the new one CELL_WALL.
    ASSERT_EQ(Step(CellCentre(3, 2)), 0);
    EXPECT_EQ(Occupancy(2, 2), 0);  // given back
    EXPECT_EQ(Occupancy(3, 2), CELL_WALL);
    EXPECT_EQ(robotRecord.savedCellByte, 0);
    ASSERT_EQ(Step(CellCentre(4, 2)), 0);

    EXPECT_EQ(Step(CellCentre(5, 2)), 1);  // closed
    Door().state = DOOR_OPENING;
    EXPECT_EQ(Step(CellCentre(5, 2)), 1);
    Door().state = DOOR_OPEN;
    floorHeader.ceilingDirection = -1;
    // An open door is still refused while ceilingDirection is not 0.
    EXPECT_EQ(Step(CellCentre(5, 2)), 1);  // never while the ceiling moves
    floorHeader.ceilingDirection = 0;
    ASSERT_EQ(Step(CellCentre(5, 2)), 0);
    EXPECT_EQ(robotRecord.savedCellByte, DOOR_CELL_BASE + 0);
    EXPECT_EQ(floorHeader.currentRoom, 0);  // a doorway belongs to no room
    EXPECT_EQ(floorHeader.rooms[1].visited, 0);

    // Only on reaching a cell of room 1 do currentRoom and that room's visited flag change.
    ASSERT_EQ(Step(CellCentre(6, 2)), 0);
    EXPECT_EQ(Occupancy(5, 2), DOOR_CELL_BASE + 0);
    EXPECT_EQ(floorHeader.currentRoom, 1);
    EXPECT_EQ(floorHeader.rooms[1].visited, 1);
}

TEST_F(Grid, OffMapPositionsAreWalls) {
    EXPECT_EQ(CellByteAt(-1, 2), CELL_WALL);
    // Row 5 and column 10 lie just past the 5 by 10 map.
    EXPECT_EQ(CellByteAt(2, 5), CELL_WALL);
    EXPECT_EQ(CellByteAt(10, 0), CELL_WALL);
    // -0.5 gives column -1, not 0, so a position just off the map never counts as column 0.
    EXPECT_EQ(CellColumn(At(-0.5, 0)), -1);  // arithmetic shifts: rows and columns floor
    EXPECT_EQ(CellRow(At(0, -0.25)), -1);
    EXPECT_EQ(Step(At(-3, 1)), 1);
    EXPECT_EQ(Step(At(400, -7000)), 1);
    EXPECT_EQ(ClassifyCell(At(-3, 40)), CELL_CLASS_BLOCKED);
    EXPECT_EQ(IsFreeRoomCell(-1, 1, 0), 0);
    // Refused steps leave the robot's cell as it was.
    EXPECT_EQ(robotRecord.cellX, 2);
}

TEST_F(Grid, CellClasses) {
    BossRecord boss;
    boss.cellX = 7;
    boss.cellZ = 3;
    // (7, 3) now holds the same byte as the robot's cell, yet it classes as blocked: only the
    // robot's own cell classes as ROBOT.
    GetMapCell(floorHeader, 7, 3)->occupancy = CELL_WALL;
    const struct {
        double x, z;
        int16_t cls;
    } cases[] = {
        {3.5, 1.5, CELL_CLASS_ROOM},    {7.5, 1.5, CELL_CLASS_ROOM},    {5.5, 2.5, CELL_CLASS_DOOR},
        {0.5, 0.5, CELL_CLASS_BLOCKED}, {7.5, 3.5, CELL_CLASS_BLOCKED}, {2.5, 2.5, CELL_CLASS_ROBOT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyCell(At(c.x, c.z)), c.cls) << c.x << "," << c.z;
}

TEST_F(Grid, DoorsOpenStayOpenAndCloseOnTheirTicks) {
    PickDoor(0);
    // Starting to open loads the door's ticks with DOOR_MOVE_TICKS.
    OperateDoor(1);
    EXPECT_EQ(Door().state, DOOR_OPENING);
    EXPECT_EQ(Door().ticks, DOOR_MOVE_TICKS);
    for (int i = 0; i < 10; ++i)
        TickDoors();
    // After ten ticks the panel has risen ten steps, and the state changes only on the eleventh.
    EXPECT_EQ(PanelHeight(Door().panelModel), 10 * DOOR_PANEL_STEP);
    EXPECT_EQ(Door().state, DOOR_OPENING);
    TickDoors();
    EXPECT_EQ(Door().state, DOOR_OPEN);
    EXPECT_EQ(Door().ticks, DOOR_OPEN_TICKS);
    // The open door holds for 40 more ticks and starts closing on the 41st; closing then takes ten
    // ticks down and one more to reach CLOSED.
    for (int i = 0; i < 40; ++i)
        TickDoors();
    EXPECT_EQ(Door().state, DOOR_OPEN);
    TickDoors();
    EXPECT_EQ(Door().state, DOOR_CLOSING);
    for (int i = 0; i < 10; ++i)
        TickDoors();
    EXPECT_EQ(PanelHeight(Door().panelModel), 0);
    EXPECT_EQ(Door().state, DOOR_CLOSING);
    TickDoors();
    EXPECT_EQ(Door().state, DOOR_CLOSED);
}

TEST_F(Grid, SomeoneInTheDoorwayHoldsTheDoorOpen) {
    Door().state = DOOR_OPEN;
    // Its ticks have run out, so only the robot standing in the doorway keeps it open.
    Door().ticks = 0;
    ASSERT_EQ(Step(CellCentre(3, 2)), 0);
    ASSERT_EQ(Step(CellCentre(4, 2)), 0);
    ASSERT_EQ(Step(CellCentre(5, 2)), 0);
    for (int i = 0; i < 100; ++i)
        TickDoors();
    EXPECT_EQ(Door().state, DOOR_OPEN);
    ASSERT_EQ(Step(CellCentre(6, 2)), 0);
    // One tick after the doorway is left, the door starts to close.
    TickDoors();
    EXPECT_EQ(Door().state, DOOR_CLOSING);
}

TEST_F(Grid, NothingMovesOrUnlocksWhileTheCeilingMoves) {
    floorHeader.ceilingDirection = 1;
    // Door 0 is on the card list, so a card could unlock it, but not while the ceiling moves.
    floorHeader.cardDoors[0] = 0;
    PickDoor(0);
    Door().state = DOOR_OPENING;
    Door().ticks = 5;
    TickDoors();
    // The ticks and the panel stay where they were.
    EXPECT_EQ(Door().ticks, 5);
    EXPECT_EQ(PanelHeight(Door().panelModel), 0);
    Door().state = DOOR_CLOSED;
    OperateDoor(1);
    EXPECT_EQ(Door().state, DOOR_CLOSED);
    EXPECT_EQ(UseAccessCard(), 0);
    EXPECT_EQ(floorHeader.cardDoors[0], 0);
}

TEST_F(Grid, LockedDoorsStayShutUntilTheirCardOrKeyIsUsed) {
    // cardDoors lists door indices. Using the card on door 0 removes it and shifts the rest left:
    // {4, 0, 7} becomes {4, 7}, and the remaining slots stay -1.
    floorHeader.cardDoors[0] = 4;
    floorHeader.cardDoors[1] = 0;
    floorHeader.cardDoors[2] = 7;
    PickDoor(0);
    OperateDoor(1);
    EXPECT_EQ(Door().state, DOOR_CLOSED);

    PickDoor(1);  // not card-locked (and not even a door here): the card stays
    EXPECT_EQ(UseAccessCard(), 0);
    // A picked ghost at index 0 does not match door 0, because the pick kind must be a door.
    robotRecord.pickKind = PICK_GHOST;
    robotRecord.pickIndex = 0;
    EXPECT_EQ(UseAccessCard(), 0);
    PickDoor(0);
    EXPECT_EQ(UseAccessCard(), 1);
    const int16_t after[MAX_CARD_DOORS] = {4, 7, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int i = 0; i < MAX_CARD_DOORS; ++i)
        EXPECT_EQ(floorHeader.cardDoors[i], after[i]) << i;
    OperateDoor(1);
    EXPECT_EQ(Door().state, DOOR_OPENING);

    Door().state = DOOR_CLOSED;
    // elevatorDoor 0 locks door 0 until the key is used; the card does not open it.
    floorHeader.elevatorDoor = 0;
    OperateDoor(1);
    EXPECT_EQ(Door().state, DOOR_CLOSED);
    EXPECT_EQ(UseAccessCard(), 0);
    EXPECT_EQ(UseElevatorKey(), 1);
    EXPECT_EQ(floorHeader.elevatorDoor, -1);
    // After the key sets elevatorDoor to -1, a second use finds no door and returns 0.
    EXPECT_EQ(UseElevatorKey(), 0);
    OperateDoor(1);
    EXPECT_EQ(Door().state, DOOR_OPENING);
}

TEST_F(Grid, TheFinalDoorStartsTheEndingInsteadOfOpening) {
    // The doors vector and doorCount are grown together so that FINAL_DOOR is a valid door.
    floorHeader.doors.resize(FINAL_DOOR + 1);
    floorHeader.doorCount = FINAL_DOOR + 1;
    floorHeader.floorNumber = FINAL_FLOOR;
    PickDoor(FINAL_DOOR);
    OperateDoor(1);
    EXPECT_EQ(floorHeader.doors[FINAL_DOOR].state, DOOR_CLOSED);
    floorHeader.floorNumber = 4;  // the same door elsewhere is a door
    OperateDoor(1);
    EXPECT_EQ(floorHeader.doors[FINAL_DOOR].state, DOOR_OPENING);
}

TEST_F(Grid, TheSceneHoldsTheCurrentRoomAndTheRoomsBehindItsDoorsThatAreNotClosed) {
    RoomRecord& a = floorHeader.rooms[0];
    RoomRecord& b = floorHeader.rooms[1];
    floorHeader.ghosts.resize(1);
    floorHeader.ghostCount = 1;
    floorHeader.ghosts[0].sprite = GfxCreateEmptyModel();
    floorHeader.waterModel = GfxCreateEmptyModel();
    // UpdateVisibleRooms decides again from the doors, so room 1 behind the closed door is taken
    // out.
    b.inScene = 1;  // as a saved floor may say: hidden first, whatever it says
    UpdateVisibleRooms();
    std::set<uint32_t> shown = SceneModels();
    EXPECT_TRUE(shown.count(a.model.id));
    EXPECT_FALSE(shown.count(b.model.id));
    // The current room's door, ghost sprites and water model are put in the scene too.
    EXPECT_TRUE(shown.count(Door().panelModel.id) && shown.count(Door().frameModel.id));
    EXPECT_TRUE(shown.count(floorHeader.ghosts[0].sprite.id) && shown.count(floorHeader.waterModel.id));
    EXPECT_EQ(a.inScene, 1);
    EXPECT_EQ(b.inScene, 0);

    PickDoor(0);
    // Opening the door adds room 1 at once, before any tick.
    OperateDoor(1);
    shown = SceneModels();
    EXPECT_TRUE(shown.count(b.model.id));
    EXPECT_EQ(b.inScene, 1);

    // Hiding a room also removes its door's panel from the scene.
    HideRoom(0);
    shown = SceneModels();
    EXPECT_FALSE(shown.count(a.model.id) || shown.count(Door().panelModel.id));
    EXPECT_EQ(a.inScene, 0);
}

TEST_F(Grid, TheBossOpensAClosedDoorAndIsRefusedForThatStep) {
    BossRecord& boss = floorHeader.boss;
    boss.cellX = 4;
    boss.cellZ = 2;
    boss.savedCellByte = 0;
    boss.room = 0;
    boss.sprite = GfxCreateEmptyModel();
    GfxAddChildModel(floorHeader.rooms[0].model, boss.sprite);
    GetMapCell(floorHeader, 4, 2)->occupancy = CELL_WALL;
    // The robot is refused while the ceiling moves, but the boss is not.
    floorHeader.ceilingDirection = 1;  // does not stop the boss

    int16_t blocked = -1;
    // A closed door is opened by the boss's step, but that step is refused.
    CheckBossStep(&boss, CellCentre(5, 2), &blocked);
    EXPECT_EQ(blocked, 1);
    EXPECT_EQ(Door().state, DOOR_OPENING);
    EXPECT_EQ(Door().ticks, DOOR_MOVE_TICKS);
    // A step against an opening door is refused again without restarting its ticks.
    CheckBossStep(&boss, CellCentre(5, 2), &blocked);
    EXPECT_EQ(blocked, 1);
    EXPECT_EQ(Door().ticks, DOOR_MOVE_TICKS);
    Door().state = DOOR_OPEN;
    // Once the door is open the boss enters: (4, 2) gets back its saved 0 and the doorway is
    // marked CELL_WALL.
    CheckBossStep(&boss, CellCentre(5, 2), &blocked);
    EXPECT_EQ(blocked, 0);
    EXPECT_EQ(Occupancy(4, 2), 0);
    EXPECT_EQ(Occupancy(5, 2), CELL_WALL);
    EXPECT_EQ(boss.savedCellByte, DOOR_CELL_BASE + 0);

    boss.phase = 1;  // a boss that is down leaves the cells as they are
    CheckBossStep(&boss, CellCentre(6, 2), &blocked);
    EXPECT_EQ(blocked, 0);
    EXPECT_EQ(Occupancy(5, 2), DOOR_CELL_BASE + 0);
    EXPECT_EQ(Occupancy(6, 2), 1);
    // Entering room 1 moves the boss's sprite under room 1's model.
    EXPECT_EQ(boss.room, 1);
    EXPECT_EQ(GfxGetModelParent(boss.sprite), floorHeader.rooms[1].model);
}

TEST_F(Grid, TheBossSquareIsWiderThanTheRobots) {
    BossRecord& boss = floorHeader.boss;
    boss.cellX = 3;
    boss.cellZ = 2;
    GetMapCell(floorHeader, 3, 2)->occupancy = CELL_WALL;
    int16_t blocked = -1;
    // The boss reaches 0.4 from its centre: 1.35 - 0.4 = 0.95 lies in wall row 0, while 1.45 - 0.4
    // = 1.05 stays in row 1.
    CheckBossStep(&boss, At(3.5, 1.35), &blocked);  // 0.4 reaches row 0
    EXPECT_EQ(blocked, 1);
    CheckBossStep(&boss, At(3.5, 1.45), &blocked);
    EXPECT_EQ(blocked, 0);
    EXPECT_EQ(boss.cellZ, 1);
}

TEST_F(Grid, StingersEnterTheRobotsCellOnlyWhenTheirTimerAllows) {
    StingerRecord s;
    s.cellX = 3;
    s.cellZ = 2;
    s.savedCellByte = 0;
    s.room = 0;
    s.timer = 5;
    GetMapCell(floorHeader, 3, 2)->occupancy = CELL_WALL;
    int16_t blocked = -1;
    // The robot's cell at (2, 2) is refused while the timer is not 0.
    CheckStingerStep(&s, CellCentre(2, 2), &blocked);
    EXPECT_EQ(blocked, 1);
    s.timer = 0;
    CheckStingerStep(&s, CellCentre(2, 2), &blocked);
    EXPECT_EQ(blocked, 0);
    EXPECT_EQ(Occupancy(3, 2), 0);
    // Entering, the stinger saves the robot's CELL_WALL mark as its own saved byte.
    EXPECT_EQ(s.savedCellByte, CELL_WALL);
    // Leaving, it does not give back the robot's mark.
    CheckStingerStep(&s, CellCentre(2, 3), &blocked);
    EXPECT_EQ(blocked, 0);
    EXPECT_EQ(Occupancy(2, 2), CELL_WALL);
    EXPECT_EQ(Occupancy(2, 3), CELL_WALL);
    EXPECT_EQ(s.savedCellByte, 0);
    // Walls still refuse, whatever the timer.
    CheckStingerStep(&s, At(1.3, 3.5), &blocked);
    EXPECT_EQ(blocked, 1);
}

TEST_F(Grid, FreeCellsAreFoundRingByRingInTheirOrder) {
    // The map is a 25 by 25 square of room 0 with a wall border, centred on (12, 12). Ring 9
    // reaches columns 3 to 21 and ring 10 reaches 2 to 22, which are still room cells, so ring 10
    // fails because of the ring limit, not the walls.
    std::vector<std::string> rows(1, std::string(25, '#'));
    for (int i = 0; i < 23; ++i)
        rows.push_back("#" + std::string(23, 'a') + "#");
    rows.push_back(std::string(25, '#'));
    const int16_t x0 = 12, z0 = 12;
    struct Case {
        std::vector<std::pair<int, int>> free;  // offsets from (x0, z0) left without a pick-up
        int16_t found;
        int dx, dz;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}}, 1, 0, 0},
        {{{1, 1}, {-1, 1}}, 1, -1, 1},   // columns left to right, top row before bottom row
        {{{-1, 0}, {1, -1}}, 1, 1, -1},  // the top and bottom rows before the sides
        {{{1, 0}, {-1, 0}}, 1, -1, 0},   // the left side before the right
        {{{0, 2}, {1, 0}}, 1, 1, 0},     // the nearer ring first
        {{{-9, 9}, {9, -9}}, 1, -9, 9},  // ring 9 is the last
        {{{10, 0}, {0, -10}}, 0, 0, 0},  // ring 10 is too far
        {{{2, 2}}, 1, 2, 2},
    };
    for (const Case& c : cases) {
        DrawFloor(rows);
        // Every cell gets a pick-up first, so only the listed offsets are free.
        for (MapCell& cell : floorHeader.map)
            cell.pickupCode = 3;
        for (auto [dx, dz] : c.free)
            GetMapCell(floorHeader, x0 + dx, z0 + dz)->pickupCode = NO_PICKUP;
        int16_t x = x0, z = z0;
        // When nothing is found, x and z keep their starting values.
        EXPECT_EQ(FindFreeCell(&x, &z, 0), c.found);
        EXPECT_EQ(x, x0 + c.dx);
        EXPECT_EQ(z, z0 + c.dz);
    }
    // Only cells of the room count.
    DrawFloor(rows);
    int16_t x = x0, z = z0;
    EXPECT_EQ(FindFreeCell(&x, &z, 1), 0);
    EXPECT_EQ(FindFreeCell(&x, &z, 200), 0);
}

TEST_F(Grid, FreeCellNearLooksAtTheCellAndItsNeighboursInTheCurrentRoom) {
    // Only the cell and its eight neighbours are searched, within the current room.
    for (MapCell& cell : floorHeader.map)
        cell.pickupCode = 3;
    GetMapCell(floorHeader, 4, 3)->pickupCode = NO_PICKUP;
    GetMapCell(floorHeader, 3, 1)->pickupCode = NO_PICKUP;
    int16_t x = 3, z = 2;
    EXPECT_EQ(FindFreeCellNear(&x, &z), 1);  // dx the outer loop: (3, 1) before (4, 3)
    EXPECT_EQ(x, 3);
    EXPECT_EQ(z, 1);
    x = 3;
    z = 2;
    GetMapCell(floorHeader, 3, 1)->pickupCode = 3;
    EXPECT_EQ(FindFreeCellNear(&x, &z), 1);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(z, 3);
    x = 7;
    z = 2;
    // (7, 2) lies in room 1, so none of its neighbours count.
    EXPECT_EQ(FindFreeCellNear(&x, &z), 0);  // room 1 is not the current room
}

}  // namespace
