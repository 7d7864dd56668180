// Pick-ups, items and the robot's status on the quest world of the scene tests: what every
// pick-up code does when the robot stands on it (and which are never taken), the floor events of
// the items, the score at each level, the integrity, the loss of parts down to a game over, the
// shield, the item actions on the enemies and the parts, and a pick-up laid on a full list.
#include "quest/pickups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "play_fixture.h"
#include "quest/floor_scene.h"
#include "quest/robot_status.h"
#include "shell/game_random.h"
#include "shell/gfx/model_helpers.h"

namespace {

using play_fixture::Message;
using play_fixture::sent;

// Each taken pick-up adds this at level 0, so the table's score climbs by 10 for every row taken:
// 10, 20, and on to 90 after the ninth.
constexpr int16_t POINTS = 10;

// Loads the fixture's world, sets the pick-up points and the ammunition each pick-up gives, and
// stands the robot at the centre of cell (1, 1) facing -z, the cell where Lay puts every pick-up.
struct Pickups : play_fixture::PlayWorld {
    void SetUp() override {
        PlayWorld::SetUp();
        Load();
        RobotRecord& r = robotRecord;
        r.pointsPickup = POINTS;
        for (WeaponRecord& w : r.weapons)
            w.ammoPerPickup = 5;
        Stand(1, 1, 0, -GFX_ONE);
    }
    // A pick-up of code in the robot's cell, with a sprite (or no model).
    static void Lay(int16_t code, bool withModel = true) {
        // The sprite's texture comes from pick-up texture 3 of the tables; without a model the
        // GfxModel stays value-initialised.
        const GfxModel model =
            withModel ? GfxCreateSpriteModel(globalTables.pickupTextures[3].texture) : GfxModel{};
        // A failed ASSERT in this void helper only returns from Lay; the calling test goes on.
        ASSERT_EQ(DropPickup(code, 0, robotRecord.cellX, robotRecord.cellZ, model), 1);
        if (!withModel) return;
        // Only a pick-up with a model is hung under room 0; the test of a record without a model
        // relies on skipping this.
        ASSERT_TRUE(HangModelUnderRoom(model, 0));
    }
    // Reads NO_PICKUP once a take has cleared the robot's cell.
    static uint8_t CellCode() {
        return GetMapCell(floorHeader, robotRecord.cellX, robotRecord.cellZ)->pickupCode;
    }
    static int32_t PolygonMode(int16_t part) {
        // Part i's model is the child tagged i + 2, so part 1 is tag 3 and the fixture robot's
        // three parts are tags 2 to 4.
        return GfxGetPolygonMode(GetFirstPolygon(GfxFindChildModel(robotRecord.model, part + 2)));
    }
};

// The cockpit gets the new total score in the lParam, with a wParam of 0.
constexpr Message Score(int32_t s) {
    return {MSG_SET_SCORE, 0, s};
}

TEST_F(Pickups, EveryCodeHasItsEffectAndSomeAreNeverTaken) {
    RobotRecord& r = robotRecord;
    struct Row {
        const char* what;
        int16_t code;
        std::function<void()> before;
        bool taken;
        std::vector<std::string> effects;
        std::vector<Message> sentMessages;
        std::vector<Message> posted;
        std::function<void()> after;
    };
    // Codes as the rows use them: items go to the inventory as code + 1 (3 gives 4, 10 gives 11),
    // 12 and 13 are weapons 0 and 1, 16 and 19 the ammunition of weapons 0 and 3, 20 the battery,
    // 22 and 24 parts 1 and 3, 74 energy; 11, 72, 73 and 100 are never taken. The state each row
    // leaves carries into the next, so code 16 adds 5 to the 20 rounds of the weapon taken earlier
    // and reports 25.
    const Row rows[] = {
        {"item 3 (vanish)", 3, [] {}, true, {"vanish.wav"}, {Score(10)}, {{MSG_ADD_ITEM, 4, 0}}, [] {}},
        {"item 10 (key)", 10, [] {}, true, {"open.wav"}, {Score(20)}, {{MSG_ADD_ITEM, 11, 0}}, [] {}},
        {"item 0 with a full inventory",
         0,
         [&] { r.itemCount = MAX_INVENTORY_ITEMS; },
         false,
         {},
         {},
         {},
         [&] { r.itemCount = 0; }},
        {"code 11", 11, [] {}, false, {}, {}, {}, [] {}},
        {"first weapon (12)",
         12,
         [] {},
         true,
         {"match.wav", "chgun.wav"},
         {Score(30),
          {MSG_SET_AMMO, 0, 0},
          {MSG_SET_BATTERY, 100, 0},
          {MSG_SET_ENERGY, 12, 0},
          Score(30),
          {MSG_SET_AMMO, 0, 20}},
         {{MSG_SET_INTEGRITY, 100, 0}},
         [&] {
             // The first weapon owned becomes the current one with 20 rounds.
             EXPECT_EQ(r.currentWeapon, 0);
             EXPECT_EQ(r.weapons[0].ammo, 20);
         }},
        {"weapon 13 while weapon 0 fires",
         13,
         [&] { r.weapons[0].firing = 1; },
         true,
         {"match.wav"},
         {Score(40), {MSG_SET_BATTERY, 100, 0}, {MSG_SET_ENERGY, 12, 0}, Score(40), {MSG_SET_AMMO, 0, 20}},
         {{MSG_SET_INTEGRITY, 100, 0}},
         [&] {
             // Still the weapon's, to be chosen when the shot has ended.
             EXPECT_EQ(r.weapons[1].owned, 1);
             EXPECT_EQ(r.weapons[1].ammo, 20);
             EXPECT_EQ(r.currentWeapon, 0);
             // The shot is ended here so later rows do not find weapon 0 still firing.
             r.weapons[0].firing = 0;
         }},
        {"ammunition of weapon 3, not owned",
         19,
         [] {},
         true,
         {"match.wav"},
         {Score(50)},
         {},
         [&] { EXPECT_EQ(r.weapons[3].ammo, 5); }},
        {"ammunition of the current weapon",
         16,
         [] {},
         true,
         {"match.wav"},
         {Score(60), {MSG_SET_AMMO, 0, 25}},
         {},
         [] {}},
        {"battery at 95",
         20,
         [&] { r.battery = 95; },
         true,
         {"match.wav"},
         {Score(70)},
         {{MSG_SET_BATTERY, 100, 0}},
         [&] { EXPECT_EQ(r.battery, 105); }},
        {"part 1",
         22,
         [&] { r.partPresent[1] = 0; },
         true,
         {"match.wav"},
         {Score(80)},
         {{MSG_SET_INTEGRITY, 100, 0}},
         [&] {
             // The part comes back and its model is drawn filled again.
             EXPECT_EQ(r.partPresent[1], 1);
             EXPECT_EQ(PolygonMode(1), GFX_POLYGON_FILLED);
         }},
        {"part 3 of a robot of 3 parts", 24, [] {}, false, {}, {}, {}, [] {}},
        {"code 72", 72, [] {}, false, {}, {}, {}, [] {}},
        {"code 73", 73, [] {}, false, {}, {}, {}, [] {}},
        {"energy when full", 74, [] {}, false, {}, {}, {}, [] {}},
        {"energy at 0.98",
         74,
         [&] { r.energy = GfxRealToFixed(0.98); },
         true,
         {"match.wav"},
         {Score(90), {MSG_SET_ENERGY, 12, 0}},
         {},
         [&] { EXPECT_EQ(r.energy, GFX_ONE); }},
        {"code 100", 100, [] {}, false, {}, {}, {}, [] {}},
    };
    // Each row sets up, lays its code on the robot's cell, collects, then checks what was played,
    // sent and posted, the cell's code and both counts.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.before();
        Lay(row.code);
        // Read before collecting so that a take shows as exactly one fewer in both the count and
        // the list.
        const int16_t count = floorHeader.pickupCount;
        const int16_t listed = floorHeader.pickups.count;
        // The logs are cleared after Lay, and Posted() drains the queue, so only what
        // CollectPickup itself sends, posts and plays is compared.
        sent.clear();
        Posted();
        play_stubs::effectsPlayed.clear();
        CollectPickup();
        EXPECT_EQ(Effects(), row.effects);
        EXPECT_EQ(sent, row.sentMessages);
        EXPECT_EQ(Posted(), row.posted);
        EXPECT_EQ(CellCode(), row.taken ? NO_PICKUP : row.code);
        EXPECT_EQ(floorHeader.pickupCount, row.taken ? count - 1 : count);
        EXPECT_EQ(floorHeader.pickups.count, row.taken ? listed - 1 : listed);
        row.after();
        // What was left lies on another cell from now on.
        if (!row.taken) GetMapCell(floorHeader, robotRecord.cellX, robotRecord.cellZ)->pickupCode = NO_PICKUP;
    }
}

