// The floor hazards on the quest world of the scene tests: triggers that fire once with their
// trap flash, the water rising to drowning and draining away (with and without its model), the
// 500 ticks of darkness, the ceiling lowering, raising and crushing, the texture animations'
// cadence and bursts, and the flames' movement and burns with and without the shield.
#include "quest/floor_hazards.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx3d/gfx_objects.h"
#include "play_fixture.h"
#include "quest/floor_file.h"
#include "quest/floor_scene.h"
#include "quest/pickups.h"
#include "quest/robot_status.h"

namespace {

using play_fixture::Message;
using play_fixture::sent;

constexpr double FIXED = 65536.0;
const Message GAME_OVER{MSG_GAME_OVER, 0, 0};

struct Hazards : play_fixture::PlayWorld {
    static MapCell* Cell(int x, int z) { return GetMapCell(floorHeader, x, z); }
    static GfxFixed Matrix(GfxModel model, int row, int column) {
        const GfxMatrix m = GfxCreateMatrix();
        GfxGetModelMatrix(model, m);
        const GfxFixed v = GfxGetMatrixElement(m, row, column);
        GfxDestroyMatrix(m);
        return v;
    }
    static GfxFixed WorldX(GfxModel model) {
        const GfxMatrix m = GfxCreateMatrix();
        GfxGetModelWorldMatrix(model, m);
        const GfxFixed v = GfxGetMatrixElement(m, 3, 0);
        GfxDestroyMatrix(m);
        return v;
    }
    static std::vector<GfxFixed> LightBrightness() {
        std::vector<GfxFixed> out;
        for (const auto& [id, object] : GfxState().objects)
            if (object->kind == GfxKind::LIGHT)
                out.push_back(static_cast<const GfxLightObj*>(object.get())->brightness);
        return out;
    }
    // The material of room a's first floor tile (textured "wall").
    static const GfxMaterialObj* RoomMaterial() {
        const GfxModelObj* room = GfxLookup<GfxModelObj>(floorHeader.rooms[0].model);
        return room->children.at(0)->polygons.at(0)->material;
    }
};

TEST_F(Hazards, ATriggerFiresOnceWithItsTrapFlash) {
    Load();
    Stand(2, 2, 0, -GFX_ONE);
    struct Row {
        uint8_t code;
        std::vector<std::string> effects;
        bool flash;
    };
    const Row rows[] = {{TRIGGER_WATER, {"watrfall.wav"}, true},
                        {TRIGGER_DARKNESS, {"blindn.wav"}, true},
                        {TRIGGER_CEILING, {"crush.wav", "ceildown.wav"}, true},
                        {TRIGGER_DARKNESS, {"blindn.wav"}, true},  // again while dark: the flash only
                        {7, {}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        Cell(2, 2)->trigger = row.code;
        play_stubs::effectsPlayed.clear();
        const uint32_t frames = questFrameCount;
        EXPECT_EQ(CheckCellTrigger(), 0);
        EXPECT_EQ(Effects(), row.effects);
        EXPECT_EQ(Cell(2, 2)->trigger, 255);
        const uint32_t drawn = questFrameCount - frames;
        if (row.flash)
            EXPECT_TRUE(drawn == 21 || drawn == 17) << drawn;
        else
            EXPECT_EQ(drawn, 0u);
        // The plane goes back to the boss's flash, out of the scene; the gun is shown again.
        EXPECT_EQ(GfxGetMaterialTexture(overlayPlaneMaterial), floorHeader.boss.flashTexture);
        EXPECT_EQ(GfxGetModelState(overlayPlaneModel), GFX_HIDDEN);
        EXPECT_EQ(GfxGetModelState(robotRecord.gunHolderModel), GFX_SHOWN);
        // Standing on it again does nothing.
        play_stubs::effectsPlayed.clear();
        EXPECT_EQ(CheckCellTrigger(), 0);
        EXPECT_TRUE(Effects().empty());
        EXPECT_EQ(questFrameCount, frames + drawn);
    }
    EXPECT_EQ(floorHeader.waterDirection, 1);
    EXPECT_EQ(floorHeader.lightsOff, 1);
    EXPECT_EQ(floorHeader.ceilingDirection, 1);
}

TEST_F(Hazards, WaterRisesToDeepWaterAndDrownsTheRobotThenDrainsAway) {
    Load();
    Stand(2, 2, 0, -GFX_ONE);
    FloorHeader& f = floorHeader;
    f.waterDirection = 1;
    TickFloorEffects();
    ASSERT_TRUE(f.waterModel);
    EXPECT_EQ(f.waterLevel, 1);
    for (int tick = 2; tick <= 500; ++tick)
        TickFloorEffects();
    // The surface stands at the water's height below the eye at 1.0.
    EXPECT_NEAR(Matrix(f.waterModel, 3, 1) / FIXED, 0.5, 1e-3);
    for (int tick = 501; tick <= 1300; ++tick)
        TickFloorEffects();
    EXPECT_EQ(f.waterLevel, 1300);
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(Effects().empty());
    TickFloorEffects();  // 1301: drowned, and again on every tick while it holds
    EXPECT_EQ(Posted(), std::vector<Message>{GAME_OVER});
    TickFloorEffects();
    EXPECT_EQ(Posted(), std::vector<Message>{GAME_OVER});
    EXPECT_EQ(Effects(), (std::vector<std::string>{"waterend.wav", "waterend.wav"}));

    // The air item drains it: the warning at 60, the model gone at 0.
    f.waterLevel = 100;
    play_stubs::effectsPlayed.clear();
    EXPECT_EQ(DispatchFloorEvent(ITEM_AIR), 1);
    int warnedAt = -1;
    for (int tick = 0; tick < 100; ++tick) {
        play_stubs::effectsPlayed.clear();
        TickFloorEffects();
        if (!Effects().empty()) warnedAt = f.waterLevel;
    }
    EXPECT_EQ(warnedAt, 60);
    EXPECT_EQ(f.waterLevel, 0);
    EXPECT_EQ(f.waterDirection, 0);
    EXPECT_FALSE(f.waterModel);
    TickFloorEffects();
    EXPECT_EQ(f.waterLevel, 0);
    // Water draining at its floor (as a save may hold it) stops there at once.
    f.waterDirection = -1;
    TickFloorEffects();
    EXPECT_EQ(f.waterLevel, 0);
    EXPECT_EQ(f.waterDirection, 0);
}

TEST_F(Hazards, WithoutItsModelTheWaterStillRisesSoundsAndDrowns) {
    Load();
    files.Remove("FLOORS/watern.rwx");
    FloorHeader& f = floorHeader;
    f.waterDirection = 1;
    for (int tick = 1; tick <= 1301; ++tick)
        TickFloorEffects();
    EXPECT_FALSE(f.waterModel);
    EXPECT_EQ(Posted(), std::vector<Message>{GAME_OVER});
    EXPECT_EQ(Effects(), std::vector<std::string>{"waterend.wav"});
    f.waterDirection = -1;
    f.waterLevel = 61;
    for (int tick = 0; tick < 61; ++tick)
        TickFloorEffects();
    EXPECT_EQ(f.waterDirection, 0);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"waterend.wav", "waterend.wav"}));
}

