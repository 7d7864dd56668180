// The weapons on the quest world of the scene tests: the gun's place and sway, firing with its
// animation, ammunition and sounds, the change of weapon with its slide and the number keys, and
// the pick under the sight with what it makes of each model it finds.
#include "quest/weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "play_fixture.h"
#include "quest/floor_scene.h"

namespace {

using play_fixture::Message;
using play_fixture::sent;

constexpr double FIXED = 65536.0;

struct Weapons : play_fixture::PlayWorld {
    GfxVector Camera(GfxCamera (*get)(GfxCamera, GfxVector*)) const {
        GfxVector v{};
        get(robotRecord.camera, &v);
        return v;
    }
    GfxVector GunAt() const {
        const GfxMatrix m = robotRecord.gunHolderMatrix;
        return {GfxGetMatrixElement(m, 3, 0), GfxGetMatrixElement(m, 3, 1), GfxGetMatrixElement(m, 3, 2)};
    }
    // A model put at world point p, whatever it hangs under.
    static void PutAt(GfxModel model, const GfxVector& p) {
        const GfxMatrix m = GfxCreateMatrix();
        GfxTranslateMatrix(m, p.x, p.y, p.z, GFX_REPLACE);
        if (const GfxModel parent = GfxGetModelParent(model)) {
            const GfxMatrix inverse = GfxCreateMatrix();
            GfxGetModelWorldMatrix(parent, inverse);
            GfxInvertMatrix(inverse, inverse);
            GfxMultiplyMatrix(m, inverse, GFX_AFTER);
            GfxDestroyMatrix(inverse);
        }
        GfxTransformModel(model, m, GFX_REPLACE);
        GfxDestroyMatrix(m);
    }
    void Arm(int16_t weapon, int16_t ammo) {
        robotRecord.weapons[weapon].ammo = ammo;
        SwitchWeapon(weapon);
        sent.clear();
        play_stubs::effectsPlayed.clear();
    }
};

TEST_F(Weapons, TheGunSitsBelowTheSightAndSwaysThroughElevenPlacesWhileTheRobotWalks) {
    Load();
    Stand(2, 2, 0, -GFX_ONE);
    StepGunSway();  // no weapon yet: the sway stands still
    EXPECT_EQ(gunSway.swayPhase, 0);
    Arm(0, 10);
    const GfxVector eye = Camera(GfxGetCameraPosition), look = Camera(GfxGetCameraLookAt),
                    up = Camera(GfxGetCameraUp), right = Camera(GfxGetCameraRight);
    std::vector<int> phases;
    for (int tick = 0; tick < 22; ++tick) {
        StepGunSway();
        TickGun();
        const int phase = gunSway.swayPhase;
        phases.push_back(phase);
        const double s = std::trunc(phase * 0.02 * FIXED) / FIXED;
        const GfxVector at = GunAt();
        const auto expect = [&](GfxFixed e, GfxFixed l, GfxFixed u, GfxFixed r) {
            return e / FIXED + 0.99 * l / FIXED - 0.25 * u / FIXED + std::abs(s) * u / FIXED + s * r / FIXED;
        };
        EXPECT_NEAR(at.x / FIXED, expect(eye.x, look.x, up.x, right.x), 1e-4) << tick;
        EXPECT_NEAR(at.y / FIXED, expect(eye.y, look.y, up.y, right.y), 1e-4) << tick;
        EXPECT_NEAR(at.z / FIXED, expect(eye.z, look.z, up.z, right.z), 1e-4) << tick;
    }
    const std::vector<int> expected = {1,  2,  3,  4,  5,  4,  3,  2,  1, 0, -1,
                                       -2, -3, -4, -5, -4, -3, -2, -1, 0, 1, 2};
    EXPECT_EQ(phases, expected);
    // The largest offset is 6553 (0.1 less a rounding) to the side.
    EXPECT_EQ(static_cast<GfxFixed>(std::trunc(5 * 0.02 * FIXED)), 6553);
}

TEST_F(Weapons, AShotBlocksTheWeaponForItsFramesAndOneTickMoreAndSpendsOneRound) {
    for (const int16_t frameCount : {2, 5}) {
        SCOPED_TRACE(frameCount);
        Load();
        Stand(2, 2, 0, -GFX_ONE);
        robotRecord.weapons[0].frameCount = frameCount;
        Arm(0, 2);
        const GfxModel shot = robotRecord.weapons[0].shotModel;
        const int32_t gunFrame = GfxGetTextureFrame(robotRecord.weapons[0].texture);
        FireWeapon();
        EXPECT_EQ(robotRecord.weapons[0].ammo, 1);
        EXPECT_EQ(sent, (std::vector<Message>{{MSG_SET_AMMO, 0, 1}}));
        EXPECT_EQ(Effects(), std::vector<std::string>{"shotmelt.wav"});
        EXPECT_EQ(GfxGetModelState(shot), GFX_SHOWN);
        int blocked = 0;
        for (; robotRecord.weapons[0].firing == 1; ++blocked) {
            FireWeapon();  // refused while the animation runs
            TickGun();
        }
        EXPECT_EQ(blocked, frameCount + 1);
        EXPECT_EQ(robotRecord.weapons[0].ammo, 1);
        EXPECT_EQ(robotRecord.weapons[0].frame, 0);
        EXPECT_EQ(GfxGetTextureFrame(robotRecord.weapons[0].texture),
                  (gunFrame + frameCount) % GfxGetTextureFrameCount(robotRecord.weapons[0].texture));
        EXPECT_EQ(GfxGetModelState(shot), GFX_HIDDEN);
        // The last round leaves 0; then a fire does nothing at all.
        FireWeapon();
        EXPECT_EQ(robotRecord.weapons[0].ammo, 0);
        for (int i = 0; i <= frameCount; ++i)
            TickGun();
        sent.clear();
        play_stubs::effectsPlayed.clear();
        FireWeapon();
        EXPECT_EQ(robotRecord.weapons[0].firing, 0);
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(Effects().empty());
        UnloadQuestWorld();
    }
}

TEST_F(Weapons, EachWeaponHasItsShotSoundAndDeepWaterDrownsThemAll) {
    const char* const names[WEAPON_COUNT] = {"shotmelt.wav", "shotexpl.wav", "shotshri.wav", "shotmorp.wav"};
    Load();
    Stand(2, 2, 0, -GFX_ONE);
    for (int16_t w = 0; w < WEAPON_COUNT; ++w) {
        for (const int16_t level : {0, 969, 970, 1200}) {
            robotRecord.weapons[w].ammo = 5;
            robotRecord.weapons[w].firing = 0;
            robotRecord.currentWeapon = w;
            floorHeader.waterLevel = level;
            play_stubs::effectsPlayed.clear();
            FireWeapon();
            EXPECT_EQ(Effects(), std::vector<std::string>{level < 970 ? names[w] : "wtrgn.wav"})
                << w << " " << level;
        }
    }
    floorHeader.waterLevel = 0;
}

TEST_F(Weapons, TheFirstWeaponComesWithoutASlideAndLaterOnesSlideOutAndIn) {
    Load();
    Stand(2, 2, 0, -GFX_ONE);
    robotRecord.weapons[2].ammo = 7;
    robotRecord.weapons[1].ammo = 9;
    const uint32_t frames = questFrameCount;
    SwitchWeapon(2);
    EXPECT_EQ(questFrameCount, frames);
    EXPECT_EQ(robotRecord.currentWeapon, 2);
    EXPECT_EQ(robotRecord.weapons[2].owned, 1);
    EXPECT_EQ(Effects(), std::vector<std::string>{"chgun.wav"});
    EXPECT_EQ(sent, (std::vector<Message>{{MSG_SET_AMMO, 0, 7}}));
    EXPECT_EQ(GfxGetModelState(robotRecord.gunHolderModel), GFX_SHOWN);
    EXPECT_EQ(GfxGetMaterialTexture(robotRecord.gunHolderMaterial), robotRecord.weapons[2].texture);

    TickGun();
    const GfxVector placed = GunAt();
    sent.clear();
    play_stubs::effectsPlayed.clear();
    play_stubs::effectPlaying = 1;  // "chgun.wav" is not started again while it plays
    SwitchWeapon(1);
    EXPECT_EQ(questFrameCount, frames + 8);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(sent, (std::vector<Message>{{MSG_SET_AMMO, 0, 9}}));
    EXPECT_EQ(GfxGetMaterialTexture(robotRecord.gunHolderMaterial), robotRecord.weapons[1].texture);
    // Out by four quarters of the look and in again: back where it was.
    EXPECT_NEAR(GunAt().z, placed.z, 4);
    EXPECT_NEAR(GunAt().x, placed.x, 4);

    // Not while the current weapon fires, nor to the current weapon.
    robotRecord.weapons[1].firing = 1;
    SwitchWeapon(3);
    EXPECT_EQ(robotRecord.currentWeapon, 1);
    EXPECT_EQ(robotRecord.weapons[3].owned, 0);
    robotRecord.weapons[1].firing = 0;
    sent.clear();
    SwitchWeapon(1);
    SwitchWeapon(-1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(questFrameCount, frames + 8);
}

TEST_F(Weapons, TheNumberKeysChangeOnlyToAnOwnedWeaponOnceOneIsCurrent) {
    Load();
    Stand(2, 2, 0, -GFX_ONE);
    robotRecord.weapons[0].owned = 1;
    robotRecord.weapons[3].owned = 1;
    HandleQuestKey('1', 1);  // no weapon current yet
    EXPECT_EQ(robotRecord.currentWeapon, -1);
    SwitchWeapon(0);
    struct Row {
        uint32_t key;
        int16_t current;
    };
    // Keys 1 to 4 are weapons 0, 3, 2, 1; 2 and 1 are not owned.
    const Row rows[] = {{'2', 3}, {'2', 3}, {'3', 3}, {'4', 3}, {'1', 0}};
    for (const Row& row : rows) {
        HandleQuestKey(row.key, 1);
        EXPECT_EQ(robotRecord.currentWeapon, row.current) << static_cast<char>(row.key);
    }
}

TEST_F(Weapons, ThePickSaysWhatLiesUnderTheSight) {
    Load();
    FloorHeader& f = floorHeader;
    // In room b, looking down the map at door 1, a step away.
    Stand(5, 3, 0, -GFX_ONE);
    ASSERT_EQ(f.currentRoom, 1);
    const GfxVector between = grid_fixture::At(5.5, 4.0);
    auto pick = [] {
        PickAtPoint(-1, -1);
        return std::make_pair(robotRecord.pickKind, robotRecord.pickIndex);
    };
    using Pick = std::pair<int16_t, int16_t>;
    EXPECT_EQ(pick(), Pick(PICK_DOOR, 1));
    EXPECT_NEAR(robotRecord.pickPoint.z / FIXED, -4.5, 1e-3);
    f.doors[1].state = DOOR_OPEN;
    EXPECT_EQ(pick(), Pick(PICK_NONE, 0));
    f.doors[1].state = DOOR_CLOSED;

    // The overlay plane never catches the pick, and is shown again after it.
    GfxAddModelToScene(globalTables.scene, overlayPlaneModel);
    GfxSetModelState(overlayPlaneModel, GFX_SHOWN);
    PutAt(overlayPlaneModel, between);
    EXPECT_EQ(pick(), Pick(PICK_DOOR, 1));
    EXPECT_EQ(GfxGetModelState(overlayPlaneModel), GFX_SHOWN);
    GfxRemoveModelFromScene(overlayPlaneModel);

    // The boss: its kind, the index as it was.
    PutAt(f.boss.sprite, between);
    EXPECT_EQ(pick(), Pick(PICK_BOSS, 1));
    GfxSetModelState(f.boss.sprite, GFX_HIDDEN);

    PutAt(f.ghosts[0].sprite, between);
    EXPECT_EQ(pick(), Pick(PICK_GHOST, 0));
    f.ghosts[0].state = 3;  // vanished: not a target
    EXPECT_EQ(pick(), Pick(PICK_NONE, 0));
    GfxSetModelState(f.ghosts[0].sprite, GFX_HIDDEN);

    auto* stinger = static_cast<StingerRecord*>(GetPointerAt(&f.stingers, 0));
    ShowRoom(stinger->room);
    PutAt(stinger->model, between);
    EXPECT_EQ(pick(), Pick(PICK_STINGER, 0));
    GfxSetModelState(stinger->model, GFX_HIDDEN);

    // The robot's own shot keeps what the pick said before, while that still names something on
    // this floor.
    Arm(0, 5);
    const GfxModel shot = robotRecord.weapons[0].shotModel;
    GfxAddModelToScene(globalTables.scene, shot);
    GfxSetModelState(shot, GFX_SHOWN);
    PutAt(shot, between);
    robotRecord.pickKind = PICK_GHOST;
    robotRecord.pickIndex = 0;
    EXPECT_EQ(pick(), Pick(PICK_GHOST, 0));
    robotRecord.pickKind = PICK_STINGER;
    robotRecord.pickIndex = 4;  // left from another floor
    EXPECT_EQ(pick(), Pick(PICK_NONE, 0));
}

TEST_F(Weapons, APickAtAClientPointTakesTheImagePointOfTheViewSize) {
    Load();
    Stand(2, 2, GFX_ONE / 2, -GFX_ONE);
    struct Row {
        int32_t fullSize, x, y, imageX, imageY;
    };
    const Row rows[] = {{0, 200, 100, 100, 50},
                        {0, -1, -1, 80, 50},
                        {1, 200, 100, 200, 100},
                        {1, -1, -1, 160, 100},
                        {0, 31, 7, 15, 3}};
    for (const Row& row : rows) {
        questView.fullSize = row.fullSize;
        PickAtPoint(row.x, row.y);
        GfxPickResult direct{};
        GfxPickScene(globalTables.scene, row.imageX, row.imageY, robotRecord.camera, &direct);
        EXPECT_EQ(robotRecord.pickPoint.x, direct.point.x) << row.x << "," << row.y << " " << row.fullSize;
        EXPECT_EQ(robotRecord.pickPoint.z, direct.point.z) << row.x << "," << row.y << " " << row.fullSize;
    }
}

// A miss gives the point 100 units along the sight; from near the floor's reach, looking out,
// that point stops at the reach, where a save can hold it.
TEST_F(Weapons, AMissedPickFromTheFloorsEdgeStopsAtItsReach) {
    Load();
    const GfxCamera camera = robotRecord.camera;
    GfxSetCameraLookAt(camera, GFX_ONE, 0, 0);
    GfxSetCameraPosition(camera, 40 * GFX_ONE, GFX_ONE, -2 * GFX_ONE);
    PickAtPoint(-1, -1);
    EXPECT_EQ(robotRecord.pickKind, PICK_NONE);
    EXPECT_NEAR(robotRecord.pickPoint.x / FIXED, 140.0, 0.01);
    const GfxFixed nearTheReach = static_cast<GfxFixed>(FLOOR_REACH - 10 * GFX_ONE);
    GfxSetCameraPosition(camera, nearTheReach, GFX_ONE, -2 * GFX_ONE);
    PickAtPoint(-1, -1);
    EXPECT_EQ(robotRecord.pickKind, PICK_NONE);
    EXPECT_EQ(robotRecord.pickPoint.x, FLOOR_REACH);
    EXPECT_NEAR(robotRecord.pickPoint.z / FIXED, -2.0, 0.01);
}

TEST_F(Weapons, AShotLandsAtTheLastPickPulledBackASixthOfTheLook) {
    Load();
    Stand(5, 3, 0, -GFX_ONE);
    Arm(0, 5);
    PickAtPoint(-1, -1);
    const GfxVector hit = robotRecord.pickPoint;
    // Turning after the pick does not move where the shot lands.
    GfxSetCameraLookAt(robotRecord.camera, GFX_ONE, 0, 0);
    FireWeapon();
    const GfxModel shot = robotRecord.weapons[0].shotModel;
    const GfxMatrix m = GfxCreateMatrix();
    GfxGetModelMatrix(shot, m);
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 0), hit.x - GfxFixedDivide(GFX_ONE, 6 * GFX_ONE));
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 1), hit.y);
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 2), hit.z);
    GfxDestroyMatrix(m);
}

}  // namespace