// A code on the map with no pick-up record behind it, and then a record dropped without a model,
// both stay on the cell with no sound or message.
TEST_F(Pickups, ACellWithoutItsRecordOrItsModelKeepsItsCode) {
    GetMapCell(floorHeader, robotRecord.cellX, robotRecord.cellZ)->pickupCode = 5;
    CollectPickup();
    EXPECT_EQ(CellCode(), 5);
    EXPECT_TRUE(Effects().empty());
    // Cleared so the second case lays its own record on an empty cell.
    GetMapCell(floorHeader, robotRecord.cellX, robotRecord.cellZ)->pickupCode = NO_PICKUP;
    Lay(5, false);
    CollectPickup();
    EXPECT_EQ(CellCode(), 5);
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(sent.empty());
}

// The list is filled with battery codes on cell (3, 3) up to its capacity; a drop on (2, 2) must
// then return 0 without writing the map or changing pickupCount.
TEST_F(Pickups, AFullListTakesNoNewPickUpAndLeavesTheMapAlone) {
    FloorHeader& f = floorHeader;
    while (f.pickups.count < f.pickups.capacity)
        ASSERT_EQ(DropPickup(20, 0, 3, 3, {}), 1);
    const int16_t count = f.pickupCount;
    EXPECT_EQ(DropPickup(7, 0, 2, 2, {}), 0);
    EXPECT_EQ(GetMapCell(f, 2, 2)->pickupCode, NO_PICKUP);
    EXPECT_EQ(f.pickupCount, count);
    EXPECT_EQ(DropPickup(7, 0, -1, 2, {}), 0);  // off the map
}