TEST_F(Hazards, AFloorSavedWithWaterLoadsWithoutTheWatersModel) {
    FloorHeader floor;
    world_fixture::FillFloor(floor);
    floor.waterDirection = 1;
    floor.waterLevel = 1299;
    files.Remove("FLOORS/watern.rwx");
    Load(&floor);
    FreeFloorRecords(floor);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_FALSE(floorHeader.waterModel);
    TickFloorEffects();
    TickFloorEffects();
    EXPECT_EQ(floorHeader.waterLevel, 1301);
    EXPECT_EQ(Posted(), std::vector<Message>{GAME_OVER});
}

TEST_F(Hazards, TheDarknessLastsFiveHundredTicksOrEndsWithTheLight) {
    Load();
    FloorHeader& f = floorHeader;
    f.lightsOff = 1;
    TickFloorEffects();
    EXPECT_EQ(LightBrightness(), (std::vector<GfxFixed>{0, 0}));
    EXPECT_EQ(RoomMaterial()->lightingMode, 3);
    EXPECT_EQ(RoomMaterial()->diffuse, 52428);
    for (int tick = 2; tick <= 500; ++tick)
        TickFloorEffects();
    EXPECT_EQ(f.lightsOff, 1);
    EXPECT_EQ(f.lightsOffTicks, 500);
    TickFloorEffects();  // the 501st
    EXPECT_EQ(f.lightsOff, 0);
    EXPECT_EQ(f.lightsOffTicks, 0);
    EXPECT_EQ(LightBrightness(), (std::vector<GfxFixed>{GFX_ONE, GFX_ONE}));
    EXPECT_EQ(RoomMaterial()->lightingMode, 2);
    EXPECT_EQ(RoomMaterial()->diffuse, 52428);  // not set back

    f.lightsOff = 1;
    for (int tick = 0; tick < 30; ++tick)
        TickFloorEffects();
    EXPECT_EQ(DispatchFloorEvent(ITEM_LIGHT), 1);
    EXPECT_EQ(f.lightsOff, 0);
    EXPECT_EQ(f.lightsOffTicks, 0);
    EXPECT_EQ(LightBrightness(), (std::vector<GfxFixed>{GFX_ONE, GFX_ONE}));
}

