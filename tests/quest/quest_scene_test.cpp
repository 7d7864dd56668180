/*
 * Tests loading and unloading the quest world: the global tables, the scene, the robot and the
 * floor are built and torn down, both step by step and through LoadQuestWorld. The built scene is
 * checked against the floor records, and a saved floor must come back in its saved state. Each
 * missing or damaged file must fail the load with one error box, and every load must leave no
 * graphics objects or handles behind. The QuestWorld fixture resets robotRecord and globalTables
 * around each test, reads the robot record from the fixture's stage file in SetUp, and unloads the
 * world in TearDown.
 */
#include "quest/quest_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_objects.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/floor_walk.h"
#include "quest/stage_data.h"
#include "quest/world_fixture.h"
#include "shell/gfx/model_helpers.h"
#include "shell/gfx/view_layer.h"
#include "support/platform_harness.h"

namespace {

using world_fixture::FillFloor;
using world_fixture::WorldFiles;

// The graphics library's live object count. A round that loads and then unloads must bring it back
// to its starting value.
size_t LiveObjects() {
    return GfxState().objects.size();
}

// Reads the model's world matrix and returns its row 3, column 1 element, which the tests compare
// with heights such as position.y. The matrix is destroyed here, so a call leaves the object count
// unchanged.
GfxFixed WorldY(GfxModel model) {
    const GfxMatrix m = GfxCreateMatrix();
    GfxGetModelWorldMatrix(model, m);
    const GfxFixed y = GfxGetMatrixElement(m, 3, 1);
    GfxDestroyMatrix(m);
    return y;
}

// Visits every model of the scene. The lambda captures nothing, so its state travels through the
// void pointer. The callback hands back each model unchanged and only sets found on a match.
bool InScene(GfxModel model) {
    struct Search {
        GfxModel wanted;
        bool found = false;
    } search{model};
    GfxForEachSceneModelWithPointer(
        globalTables.scene,
        [](GfxModel m, void* s) {
            auto* p = static_cast<Search*>(s);
            if (m == p->wanted) p->found = true;
            return m;
        },
        &search);
    return search.found;
}

// Every handle the world keeps outside the floor's arrays.
bool WorldHandlesClear() {
    const GlobalTables& g = globalTables;
    const RobotRecord& r = robotRecord;
    // Any single non-null handle, here or in the kind tables below, makes the result false.
    bool clear = !g.scene && !overlayPlaneModel && !overlayPlaneMaterial && !overlayPlaneMatrix &&
                 !sightPenDim && !sightPenBright && !r.model && !r.camera && !r.gunHolderModel &&
                 !r.gunHolderMaterial && !r.gunHolderMatrix && !r.shotTexture;
    for (const auto& k : g.ghostKinds)
        clear = clear && !k.texture;
    for (const auto& k : g.stingerKinds)
        clear = clear && !k.model;
    for (const auto& k : g.flameKinds)
        clear = clear && !k.texture;
    for (const auto& t : g.pickupTextures)
        clear = clear && !t.texture;
    for (const auto& w : r.weapons)
        clear = clear && !w.texture && !w.shotModel;
    return clear;
}

// True only when the boss, the water and every room, door, ghost, texture animation and flame hold
// null handles. This is the state TearDownFloorScene must leave, even after a failed build.
bool FloorHandlesClear() {
    const FloorHeader& f = floorHeader;
    bool clear = !f.boss.sprite && !f.boss.spriteTexture && !f.boss.flashTexture && !f.waterModel;
    for (const auto& r : f.rooms)
        clear = clear && !r.model;
    for (const auto& d : f.doors)
        clear = clear && !d.panelModel && !d.frameModel;
    for (const auto& g : f.ghosts)
        clear = clear && !g.sprite && !g.material;
    for (const auto& a : f.textureAnims)
        clear = clear && !a.texture;
    for (const auto& fl : f.flames)
        clear = clear && !fl.sprite;
    return clear;
}

struct QuestWorld : ::testing::Test {
    testing_support::PlatformHarness harness;
    WorldFiles files;

