/*
 * Tests for loading, saving and placing the quest's stage data. They read the global tables and
 * robot records from the three stage files, write them back as chunks after a header chunk, and
 * read them again. They check that damaged or cut-short files are refused without touching what is
 * already loaded, and that handles stored in a file come back cleared. They also cover the quest
 * start parameters, finding each level's file through the settings, and setting the robot on the
 * floor's start cell. Every test works through the shared globals `robotRecord`, `globalTables`
 * and `floorHeader`.
 */
#include "quest/stage_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "quest/floor_file.h"
#include "quest/quest_files.h"
#include "shell/chunk_file.h"

namespace {

using namespace quest_files;

class StageData : public ::testing::Test {
  protected:
    // Tests load into shared globals, so each one frees the floor and resets both records here;
    // otherwise one test's data would leak into the next.
    void TearDown() override {
        FreeFloor();
        robotRecord = RobotRecord{};
        globalTables = GlobalTables{};
    }
};

TEST_F(StageData, EveryStageFileHoldsTablesAndThreeRobots) {
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        const std::string path = StagePath(level);
        ASSERT_EQ(ReadGlobalTables(path.c_str()), 0);
        // Every kind and every loaded pick-up texture has its file.
        for (const StingerKind& k : globalTables.stingerKinds)
            EXPECT_NE(k.modelFile[0], '\0');
        for (const GhostKind& k : globalTables.ghostKinds)
            EXPECT_NE(k.textureFile[0], '\0');
        EXPECT_NE(globalTables.flameKinds[0].textureFile[0], '\0');
        for (int code = 0; code < PICKUP_CODE_COUNT; ++code) {
            // Only codes 0–10, 12–20 and 74 are expected to name a texture. Code 11, for example,
            // must stay empty, as must 21 through 73.
            const bool loaded = code <= 10 || (code >= 12 && code <= 20) || code == 74;
            EXPECT_EQ(globalTables.pickupTextures[code].textureFile[0] != '\0', loaded) << code;
        }
        for (int16_t robot = 0; robot < 3; ++robot) {
            ASSERT_EQ(ReadRobotRecord(path.c_str(), robot), 0);
            EXPECT_EQ(robotRecord.robotType, robot);
            // A facing of zero in both x and z would leave the robot with no direction on the
            // floor.
            EXPECT_TRUE(robotRecord.lookAt.x != 0 || robotRecord.lookAt.z != 0);
            EXPECT_EQ(robotRecord.energy, GFX_ONE);
            EXPECT_EQ(robotRecord.currentWeapon, -1);
        }
        // Each stage file holds robots 0 to 2, so index 3 fails.
        EXPECT_EQ(ReadRobotRecord(path.c_str(), 3), -1);
        EXPECT_EQ(robotRecord.robotType, 2);  // a failed read leaves the record
    }
}

TEST_F(StageData, RobotAndTablesRoundTripThroughASave) {
    ASSERT_EQ(ReadGlobalTables(StagePath(1).c_str()), 0);
    ASSERT_EQ(ReadRobotRecord(StagePath(1).c_str(), 1), 0);
    robotRecord.score = 1234;
    robotRecord.drainAccumulator = 3.25f;
    robotRecord.itemCount = 2;
    robotRecord.items[0] = 10;
    robotRecord.items[1] = 11;

    File save = Scratch();
    // The header chunk goes first with a count of 2, matching the tables and robot chunks that
    // follow.
    ASSERT_EQ(WriteChunk("CHDR", 2, 0, 0, nullptr, save.get()), 0);
    ASSERT_EQ(WriteGlobalTables(save.get()), 0);
    ASSERT_EQ(WriteRobotRecord(save.get()), 0);
    const std::vector<uint8_t> bytes = Contents(save.get());
    // Each of the three chunks adds an 8-byte lead, and the header chunk has a 16-byte body.
    EXPECT_EQ(bytes.size(), 8u + 16 + 8 + GLOBAL_TABLES_SIZE + 8 + ROBOT_RECORD_SIZE);

    // Comparing encoded bytes checks every saved field at once, without comparing the structs
    // member by member.
    std::array<uint8_t, ROBOT_RECORD_SIZE> before{};
    EncodeRobotRecord(robotRecord, before);
    std::array<uint8_t, GLOBAL_TABLES_SIZE> tablesBefore{};
    EncodeGlobalTables(globalTables, tablesBefore);
    // Emptying both globals means only the read below can bring the values back.
    robotRecord = RobotRecord{};
    globalTables = GlobalTables{};

    const std::string path = WriteNamed("robot.sav", bytes);
    // The save holds a single robot record, so it is read at index 0.
    ASSERT_EQ(ReadRobotRecord(path.c_str(), 0), 0);
    ASSERT_EQ(ReadGlobalTables(path.c_str()), 0);
    std::array<uint8_t, ROBOT_RECORD_SIZE> after{};
    EncodeRobotRecord(robotRecord, after);
    std::array<uint8_t, GLOBAL_TABLES_SIZE> tablesAfter{};
    EncodeGlobalTables(globalTables, tablesAfter);
    EXPECT_EQ(before, after);
    EXPECT_EQ(tablesBefore, tablesAfter);
}