TEST_F(Hazards, TheCeilingComesDownAndGoesBackUpAndCrushesAtSevenHundredFifty) {
    Load();
    FloorHeader& f = floorHeader;
    const GfxModel room = f.rooms[0].model;
    const GfxModel pickup = static_cast<PickupRecord*>(GetPointerAt(&f.pickups, 0))->model;
    const GfxFixed pickupHeight = Matrix(pickup, 1, 1);
    f.ceilingDirection = 1;
    for (int tick = 0; tick < 10; ++tick)
        TickFloorEffects();
    EXPECT_EQ(f.ceilingSteps, 10);
    EXPECT_NEAR(Matrix(room, 1, 1) / FIXED, std::pow(65404 / FIXED, 10), 5e-4);
    EXPECT_EQ(Matrix(pickup, 1, 1), pickupHeight);  // under its room: not scaled again
    EXPECT_EQ(DispatchFloorEvent(ITEM_SPACE), 1);
    for (int tick = 0; tick < 10; ++tick)
        TickFloorEffects();
    EXPECT_EQ(f.ceilingSteps, 0);
    EXPECT_EQ(f.ceilingDirection, 0);
    // The two factors are not inverses: the ceiling stays a little lower.
    EXPECT_LT(Matrix(room, 1, 1), GFX_ONE);
    EXPECT_NEAR(Matrix(room, 1, 1) / FIXED, 1.0, 1e-3);
    TickFloorEffects();
    EXPECT_EQ(f.ceilingSteps, 0);
    // A ceiling going up from where it was built (as a save may hold it) stops there at once.
    const GfxFixed built = Matrix(room, 1, 1);
    f.ceilingDirection = -1;
    TickFloorEffects();
    EXPECT_EQ(f.ceilingSteps, 0);
    EXPECT_EQ(f.ceilingDirection, 0);
    EXPECT_EQ(Matrix(room, 1, 1), built);

    f.ceilingDirection = 1;
    f.ceilingSteps = 748;
    TickFloorEffects();
    EXPECT_TRUE(Posted().empty());
    TickFloorEffects();  // 750
    EXPECT_EQ(Posted(), std::vector<Message>{GAME_OVER});
    TickFloorEffects();
    EXPECT_EQ(Posted(), std::vector<Message>{GAME_OVER});
    EXPECT_EQ(Effects(), (std::vector<std::string>{"ceilup.wav", "crashwh.wav", "crashwh.wav"}));
}

// At the top of its steps, where it crushes, a ceiling coming down (as a save may hold it) ends
// the game at the first tick instead of going on past its range: the floor check takes that top
// and refuses the step past it, which only a game that is over holds, and no step count wraps.
TEST_F(Hazards, ACeilingAtTheTopOfItsStepsComingDownCrushesAtTheFirstTick) {
    Load();
    FloorHeader& f = floorHeader;
    f.ceilingSteps = CEILING_CRUSHES_AT;
    f.ceilingDirection = 1;
    EXPECT_EQ(CheckFloor(f), nullptr);
    TickFloorEffects();
    EXPECT_EQ(f.ceilingSteps, CEILING_CRUSHES_AT + 1);
    EXPECT_EQ(Posted(), std::vector<Message>{GAME_OVER});
    EXPECT_EQ(Effects(), std::vector<std::string>{"crashwh.wav"});
    EXPECT_STREQ(CheckFloor(f), "ceiling steps out of range");
}

TEST_F(Hazards, TextureAnimationsActOnEveryThirdTickAndBurstsEndOnTheFirstFrame) {
    FloorHeader floor;
    world_fixture::FillFloor(floor);
    floor.textureAnims[0].kind = 1;
    Load(&floor);
    FreeFloorRecords(floor);
    const GfxTexture wall = floorHeader.textureAnims[0].texture;
    ASSERT_EQ(GfxGetTextureFrameCount(wall), 2);
    std::vector<int32_t> frames;
    for (int tick = 1; tick <= 9; ++tick) {
        TickTextureAnimations();
        frames.push_back(GfxGetTextureFrame(wall));
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 1, 1, 1, 0, 0, 0, 1}));

    // In bursts: it starts by chance, advances from the next acting tick and stops on frame 0.
    TextureAnimRecord& anim = floorHeader.textureAnims[0];
    anim.kind = 2;
    GfxSetTextureFrame(wall, 0);
    auto act = [] {
        for (int i = 0; i < 3; ++i)
            TickTextureAnimations();
    };
    int tries = 0;
    while (!anim.running && tries++ < 100)
        act();
    ASSERT_EQ(anim.running, 1);
    EXPECT_EQ(GfxGetTextureFrame(wall), 0);
    act();
    EXPECT_EQ(GfxGetTextureFrame(wall), 1);
    EXPECT_EQ(anim.running, 1);
    act();
    EXPECT_EQ(GfxGetTextureFrame(wall), 0);
    EXPECT_EQ(anim.running, 0);
    EXPECT_EQ(anim.framesPlayed, 2);
}