    void SetUp() override {
        robotRecord = {};
        globalTables = {};
        // Points the quest at the fixture's stage file before the robot record is read from it.
        SetQuestStart(QUEST_START_NEW, 0, 1, files.StagePath().c_str());
        ASSERT_EQ(ReadRobotRecord(files.StagePath().c_str(), 0), 0);
    }
    void TearDown() override {
        // Runs even after a failed assertion, so the next test starts with the world unloaded and
        // the tables cleared.
        UnloadQuestWorld();
        robotRecord = {};
        globalTables = {};
    }
    // The floor keeps pickups and stingers behind GetPointerAt, so these helpers cast each entry
    // to its record type.
    PickupRecord* Pickup(int i) { return static_cast<PickupRecord*>(GetPointerAt(&floorHeader.pickups, i)); }
    StingerRecord* Stinger(int i) {
        return static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, i));
    }
};

// Each round first does every load step by hand and undoes it in reverse, then does the same
// through LoadQuestWorld. No error box may appear in any of the twenty rounds.
TEST_F(QuestWorld, LoadsAndUnloadsTwentyTimesLeavingNothingBehind) {
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(OpenGraphicsLibrary(), 1);
        // Taken after the library is open, so the library's own objects are not counted.
        const size_t before = LiveObjects();
        ASSERT_EQ(ReadGlobalTables(files.StagePath().c_str()), 0);
        ASSERT_EQ(CreateQuestScene(), 0);
        ASSERT_EQ(LoadQuestRobot(), 0);
        ASSERT_EQ(ReadFloor(files.StagePath().c_str(), 1), 0);
        PlaceRobotAtStart();
        // BuildFloorScene reports success as 1, while the steps around it report success as 0.
        ASSERT_EQ(BuildFloorScene(), 1);
        EXPECT_EQ(TearDownFloorScene(), 0);
        EXPECT_TRUE(FloorHandlesClear());
        FreeFloor();
        EXPECT_EQ(UnloadQuestRobot(), 0);
        EXPECT_EQ(DestroyQuestScene(), 0);
        EXPECT_TRUE(WorldHandlesClear());
        EXPECT_EQ(LiveObjects(), before) << "round " << round;
        CloseGraphicsLibrary();

        // LoadQuestWorld opens the library itself, and the matching unload closes it. The second
        // unload checks that an unload with nothing loaded is harmless.
        ASSERT_EQ(LoadQuestWorld(), 1);
        UnloadQuestWorld();
        EXPECT_EQ(IsLibraryOpen(), 0);
        EXPECT_TRUE(WorldHandlesClear());
        UnloadQuestWorld();  // a second unload finds nothing to do
    }
    EXPECT_TRUE(harness.boxes.empty());
}