TEST_F(Pickups, TheScoreGrowsWithTheLevelInSignedArithmetic) {
    struct Row {
        int32_t level, points, added;
    };
    // At level 0 the points are added as they are; at level 1 they are scaled by 5/2 with the
    // fraction dropped (3 gives 7, -10 takes 25 away), at level 2 by 4 (3 gives 12); 32767 at
    // level 0 is added whole.
    const Row rows[] = {{0, 10, 10}, {1, 10, 25}, {2, 10, 40},   {1, 3, 7},        {2, 3, 12},
                        {1, 0, 0},   {2, 1, 4},   {1, -10, -25}, {0, 32767, 32767}};
    for (const Row& row : rows) {
        play_stubs::questLevel = row.level;
        // Reset each row so the expected total is 1000 plus the row's added points.
        robotRecord.score = 1000;
        sent.clear();
        AddScore(row.points);
        EXPECT_EQ(robotRecord.score, 1000 + row.added) << row.level << " " << row.points;
        EXPECT_EQ(sent, std::vector<Message>{Score(1000 + row.added)});
    }
}

TEST_F(Pickups, IntegrityIsTheShareOfPartsPresent) {
    RobotRecord& r = robotRecord;
    struct Row {
        int16_t count, present;
        plat::WPARAM percent;
    };
    // The percent is present x 100 / count with the fraction dropped: 2 of 3 gives 66, 1 of 30
    // gives 3. A count of 0 gives 0 without dividing, and 31, past the 30 part slots, also gives 0
    // with every slot present.
    const Row rows[] = {{4, 3, 75}, {3, 2, 66}, {3, 3, 100}, {30, 1, 3}, {1, 0, 0}, {0, 0, 0}, {31, 31, 0}};
    for (const Row& row : rows) {
        r.partCount = row.count;
        // Every one of the MAX_ROBOT_PARTS slots is written, so no flag is left over from the
        // previous row.
        for (int i = 0; i < MAX_ROBOT_PARTS; ++i)
            r.partPresent[i] = i < row.present ? 1 : 0;
        ReportIntegrity();
        // The integrity goes to the cockpit's queue, not through a direct send.
        EXPECT_EQ(Posted(), (std::vector<Message>{{MSG_SET_INTEGRITY, row.percent, 0}})) << row.count;
    }
}