TEST_F(StageData, DamagedRecordsAreRefused) {
    // A save whose robot names a weapon that does not exist, and one with no tables.
    RobotRecord bad;
    bad.partCount = 4;
    // This record has 4 parts but names weapon 7, which is out of range.
    bad.currentWeapon = 7;
    File save = Scratch();
    ASSERT_EQ(WriteChunk("CHDR", 1, 0, 0, nullptr, save.get()), 0);
    ASSERT_EQ(WriteRobotRecords(&bad, 1, save.get()), 0);
    const std::string path = WriteNamed("badrobot.sav", Contents(save.get()));

    // A marker score shows that a refused read leaves the loaded record as it was.
    robotRecord.score = 77;
    EXPECT_EQ(ReadRobotRecord(path.c_str(), 0), -1);
    EXPECT_EQ(robotRecord.score, 77);
    // This save has no tables chunk at all.
    EXPECT_EQ(ReadGlobalTables(path.c_str()), -1);

    // A robot chunk cut short.
    std::vector<uint8_t> cut = Contents(save.get());
    // Dropping the last byte leaves the robot chunk shorter than its record.
    cut.resize(cut.size() - 1);
    bad.currentWeapon = 0;
    EXPECT_EQ(ReadRobotRecord(WriteNamed("cutrobot.sav", cut).c_str(), 0), -1);
    EXPECT_EQ(ReadRobotRecord("/no/such/file", 0), -1);
    EXPECT_EQ(ReadGlobalTables("/no/such/file"), -1);

    // Tables with a ghost that reaches past the widest map leave the tables as they were.
    GlobalTables wide;
    // One past `GHOST_RANGE_MAX` is enough to be refused.
    wide.ghostKinds[2].attackRange = GHOST_RANGE_MAX + 1;
    File tables = Scratch();
    ASSERT_EQ(WriteChunk("CHDR", 1, 0, 0, nullptr, tables.get()), 0);
    ASSERT_EQ(WriteGlobalTablesChunk(wide, tables.get()), 0);
    // The marker 7 must survive the refused read.
    globalTables.ghostKinds[2].attackRange = 7;
    EXPECT_EQ(ReadGlobalTables(WriteNamed("widetables.sav", Contents(tables.get())).c_str()), -1);
    EXPECT_EQ(globalTables.ghostKinds[2].attackRange, 7);
}

