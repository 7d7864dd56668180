// Stingers and ghosts on the small quest world: the stinger's timer states, its sting with and
// without the shield, the part it carries dropped on a free cell or given back when it is shot,
// its fall and death; the ghost's drift, rush, touch and return.
#include "quest/stingers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx3d/gfx3d.h"
#include "quest/enemy_world.h"
#include "quest/quest_cockpit.h"
#include "shell/gfx/model_helpers.h"

namespace {

using enemy_world::Distance;
using enemy_world::EnemyWorld;
using enemy_world::Fx;

struct Stingers : EnemyWorld {
    StingerRecord* s = nullptr;
    void SetUp() override {
        EnemyWorld::SetUp();
        s = Stinger(0);  // in room c, carrying part 2
        globalTables.stingerKinds[0].wanderTicks = 4;
        globalTables.stingerKinds[0].hitPoints = 3;
        robotRecord.currentWeapon = 0;
        robotRecord.weapons[0].power = 1;
        PutRobot(1, 5, 1, 0);  // room c, facing the stinger three cells east
    }
};

TEST_F(Stingers, WanderChaseStingRetreatPauseAndWanderAgain) {
    s->carriedPart = -1;
    GfxRemoveChildModel(s->carriedPartModel);
    s->timer = 2;
    struct Row {
        int16_t timerAfter;
        const char* what;
    };
    // Wandering twice, then chasing (0.5 nearer a tick) until it stings.
    const GfxVector start = s->position;
    TickStingers();
    EXPECT_EQ(s->timer, 1);
    EXPECT_NEAR(Distance(start, s->position), 0.2, 0.01);
    TickStingers();
    EXPECT_EQ(s->timer, 0);
    int chases = 0;
    while (s->timer == 0 && chases < 10) {
        const double before = Distance(Eye(), s->position);
        TickStingers();
        if (s->timer == 0) {
            EXPECT_NEAR(before - Distance(Eye(), s->position), 0.5, 0.05);
        }
        ++chases;
    }
    ASSERT_EQ(s->timer, STING_TIMER);
    EXPECT_NE(s->carriedPart, -1);
    EXPECT_EQ(robotRecord.partPresent[s->carriedPart], 0);
    EXPECT_EQ(GfxGetModelParent(s->carriedPartModel), s->model);
    const Row rows[] = {{-14, "retreat"}, {-13, "retreat"}, {-12, "retreat"}, {-11, "retreat"},
                        {-10, "retreat"}, {4, "pause"},     {3, "wander"}};
    for (const Row& row : rows) {
        const double before = Distance(Eye(), s->position);
        const GfxVector at = s->position;
        TickStingers();
        EXPECT_EQ(s->timer, row.timerAfter) << row.what;
        if (std::string(row.what) == "retreat") {
            EXPECT_NEAR(Distance(Eye(), s->position) - before, 0.5, 0.05);
        }
        if (std::string(row.what) == "pause") {
            EXPECT_EQ(Distance(at, s->position), 0.0);
        }
    }
}

TEST_F(Stingers, AShieldedRobotIsStungButLosesNothing) {
    s->carriedPart = -1;
    robotRecord.shieldOn = 1;
    PutStinger(s, 2, 5);
    s->position.x = Fx(2.2);
    PlaceStingerModel(s);
    const int parts = PartsPresent();
    TickStingers();
    EXPECT_EQ(s->timer, STING_TIMER);
    EXPECT_EQ(s->carriedPart, -1);
    EXPECT_EQ(PartsPresent(), parts);
}

TEST_F(Stingers, AStingerInARoomOutOfTheSceneDoesNothing) {
    PutRobot(1, 2);  // room a: room c is behind two closed doors
    s->carriedPart = -1;
    const GfxVector at = s->position;
    for (int16_t timer : {5, 0, -12, -5}) {
        s->timer = timer;
        TickStingers();
        EXPECT_EQ(s->timer, timer);
        EXPECT_EQ(Distance(at, s->position), 0.0);
    }
}

TEST_F(Stingers, AChasingStingerDropsItsPartOnAFreeCellAndKeepsItWhenThereIsNone) {
    s->timer = 0;
    TickStingers();
    EXPECT_EQ(s->carriedPart, -1);
    ASSERT_EQ(CountPickups(23), 1);
    EXPECT_EQ(Floor().pickupCount, 3);
    const auto* p = static_cast<PickupRecord*>(GetPointerAt(&Floor().pickups, 2));
    EXPECT_EQ(GetMapCell(Floor(), p->cellX, p->cellZ)->pickupCode, 23);
    EXPECT_EQ(GfxGetModelParent(p->model), Floor().rooms[2].model);
    EXPECT_EQ(p->room, 2);

    // With every cell of its room taken it keeps the part and wanders again.
    FloorHeader& f = Floor();
    s->carriedPart = 1;
    s->carriedPartModel = GfxDuplicateModel(p->model);
    FillRoom(2);
    s->timer = 0;
    TickStingers();
    EXPECT_EQ(s->carriedPart, 1);
    EXPECT_EQ(s->timer, 4);
    EXPECT_EQ(f.pickupCount, 3);
}

TEST_F(Stingers, AShotStingerDropsItsPartOrGivesItBackAndShotEnoughFallsAndDies) {
    // The shot at the centre of the view: the stinger's wings turned across the line of sight.
    auto shoot = [&] {
        const GfxMatrix m = GfxCreateMatrix();
        GfxRotateMatrix(m, 0, GFX_ONE, 0, 90 * GFX_ONE, GFX_REPLACE);
        GfxTransformModelJoint(s->model, m, GFX_REPLACE);
        GfxDestroyMatrix(m);
        AimAt(s->model);
        ApplyShotToStinger();
        EXPECT_EQ(robotRecord.pickKind, PICK_STINGER);
    };
    // Missed: nothing happens.
    Face(-1, 0);
    ApplyShotToStinger();
    EXPECT_EQ(s->state, STINGER_ACTIVE);

    shoot();
    EXPECT_EQ(s->state, STINGER_HIT);
    TickStingers();
    EXPECT_EQ(CountPickups(23), 1);  // dropped near it
    EXPECT_EQ(s->carriedPart, -1);
    EXPECT_EQ(s->state, STINGER_ACTIVE);
    EXPECT_EQ(s->timer, 4);
    EXPECT_EQ(s->damageTaken, 1);

    // No free cell: the part goes back onto the robot.
    AttachCarriedPart(s, 0);
    robotRecord.partPresent[0] = 0;
    FillRoom(2);
    shoot();
    TickStingers();
    EXPECT_EQ(robotRecord.partPresent[0], 1);
    EXPECT_EQ(GfxGetPolygonMode(GetFirstPolygon(GfxFindChildModel(robotRecord.model, 2))),
              GFX_POLYGON_FILLED);
    EXPECT_FALSE(s->carriedPartModel);

    // While the ceiling moves a hit does no harm.
    Floor().ceilingDirection = 1;
    shoot();
    TickStingers();
    EXPECT_EQ(s->state, STINGER_ACTIVE);
    EXPECT_EQ(s->damageTaken, 2);
    Floor().ceilingDirection = 0;

    // The third hit brings it down from 0.5: 0.1 a tick until below 0.2, then dead.
    s->position.y = Fx(0.5);
    PlaceStingerModel(s);
    shoot();
    int ticks = 0;
    while (s->state == STINGER_HIT && ticks < 20) {
        TickStingers();
        ++ticks;
    }
    EXPECT_EQ(s->state, STINGER_DEAD);
    EXPECT_LT(s->position.y, Fx(0.2));
    EXPECT_EQ(ticks, 5);  // three falls of 0.1, and the tick that finds it below 0.2
    EXPECT_EQ(GetMapCell(Floor(), s->cellX, s->cellZ)->occupancy, 2);

    // A shot at the dead stinger changes nothing.
    const int32_t score = robotRecord.score;
    shoot();
    EXPECT_EQ(s->state, STINGER_DEAD);
    EXPECT_EQ(robotRecord.score, score);
}

struct Ghosts : EnemyWorld {
    GhostRecord* g = nullptr;
    GhostKind* kind = nullptr;
    void SetUp() override {
        EnemyWorld::SetUp();
        g = &Floor().ghosts[0];
        kind = &globalTables.ghostKinds[0];
        kind->attackRange = 3;
        kind->damage = 5;
        kind->hitPoints = 2;
        kind->respawnTicks = 3;
        robotRecord.currentWeapon = 0;
        robotRecord.weapons[0].power = 1;
        PutRobot(1, 2);  // room a; the ghost is in room b, which is not in view
    }
    GfxVector GhostPosition() const { return g->position; }
    void GhostAt(double x, double z) {
        g->position = {Fx(x), GFX_ONE, Fx(-z)};
        g->state = GHOST_DRIFTING;
    }
};

TEST_F(Ghosts, DriftRushTouchAndThrowBack) {
    // Far away it spirals in, 0.05 across and 0.05 along the line to the robot (less the part
    // that the eye's height takes), bobbing, wherever its room is.
    GhostAt(7.5, 2.5);
    const GfxVector start = g->position;
    TickGhosts();
    EXPECT_EQ(g->state, GHOST_DRIFTING);
    EXPECT_NEAR(Distance(start, g->position), 0.05 * std::sqrt(2.0) * 6 / std::sqrt(37.0), 0.002);
    EXPECT_NEAR(Distance(Eye(), start) - Distance(Eye(), g->position), 0.05 * 6 / std::sqrt(37.0), 0.01);
    EXPECT_NEAR(GfxFixedToReal(g->position.y - start.y), 0.02, 0.001);
    // Inside its range of 3 it rushes 0.2 a tick and touches inside 1.5.
    GhostAt(4.3, 2.5);
    TickGhosts();
    EXPECT_EQ(g->state, GHOST_ATTACKING);
    int rushes = 0;
    while (g->state == GHOST_ATTACKING && rushes < 20) {
        const double before = Distance(Eye(), g->position);
        TickGhosts();
        ++rushes;
        if (g->state == GHOST_ATTACKING) {
            EXPECT_NEAR(before - Distance(Eye(), g->position), 0.2, 0.02);
        }
    }
    EXPECT_EQ(g->state, GHOST_DRIFTING);
    EXPECT_EQ(robotRecord.energy, GFX_ONE - 5 * 1310);
    EXPECT_NEAR(Distance(Eye(), g->position), 1.3 + 6.0, 0.3);  // thrown back by twice the range
    Dispatch();
    EXPECT_TRUE(WasPosted(MSG_SET_ENERGY, 10));
}

// A ghost of the widest reach, thrown back twice that from the robot, stops at the floor's
// reach, and circling slowly outward from there it stays within it: its place saves and loads.
TEST_F(Ghosts, ThrownBackOrCirclingAGhostStaysWithinTheFloorsReach) {
    kind->attackRange = GHOST_RANGE_MAX;
    GhostAt(2.5, 2.5);
    g->state = GHOST_ATTACKING;
    TickGhosts();
    ASSERT_EQ(g->state, GHOST_DRIFTING);
    const auto within = [](const GfxVector& p) {
        return std::abs(int64_t{p.x}) <= FLOOR_REACH && std::abs(int64_t{p.y}) <= FLOOR_REACH &&
               std::abs(int64_t{p.z}) <= FLOOR_REACH;
    };
    EXPECT_TRUE(within(g->position));
    EXPECT_TRUE(std::abs(int64_t{g->position.x}) == FLOOR_REACH ||
                std::abs(int64_t{g->position.z}) == FLOOR_REACH)
        << "thrown back as far as the reach allows";
    g->position = {static_cast<GfxFixed>(FLOOR_REACH), GFX_ONE, static_cast<GfxFixed>(-FLOOR_REACH)};
    for (int i = 0; i < 50; ++i) {
        TickGhosts();
        ASSERT_TRUE(within(g->position)) << i;
    }
}

TEST_F(Ghosts, AShieldedTouchCostsNothingButShakesAndReports) {
    robotRecord.shieldOn = 1;
    GhostAt(2.5, 2.5);
    g->state = GHOST_ATTACKING;
    const uint32_t frames = questFrameCount;
    TickGhosts();
    EXPECT_EQ(g->state, GHOST_DRIFTING);
    EXPECT_EQ(robotRecord.energy, GFX_ONE);
    EXPECT_EQ(questFrameCount - frames, 4u);  // the shake
    Dispatch();
    EXPECT_TRUE(WasPosted(MSG_SET_ENERGY, 12));
}

TEST_F(Ghosts, ATouchThatEndsTheEnergyEndsTheGame) {
    robotRecord.energy = 5 * 1310;
    GhostAt(2.5, 2.5);
    g->state = GHOST_ATTACKING;
    TickGhosts();
    Dispatch();
    EXPECT_EQ(robotRecord.energy, 0);
    EXPECT_TRUE(WasPosted(MSG_SET_ENERGY, 0));
    EXPECT_TRUE(WasPosted(MSG_GAME_OVER, 0));
}

TEST_F(Ghosts, AGhostWithoutRangeNeverAttacks) {
    kind->attackRange = 0;
    GhostAt(1.9, 2.5);
    for (int i = 0; i < 20; ++i) {
        TickGhosts();
        EXPECT_EQ(g->state, GHOST_DRIFTING);
    }
}

TEST_F(Ghosts, ShotEnoughItVanishesAtHalfOpacityAndComesBackAfterItsTime) {
    kind->attackRange = 0;  // it only drifts
    PutRobot(5, 3, 1, 0);
    GhostAt(6.5, 2.5);
    TickGhosts();  // its sprite goes where the record says
    g->position = GhostPosition();
    auto shoot = [&] {
        AimAt(g->sprite);
        ApplyShotToGhost();
    };
    Face(-1, 0);  // missed
    ApplyShotToGhost();
    EXPECT_EQ(g->damageTaken, 0);
    shoot();
    EXPECT_EQ(g->damageTaken, 1);
    EXPECT_EQ(g->state, GHOST_DRIFTING);
    shoot();
    EXPECT_EQ(g->state, GHOST_VANISHED);
    EXPECT_EQ(g->damageTaken, 0);
    EXPECT_EQ(GfxGetMaterialOpacity(g->material), 32768);
    shoot();  // a vanished ghost takes no hit
    EXPECT_EQ(g->damageTaken, 0);
    const GfxVector at = g->position;
    for (int tick = 1; tick <= 3; ++tick) {
        TickGhosts();
        EXPECT_EQ(g->state, GHOST_VANISHED) << tick;
    }
    TickGhosts();  // respawnTicks + 1
    EXPECT_EQ(g->state, GHOST_DRIFTING);
    EXPECT_EQ(GfxGetMaterialOpacity(g->material), GFX_ONE);
    EXPECT_EQ(Distance(at, g->position), 0.0);
}

}  // namespace