TEST_F(Hazards, FlamesTurnAtWallsAndBurnTheRobotUnlessTheShieldIsOn) {
    Load();
    FloorHeader& f = floorHeader;
    FlameRecord& flame = f.flames[0];
    globalTables.flameKinds[0].damage = 5;  // 0.1 of energy a tick
    Stand(1, 3, 0, -GFX_ONE);

    // From (3, 1) at 1.0 a tick along x: the wall at column 4 turns it back to column 2.
    flame.speed = 10;
    TickFlames();
    EXPECT_EQ(flame.speed, -10);
    EXPECT_EQ(flame.position.x, grid_fixture::CellCentre(2, 1).x + 6);  // 10 x 0.1 in 16.16 is 65530
    EXPECT_EQ(WorldX(flame.sprite), flame.position.x);
    // Between two walls it stays, turning every tick.
    flame.position = grid_fixture::CellCentre(2, 1);
    flame.speed = 20;
    TickFlames();
    EXPECT_EQ(flame.position.x, grid_fixture::CellCentre(2, 1).x);
    EXPECT_EQ(flame.speed, -20);
    TickFlames();
    EXPECT_EQ(flame.speed, 20);
    // Not while its room is out of the scene.
    f.rooms[0].inScene = 0;
    flame.speed = -10;
    TickFlames();
    EXPECT_EQ(flame.position.x, grid_fixture::CellCentre(2, 1).x);
    f.rooms[0].inScene = 1;

    // In the robot's cell: a burn on every tick, the sound once per contact.
    struct Row {
        int16_t shield;
        GfxFixed energyAfter;
        std::vector<Message> gauges;
    };
    const Row rows[] = {
        {0, GFX_ONE - 3 * 6550, {{MSG_SET_ENERGY, 10, 0}, {MSG_SET_ENERGY, 9, 0}, {MSG_SET_ENERGY, 8, 0}}},
        {1, GFX_ONE, {{MSG_SET_ENERGY, 12, 0}, {MSG_SET_ENERGY, 12, 0}, {MSG_SET_ENERGY, 12, 0}}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shield);
        robotRecord.energy = GFX_ONE;
        robotRecord.shieldOn = row.shield;
        flame.position = grid_fixture::CellCentre(1, 3);
        flame.speed = 0;
        flame.touching = 0;
        sent.clear();
        play_stubs::effectsPlayed.clear();
        for (int tick = 0; tick < 3; ++tick)
            TickFlames();
        EXPECT_EQ(robotRecord.energy, row.energyAfter);
        EXPECT_EQ(sent, row.gauges);
        EXPECT_EQ(Effects(), std::vector<std::string>{"flame.wav"});
        EXPECT_TRUE(Posted().empty());
    }
    // Burnt to nothing: a game over, and no gauge below 0.
    robotRecord.shieldOn = 0;
    robotRecord.energy = 3000;
    sent.clear();
    TickFlames();
    EXPECT_LT(robotRecord.energy, 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Posted(), std::vector<Message>{GAME_OVER});
    // Away from the robot the contact ends; the next one sounds again.
    flame.position = grid_fixture::CellCentre(2, 3);
    TickFlames();
    EXPECT_EQ(flame.touching, 0);
}

TEST_F(Hazards, TheTrapFlashTexturesComeAndGoWithTheFloor) {
    Load();
    const size_t before = GfxState().objects.size();
    EXPECT_EQ(FreeTrapFlashTextures(), 1);
    EXPECT_LT(GfxState().objects.size(), before);
    EXPECT_EQ(LoadTrapFlashTextures(), 1);
    EXPECT_EQ(GfxState().objects.size(), before);
    files.Remove("TEXTURES/whitch2.bmp");
    FreeTrapFlashTextures();
    EXPECT_EQ(LoadTrapFlashTextures(), 0);
    FreeTrapFlashTextures();
}

TEST_F(Hazards, TheHiddenCodesDrainTheWaterLightTheFloorAndRaiseTheCeiling) {
    Load();
    FloorHeader& f = floorHeader;
    f.waterDirection = 1;
    f.lightsOff = 1;
    f.ceilingDirection = 1;
    for (int tick = 0; tick < 5; ++tick)
        TickFloorEffects();
    ApplyHiddenCode("crimp");
    ApplyHiddenCode("moonbucket");
    ApplyHiddenCode("tangle-pod");
    EXPECT_EQ(f.waterDirection, -1);
    EXPECT_EQ(f.lightsOff, 0);
    EXPECT_EQ(f.ceilingDirection, -1);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"waterend.wav", "ceilup.wav"}));
}

}  // namespace