TEST_F(StageData, HandlesInTheFileAreClearedOnReading) {
    RobotRecord r;
    r.partCount = 3;
    // A handle saved in a file refers to nothing once it is read back. Each one is made non-empty
    // before writing, so the read has to clear it.
    MakeStale(r.model, r.camera, r.gunHolderModel, r.gunHolderMaterial, r.gunHolderMatrix, r.shotTexture);
    for (WeaponRecord& w : r.weapons)
        MakeStale(w.shotModel, w.texture);
    GlobalTables g;
    MakeStale(g.scene);
    for (StingerKind& k : g.stingerKinds)
        MakeStale(k.model);
    for (GhostKind& k : g.ghostKinds)
        MakeStale(k.texture);
    for (FlameKind& k : g.flameKinds)
        MakeStale(k.texture);
    for (PickupTexture& t : g.pickupTextures)
        MakeStale(t.texture);
    File save = Scratch();
    ASSERT_EQ(WriteChunk("CHDR", 2, 0, 0, nullptr, save.get()), 0);
    ASSERT_EQ(WriteGlobalTablesChunk(g, save.get()), 0);
    ASSERT_EQ(WriteRobotRecords(&r, 1, save.get()), 0);
    const std::string path = WriteNamed("handles.sav", Contents(save.get()));

    ASSERT_EQ(ReadRobotRecord(path.c_str(), 0), 0);
    ASSERT_EQ(ReadGlobalTables(path.c_str()), 0);
    const RobotRecord& back = robotRecord;
    EXPECT_TRUE(AllClear(back.model, back.camera, back.gunHolderModel, back.gunHolderMaterial,
                         back.gunHolderMatrix, back.shotTexture));
    for (const WeaponRecord& w : back.weapons)
        EXPECT_TRUE(AllClear(w.shotModel, w.texture));
    EXPECT_TRUE(AllClear(globalTables.scene));
    for (const StingerKind& k : globalTables.stingerKinds)
        EXPECT_TRUE(AllClear(k.model));
    for (const GhostKind& k : globalTables.ghostKinds)
        EXPECT_TRUE(AllClear(k.texture));
    for (const FlameKind& k : globalTables.flameKinds)
        EXPECT_TRUE(AllClear(k.texture));
    for (const PickupTexture& t : globalTables.pickupTextures)
        EXPECT_TRUE(AllClear(t.texture));
}

TEST_F(StageData, StartParametersKeepAPathOfAnyLength) {
    // A 600-character path checks that the start path is kept whole, whatever its length.
    const std::string longPath(600, 'p');
    SetQuestStart(QUEST_START_SAVED, 0, 1, longPath.c_str());
    int16_t mode = -1, index = -1, floor = -1;
    std::string path;
    GetQuestStart(&mode, &index, &floor, path);
    EXPECT_EQ(mode, QUEST_START_SAVED);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(floor, 1);
    EXPECT_EQ(path, longPath);
    EXPECT_EQ(GetQuestStartMode(), QUEST_START_SAVED);
    // A second call replaces every field, including a negative index.
    SetQuestStart(QUEST_START_NEW, -1, 4, "stage");
    EXPECT_EQ(GetQuestStartMode(), QUEST_START_NEW);
    GetQuestStart(&mode, &index, &floor, path);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(floor, 4);
    EXPECT_EQ(path, "stage");
}

TEST_F(StageData, StageFilePathNamesTheLevelsFileInTheResourceFolder) {
    const std::string before = plat::GetCurrentFolder();
    // The test data folder holds the settings file that names the resource files.
    ASSERT_TRUE(plat::SetCurrentFolder(testing_support::TestDataDir().c_str()));
    const std::string names[] = {"RESOURCE\\resource.008", "RESOURCE\\resource.009",
                                 "RESOURCE\\resource.010"};
    for (int16_t level = 0; level < 3; ++level) {
        std::string path;
        ASSERT_EQ(GetStageFilePath(level, path), 0);
        // Only the end of the path is compared, since the part before it depends on the current
        // folder.
        EXPECT_EQ(path.substr(path.size() - names[level].size()), names[level]);
        EXPECT_EQ(ReadGlobalTables(path.c_str()), 0) << path;
    }
    std::string path = "kept";
    // There are only three levels, so level 3 has no file.
    EXPECT_EQ(GetStageFilePath(3, path), -1);
    // Without a settings file there is no path, and the caller's is left alone.
    ASSERT_TRUE(plat::SetCurrentFolder("/"));
    EXPECT_EQ(GetStageFilePath(0, path), -1);
    EXPECT_EQ(path, "kept");
    ASSERT_TRUE(plat::SetCurrentFolder(before.c_str()));
}