TEST_F(QuestWorld, TheFloorStandsInTheSceneAsItsRecordsSay) {
    ASSERT_EQ(LoadQuestWorld(), 1);
    const FloorHeader& f = floorHeader;
    EXPECT_EQ(questFrameCount, 0u);
    EXPECT_EQ(f.currentRoom, 0);
    EXPECT_EQ(f.rooms[0].visited, 1);
    EXPECT_TRUE(InScene(f.rooms[0].model));
    // Room 1 stays out of the scene because door 0, between the rooms, is closed.
    EXPECT_FALSE(InScene(f.rooms[1].model));  // behind a closed door
    EXPECT_TRUE(InScene(f.doors[0].panelModel) && InScene(f.ghosts[0].sprite));
    // Rooms sit at the top of the scene and have no parent model.
    EXPECT_EQ(GfxGetModelParent(f.rooms[0].model), GfxModel{});
    // The boss: tagged, under its room, its flash on the overlay plane.
    EXPECT_EQ(GfxGetModelTag(f.boss.sprite), BOSS_SPRITE_TAG);
    EXPECT_EQ(GfxGetModelParent(f.boss.sprite), f.rooms[1].model);
    EXPECT_EQ(GfxGetMaterialTexture(overlayPlaneMaterial), f.boss.flashTexture);
    EXPECT_EQ(WorldY(f.boss.sprite), f.boss.position.y);
    // An item shows its sprite at 0.5, a part a copy of the robot's part at 0.25.
    EXPECT_EQ(WorldY(Pickup(0)->model), 0x8000);
    EXPECT_EQ(WorldY(Pickup(1)->model), 0x4000);
    EXPECT_EQ(GfxGetModelParent(Pickup(1)->model), f.rooms[0].model);
    EXPECT_EQ(GfxGetModelVertexCount(Pickup(1)->model),
              GfxGetModelVertexCount(GfxFindChildModel(robotRecord.model, 1 + 2)));
    // The stinger carries a copy of part 2; the robot shows that part as missing.
    const StingerRecord* s = Stinger(0);
    EXPECT_EQ(GfxGetModelParent(s->model), f.rooms[2].model);
    EXPECT_EQ(GfxGetModelParent(s->carriedPartModel), s->model);
    // A part that the stinger carries is drawn outlined on the robot, while the stinger's copy is
    // drawn filled.
    EXPECT_EQ(GfxGetPolygonMode(GetFirstPolygon(GfxFindChildModel(robotRecord.model, 4))),
              GFX_POLYGON_OUTLINE);
    EXPECT_EQ(GfxGetPolygonMode(GetFirstPolygon(s->carriedPartModel)), GFX_POLYGON_FILLED);
    EXPECT_EQ(GfxGetModelParent(f.flames[0].sprite), f.rooms[0].model);
    EXPECT_EQ(f.textureAnims[0].texture, GfxFindTexture("wall"));
    // Half size unless the view is at full size; the gun holder hidden with no weapon.
    int32_t x, y, w, h;
    GfxGetCameraViewport(robotRecord.camera, &x, &y, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(GfxGetModelState(robotRecord.gunHolderModel), GFX_HIDDEN);
    EXPECT_TRUE(robotRecord.shotTexture);
    EXPECT_EQ(GfxGetModelState(overlayPlaneModel), GFX_HIDDEN);
}

TEST_F(QuestWorld, ASavedFloorIsRebuiltInTheStateItWasSavedIn) {
    FloorHeader f;
    // FillFloor builds the fixture floor, and WriteFloor saves it over the stage file.
    // FreeFloorRecords then frees the local copy, since the load reads its own copy from the file.
    FillFloor(f);
    f.doors[0].state = DOOR_OPENING;
    f.doors[0].ticks = 4;
    f.doors[1].state = DOOR_CLOSING;
    f.doors[1].ticks = 3;
    f.waterDirection = 1;
    // Saved with the robot standing in the flame, and the boss in a doorway.
    f.flames[0].position = grid_fixture::CellCentre(1, 2);
    f.boss.savedCellByte = DOOR_CELL_BASE + 0;
    files.WriteFloor(f);
    FreeFloorRecords(f);
    robotRecord.partPresent[0] = 0;
    robotRecord.currentWeapon = 2;
    robotRecord.weapons[2].frame = 1;

    ASSERT_EQ(LoadQuestWorld(), 1);
    const FloorHeader& fl = floorHeader;
    // Door 0, opening with 4 ticks left, is rebuilt with its panel 6 steps up. Door 1, closing
    // with 3 ticks left, is rebuilt 3 steps up.
    EXPECT_EQ(WorldY(fl.doors[0].panelModel), 6 * DOOR_PANEL_STEP);
    EXPECT_EQ(WorldY(fl.doors[1].panelModel), 3 * DOOR_PANEL_STEP);
    // Door 0 is not closed, so room 1 is added to the scene at load.
    EXPECT_TRUE(InScene(fl.rooms[1].model));  // the door is not closed
    EXPECT_TRUE(fl.waterModel && InScene(fl.waterModel));
    EXPECT_EQ(GfxGetModelParent(fl.flames[0].sprite), fl.rooms[0].model);
    EXPECT_EQ(GfxGetModelParent(fl.boss.sprite), fl.rooms[1].model);
    // Part 0 was cleared above, so robot child 2 is outlined while child 3 stays filled.
    EXPECT_EQ(GfxGetPolygonMode(GetFirstPolygon(GfxFindChildModel(robotRecord.model, 2))),
              GFX_POLYGON_OUTLINE);
    EXPECT_EQ(GfxGetPolygonMode(GetFirstPolygon(GfxFindChildModel(robotRecord.model, 3))),
              GFX_POLYGON_FILLED);
    EXPECT_EQ(GfxGetModelState(robotRecord.gunHolderModel), GFX_SHOWN);
    EXPECT_EQ(GfxGetMaterialTexture(robotRecord.gunHolderMaterial), robotRecord.weapons[2].texture);
    EXPECT_EQ(GfxGetTextureFrame(robotRecord.weapons[2].texture), 1);
}

// Each case removes one file from a fresh data tree. The load must then fail with exactly one box
// captioned ERROR whose text contains the file's name. A missing watern.rwx is the exception: it
// still loads and shows no box.
TEST_F(QuestWorld, AFailedLoadNamesTheFileAndUnloadsCleanly) {
    const struct {
        const char* remove;  // in the data tree
        const char* named;   // in the box
    } cases[] = {
        {"TEXTURES/pk9m.bmp", "pk9m.bmp"},         {"TEXTURES/bflash.bmp", "bflash.bmp"},
        {"TEXTURES/bossm.bmp", "bossm.bmp"},       {"TEXTURES/sting.rwx", "sting.rwx"},
        {"TEXTURES/ghost4.bmp", "ghost4.bmp"},     {"TEXTURES/flamem.bmp", "flamem.bmp"},
        {"TEXTURES/p2d.rwx", "p2d.rwx"},           {"TEXTURES/gun2m.bmp", "gun2m.bmp"},
        {"TEXTURES/gun.rwx", "gun.rwx"},           {"TEXTURES/robot.rwx", "robot.rwx"},
        {"FLOORS/floor1.rwx", "floor1.rwx"},       {"FLOORS/watern.rwx", nullptr},
        {"RESOURCE/resource.008", "resource.008"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remove);
        WorldFiles world;
        SetQuestStart(QUEST_START_NEW, 0, 1, world.StagePath().c_str());
        world.Remove(c.remove);
        harness.boxes.clear();
        ASSERT_EQ(LoadQuestWorld(), c.named ? 0 : 1);
        if (c.named) {
            ASSERT_EQ(harness.boxes.size(), 1u);
            EXPECT_NE(harness.boxes[0].text.find(c.named), std::string::npos) << harness.boxes[0].text;
            EXPECT_EQ(harness.boxes[0].caption, "ERROR");
        }
        // Unloading after a failed load must still close the library and clear every handle, and
        // unloading twice must be harmless.
        UnloadQuestWorld();
        EXPECT_EQ(IsLibraryOpen(), 0);
        EXPECT_TRUE(WorldHandlesClear());
        UnloadQuestWorld();
    }
}

TEST_F(QuestWorld, AFloorModelWithoutAPartOfTheFloorFailsTheBuild) {
    FloorHeader f;
    FillFloor(f);
    // Door 1's panel is given a tag that the fixture's floor model does not hold, so the build
    // fails and the box names floor1.rwx.
    f.doors[1].panelTag = 399;
    files.WriteFloor(f);
    FreeFloorRecords(f);
    ASSERT_EQ(LoadQuestWorld(), 0);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_NE(harness.boxes[0].text.find("floor1.rwx"), std::string::npos);
    EXPECT_EQ(TearDownFloorScene(), 0);
    EXPECT_TRUE(FloorHandlesClear());
    UnloadQuestWorld();
    EXPECT_TRUE(WorldHandlesClear());
}

TEST_F(QuestWorld, APickUpWithoutAModelFailsTheBuildAndNamesTheStageFile) {
    // The stage file's path as the game builds it, "\\" before the folder's names; the box shows
    // it with one kind of separator.
    std::string gamePath = files.StagePath();
    // Replaces the ten characters "/RESOURCE/" with backslashes. The box text must still match the
    // path written with forward slashes only.
    gamePath.replace(gamePath.rfind("/RESOURCE/"), 10, "\\RESOURCE\\");
    SetQuestStart(QUEST_START_NEW, 0, 1, gamePath.c_str());
    // Each code makes pickup 0 unbuildable, and each must fail the load with the same message.
    for (int16_t code : {int16_t{11}, int16_t{72}, int16_t{21 + 5}}) {  // no texture; no texture; no part 5
        SCOPED_TRACE(code);
        FloorHeader f;
        FillFloor(f);
        static_cast<PickupRecord*>(GetPointerAt(&f.pickups, 0))->code = code;
        files.WriteFloor(f);
        FreeFloorRecords(f);
        harness.boxes.clear();
        ASSERT_EQ(LoadQuestWorld(), 0);
        ASSERT_EQ(harness.boxes.size(), 1u);
        EXPECT_EQ(harness.boxes[0].text, "Missing or damaged file: " + files.StagePath());
        UnloadQuestWorld();
        EXPECT_TRUE(WorldHandlesClear());
    }
}

// A ghost saved in state 3 is rebuilt at opacity 0x8000, half of GFX_ONE, while ghost 0 stays
// fully opaque.
TEST_F(QuestWorld, AVanishedGhostIsRebuiltHalfSeen) {
    FloorHeader f;
    FillFloor(f);
    f.ghosts.resize(2);
    f.ghostCount = 2;
    f.ghosts[1].state = 3;
    f.ghosts[1].kind = 4;
    f.ghosts[1].position = grid_fixture::CellCentre(2, 5);
    files.WriteFloor(f);
    FreeFloorRecords(f);
    ASSERT_EQ(LoadQuestWorld(), 1);
    EXPECT_EQ(GfxGetMaterialOpacity(floorHeader.ghosts[0].material), GFX_ONE);
    EXPECT_EQ(GfxGetMaterialOpacity(floorHeader.ghosts[1].material), 0x8000);
    EXPECT_EQ(GfxGetModelParent(floorHeader.ghosts[1].sprite), GfxModel{});  // ghosts are never under rooms
    EXPECT_TRUE(InScene(floorHeader.ghosts[1].sprite));
}

TEST_F(QuestWorld, ALibraryThatCannotOpenFailsTheLoadWithItsOwnBox) {
    // With the library already open, LoadQuestWorld's own open fails. GfxCloseLibrary below closes
    // the library opened here.
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);  // already open: a second open fails
    EXPECT_EQ(LoadQuestWorld(), 0);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].text, "Error opening graphic library");
    UnloadQuestWorld();
    UnloadQuestWorld();
    GfxCloseLibrary();
    EXPECT_TRUE(WorldHandlesClear());
}