TEST_F(Pickups, LosingPartsEndsInAGameOverAndThenNothingIsLost) {
    RobotRecord& r = robotRecord;
    GameSrand(1);  // 41, 18467, 6334, ...
    // Drains anything already queued so each loss's messages are compared on their own.
    Posted();
    EXPECT_EQ(LoseRandomPart(), 0);  // 41 x 3 / 32767 is 0
    EXPECT_EQ(Posted(), (std::vector<Message>{{MSG_SET_INTEGRITY, 66, 0}}));
    EXPECT_EQ(LoseRandomPart(), 1);  // 18467 x 3 / 32767 is 1
    EXPECT_EQ(Posted(), (std::vector<Message>{{MSG_SET_INTEGRITY, 33, 0}}));
    EXPECT_EQ(LoseRandomPart(), 2);  // 6334 gives 0, gone: the scan finds 2
    // Losing the last part posts an integrity of 0 and then the game over.
    EXPECT_EQ(Posted(), (std::vector<Message>{{MSG_SET_INTEGRITY, 0, 0}, {MSG_GAME_OVER, 0, 0}}));
    // With no part left, -1 comes back and nothing is posted.
    EXPECT_EQ(LoseRandomPart(), -1);
    EXPECT_TRUE(Posted().empty());
    r.partCount = 0;  // never from a file; nothing is lost and nothing divides by it
    EXPECT_EQ(LoseRandomPart(), -1);
}

TEST_F(Pickups, TheShieldLastsItsDurationAndEndsOnTheNextTick) {
    robotRecord.shieldDuration = 100;
    // The immortality event turns the shield on and reports the item used up.
    EXPECT_EQ(DispatchFloorEvent(ITEM_IMMORTALITY), 1);
    // The shield holds through all 100 ticks of its duration without a sound.
    for (int tick = 1; tick <= 100; ++tick) {
        TickShield();
        ASSERT_EQ(robotRecord.shieldOn, 1) << tick;
    }
    EXPECT_TRUE(Effects().empty());
    // Tick 101 turns it off and plays the sound once.
    TickShield();
    EXPECT_EQ(robotRecord.shieldOn, 0);
    EXPECT_EQ(Effects(), std::vector<std::string>{"welcome.wav"});
    // Effects() is never cleared here, so a size of 1 shows the next tick plays nothing more.
    TickShield();
    EXPECT_EQ(Effects().size(), 1u);
}

// A save may hold any count of the shield's ticks: at the largest the shield ends as it should,
// and the count stays where it is.
TEST_F(Pickups, AShieldSavedWithTheLargestCountOfTicksEndsOnItsNextTick) {
    robotRecord.shieldOn = 1;
    robotRecord.shieldDuration = 100;
    robotRecord.shieldTicks = INT32_MAX;
    TickShield();
    EXPECT_EQ(robotRecord.shieldOn, 0);
    EXPECT_EQ(robotRecord.shieldTicks, INT32_MAX);
    EXPECT_EQ(Effects(), std::vector<std::string>{"welcome.wav"});
}