TEST_F(StageData, RobotIsPlacedOnTheStartCellLookingLevel) {
    ASSERT_EQ(ReadRobotRecord(StagePath(0).c_str(), 0), 0);
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    const FloorHeader& f = floorHeader;
    // The cell's byte is read before placing, because placing overwrites it.
    const uint8_t room = f.map[f.startCellZ * f.width + f.startCellX].occupancy;
    robotRecord.lookAt = GfxVector{GFX_ONE, GFX_ONE, 0};  // looking up and to the side

    PlaceRobotAtStart();
    EXPECT_EQ(robotRecord.cellX, f.startCellX);
    EXPECT_EQ(robotRecord.cellZ, f.startCellZ);
    EXPECT_EQ(robotRecord.savedCellByte, room);
    // Placing marks the start cell as a wall and keeps its old byte in `savedCellByte`.
    EXPECT_EQ(f.map[f.startCellZ * f.width + f.startCellX].occupancy, CELL_WALL);
    // The robot stands at the cell's centre, 0x8000 past its edge. Cell 3, for example, gives x =
    // 3 * `GFX_ONE` + 0x8000, and z is negated the same way.
    EXPECT_EQ(robotRecord.position.x, f.startCellX * GFX_ONE + 0x8000);
    EXPECT_EQ(robotRecord.position.y, GFX_ONE);
    EXPECT_EQ(robotRecord.position.z, -(f.startCellZ * GFX_ONE + 0x8000));
    // The facing loses its height and is scaled back to length `GFX_ONE`, so (ONE, ONE, 0) becomes
    // (ONE, 0, 0).
    EXPECT_EQ(robotRecord.lookAt.y, 0);
    EXPECT_EQ(robotRecord.lookAt.x, GFX_ONE);
    EXPECT_EQ(robotRecord.lookAt.z, 0);

    // A record that looks straight up or nowhere faces ahead instead of dividing by zero.
    robotRecord.lookAt = GfxVector{0, GFX_ONE, 0};
    PlaceRobotAtStart();
    EXPECT_EQ(robotRecord.lookAt.x, 0);
    EXPECT_EQ(robotRecord.lookAt.y, 0);
    EXPECT_EQ(robotRecord.lookAt.z, -GFX_ONE);
}

}  // namespace

namespace {

class StageDataCamera : public StageData {
  protected:
    void SetUp() override {
        // Camera tests need the graphics library open; opening it returns 1 on success.
        ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
        camera = GfxCreateCamera(64, 40, 0);
        ASSERT_TRUE(camera);
    }
    // The library is closed before the shared records are reset.
    void TearDown() override {
        GfxCloseLibrary();
        StageData::TearDown();
    }
    GfxCamera camera;
};

TEST_F(StageDataCamera, SaveStoresTheWayTheCameraLooks) {
    ASSERT_EQ(ReadRobotRecord(StagePath(0).c_str(), 0), 0);
    robotRecord.camera = camera;
    // Writing takes the facing from the camera, so the camera's look decides what is saved. That
    // is why `lookAt` changes during the write below.
    GfxSetCameraLookAt(camera, GFX_ONE, 0, 0);
    File save = Scratch();
    ASSERT_EQ(WriteChunk("CHDR", 1, 0, 0, nullptr, save.get()), 0);
    ASSERT_EQ(WriteRobotRecord(save.get()), 0);
    EXPECT_EQ(robotRecord.lookAt.x, GFX_ONE);
    EXPECT_EQ(robotRecord.lookAt.z, 0);

    ASSERT_EQ(ReadRobotRecord(WriteNamed("look.sav", Contents(save.get())).c_str(), 0), 0);
    EXPECT_EQ(robotRecord.lookAt.x, GFX_ONE);
    // The handle written with the record comes back cleared, so the test's camera is not reused.
    EXPECT_FALSE(robotRecord.camera);  // the saved handle is not taken back
}

TEST_F(StageDataCamera, PlacingTheRobotMovesAndTurnsTheCamera) {
    ASSERT_EQ(ReadRobotRecord(StagePath(0).c_str(), 0), 0);
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 2), 0);
    robotRecord.camera = camera;
    // (−3, 1, 0) flattens to (−1, 0, 0), which the camera must then look along.
    robotRecord.lookAt = GfxVector{-3 * GFX_ONE, GFX_ONE, 0};
    PlaceRobotAtStart();
    GfxVector position, look;
    GfxGetCameraPosition(camera, &position);
    GfxGetCameraLookAt(camera, &look);
    EXPECT_EQ(position.x, robotRecord.position.x);
    // The camera sits at the robot's height of `GFX_ONE`, the same as the placed record.
    EXPECT_EQ(position.y, GFX_ONE);
    EXPECT_EQ(position.z, robotRecord.position.z);
    EXPECT_EQ(look.x, -GFX_ONE);
    EXPECT_EQ(look.y, 0);
}

}  // namespace