TEST_F(QuestWorld, AWalkThroughTheMoversReachesEveryRoomThroughItsDoors) {
    ASSERT_EQ(LoadQuestWorld(), 1);
    // The walk is expected to return an empty string. Afterwards every room must be marked visited
    // and the current room must be in the scene.
    EXPECT_EQ(floor_walk::VisitEveryRoom(), "");
    for (const RoomRecord& r : floorHeader.rooms)
        EXPECT_EQ(r.visited, 1);
    EXPECT_TRUE(InScene(floorHeader.rooms[static_cast<size_t>(floorHeader.currentRoom)].model));
}

TEST_F(QuestWorld, MaskedTextureNamesLongerThanTheirBufferAreRefused) {
    // A 14-character name, a null name and a texture without a mask are all refused.
    // LoadArchiveTexture finds no bitmap archive for "gun" in this data tree.
    ASSERT_EQ(OpenGraphicsLibrary(), 1);
    EXPECT_TRUE(LoadMaskedTexture("pk10"));
    EXPECT_FALSE(LoadMaskedTexture("abcdefghijklmn"));  // 14 characters
    EXPECT_FALSE(LoadMaskedTexture(nullptr));
    EXPECT_FALSE(LoadMaskedTexture("wall"));  // no mask
    EXPECT_FALSE(LoadArchiveTexture("gun"));  // no bitmap archive here
    CloseGraphicsLibrary();
}

}  // namespace