TEST_F(Pickups, EachFloorEventActsAndSaysWhetherTheItemIsUsedUp) {
    RobotRecord& r = robotRecord;
    FloorHeader& f = floorHeader;
    struct Row {
        const char* what;
        int16_t event;
        std::function<void()> before;
        int32_t result;
        std::vector<std::string> effects;
        std::function<void()> after;
    };
    // A result of 1 means the item is used up, 0 that it is kept. Air and space act only while the
    // water rises or the ceiling lowers, turning it to -1; power raises the battery to 100 but
    // never lowers it; strength adds 20 rounds to owned weapons only; unknown event numbers report
    // 1. State other than water and ceiling carries between rows, so life finds weapon 1 at 21
    // rounds from the strength row and leaves 41.
    const Row rows[] = {
        {"air, water still", ITEM_AIR, [] {}, 0, {}, [&] { EXPECT_EQ(f.waterDirection, 0); }},
        {"air, water draining",
         ITEM_AIR,
         [&] { f.waterDirection = -1; },
         0,
         {},
         [&] { EXPECT_EQ(f.waterDirection, -1); }},
        {"air, water rising",
         ITEM_AIR,
         [&] { f.waterDirection = 1; },
         1,
         {"waterend.wav"},
         [&] { EXPECT_EQ(f.waterDirection, -1); }},
        {"space, ceiling still", ITEM_SPACE, [] {}, 0, {}, [] {}},
        {"space, ceiling lowering",
         ITEM_SPACE,
         [&] { f.ceilingDirection = 1; },
         1,
         {"ceilup.wav"},
         [&] { EXPECT_EQ(f.ceilingDirection, -1); }},
        {"light",
         ITEM_LIGHT,
         [&] { f.lightsOff = 1, f.lightsOffTicks = 7; },
         1,
         {},
         [&] { EXPECT_EQ(f.lightsOff + f.lightsOffTicks, 0); }},
        {"power", ITEM_POWER, [&] { r.battery = 30; }, 1, {}, [&] { EXPECT_EQ(r.battery, 100); }},
        {"power over 100", ITEM_POWER, [&] { r.battery = 130; }, 1, {}, [&] { EXPECT_EQ(r.battery, 130); }},
        {"strength",
         ITEM_STRENGTH,
         [&] { r.weapons[1].owned = 1, r.weapons[1].ammo = 1; },
         1,
         {},
         [&] {
             EXPECT_EQ(r.weapons[1].ammo, 21);
             EXPECT_EQ(r.weapons[2].ammo, 0);  // not owned
         }},
        {"life",
         ITEM_LIFE,
         [&] { r.battery = 10, r.energy = GFX_ONE / 2; },
         1,
         {},
         [&] {
             EXPECT_EQ(r.battery, 100);
             EXPECT_EQ(r.energy, GFX_ONE);
             EXPECT_EQ(r.weapons[1].ammo, 41);
         }},
        {"access card, no door under the sight", ITEM_ACCESS_CARD, [] {}, 0, {}, [] {}},
        {"elevator key, no door under the sight", ITEM_ELEVATOR_KEY, [] {}, 0, {}, [] {}},
        {"not an item", 11, [] {}, 1, {}, [] {}},
        {"not an item either", -3, [] {}, 1, {}, [] {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.before();
        play_stubs::effectsPlayed.clear();
        EXPECT_EQ(DispatchFloorEvent(row.event), row.result);
        EXPECT_EQ(Effects(), row.effects);
        row.after();
        // Water and ceiling are set still again for the next row; battery, energy and ammunition
        // are not reset.
        f.waterDirection = 0;
        f.ceilingDirection = 0;
    }
}

TEST_F(Pickups, HealingBringsBackTheStolenPartAndThePartsLyingOnTheFloor) {
    RobotRecord& r = robotRecord;
    FloorHeader& f = floorHeader;
    // Stinger 0 of the loaded world starts out holding part 2.
    auto* stinger = static_cast<StingerRecord*>(GetPointerAt(&f.stingers, 0));
    ASSERT_EQ(stinger->carriedPart, 2);
    r.partPresent[1] = 0;  // lying on cell (2, 3) as code 22
    // Part 1's model, tag 3, is drawn as an outline so the heal can be seen to fill it again.
    SetModelPolygonMode(GfxFindChildModel(r.model, 3), GFX_POLYGON_OUTLINE);
    // A quarter of full energy, to see the heal bring it back to GFX_ONE.
    r.energy = GFX_ONE / 4;
    const int16_t count = f.pickupCount;
    EXPECT_EQ(DispatchFloorEvent(ITEM_HEAL), 1);
    EXPECT_EQ(r.partPresent[1], 1);
    EXPECT_EQ(r.partPresent[2], 1);
    EXPECT_EQ(PolygonMode(1), GFX_POLYGON_FILLED);
    EXPECT_EQ(PolygonMode(2), GFX_POLYGON_FILLED);
    EXPECT_EQ(stinger->carriedPart, -1);
    EXPECT_FALSE(stinger->carriedPartModel);
    // Part 1's pick-up on (2, 3) leaves the map and the count, while the item pick-up with code 3
    // stays the only entry in the list.
    EXPECT_EQ(GetMapCell(f, 2, 3)->pickupCode, NO_PICKUP);
    EXPECT_EQ(f.pickupCount, count - 1);
    EXPECT_EQ(f.pickups.count, 1);  // the item stays
    EXPECT_EQ(static_cast<PickupRecord*>(GetPointerAt(&f.pickups, 0))->code, 3);
    EXPECT_EQ(r.energy, GFX_ONE);
    EXPECT_TRUE(Effects().empty());  // taken without sound
    // Part 0's model, tag 2, ends at full opacity.
    EXPECT_EQ(GfxGetMaterialOpacity(GfxGetPolygonMaterial(GetFirstPolygon(GfxFindChildModel(r.model, 2)))),
              GFX_ONE);
}

TEST_F(Pickups, TheVanishItemHitsTheEnemiesInTheSceneAndAwardsGhostsEveryTime) {
    RobotRecord& r = robotRecord;
    FloorHeader& f = floorHeader;
    // Distinct points for each kind, so each award can be told apart in the score.
    r.pointsGhostKill = 7;
    r.pointsStingerHit = 3;
    r.pointsBossKill = 100;
    auto* stinger = static_cast<StingerRecord*>(GetPointerAt(&f.stingers, 0));
    // Rooms b and c are behind closed doors: only the ghost is in the scene.
    EXPECT_EQ(DispatchFloorEvent(ITEM_VANISH), 1);
    // Only the ghost is hit: its kill points are awarded, it goes to state 3 with its vanish count
    // restarted and half opacity, while the stinger and the boss stay at 0.
    EXPECT_EQ(r.score, 7);
    EXPECT_EQ(f.ghosts[0].state, 3);
    EXPECT_EQ(f.ghosts[0].vanishedTicks, 0);
    EXPECT_EQ(GfxGetMaterialOpacity(f.ghosts[0].material), GFX_ONE / 2);
    EXPECT_EQ(stinger->state, 0);
    EXPECT_EQ(f.boss.animState, 0);
    // Set to 50 so the next vanish can be seen to restart it at 0.
    f.ghosts[0].vanishedTicks = 50;
    // Showing rooms 1 and 2 brings the stinger and the boss into the scene.
    ShowRoom(1);
    ShowRoom(2);
    VanishVisibleEnemies();
    // The boss gives its kill points, the stinger only its hit points, and the ghost its kill
    // points again.
    EXPECT_EQ(r.score, 7 + 100 + 3 + 7);
    EXPECT_EQ(f.ghosts[0].vanishedTicks, 0);
    EXPECT_EQ(stinger->state, 2);
    EXPECT_EQ(stinger->damageTaken, 10000);
    EXPECT_EQ(f.boss.animState, 2);
    // The boss's map cell is set back to its savedCellByte.
    EXPECT_EQ(GetMapCell(f, f.boss.cellX, f.boss.cellZ)->occupancy, f.boss.savedCellByte);
    // Again: the boss is hit already, the ghost is awarded again.
    VanishVisibleEnemies();
    // The second pass adds only the stinger's 3 and the ghost's 7.
    EXPECT_EQ(r.score, 7 + 100 + 3 + 7 + 3 + 7);
}

TEST_F(Pickups, TheRobotsPartsTakeItsEnergyAsTheirOpacity) {
    // A quarter energy gives a quarter opacity on each of the three parts' models, tags 2 to 4.
    ApplyRobotOpacity(GFX_ONE / 4);
    for (int tag = 2; tag <= 4; ++tag) {
        const GfxMaterial m =
            GfxGetPolygonMaterial(GetFirstPolygon(GfxFindChildModel(robotRecord.model, tag)));
        EXPECT_EQ(GfxGetMaterialOpacity(m), GFX_ONE / 4) << tag;
    }
}

}  // namespace
