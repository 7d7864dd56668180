// A busy quest scene played as a whole program, headless under the virtual clock, on floor 1 of
// the sample data, with its sound taken from the mixer's recording output: the floor's music,
// the robot firing the loudest weapon at the boss while the boss attacks and is hit, and over
// it the other loud sounds of a fight (doors, the robot's steps, a flame, the crash). The sample
// sounds and songs must leave headroom for all of it together: a mix that goes past full scale
// is cut off at the mixer and heard as crackle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "platform/sound/audio_output.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/stage_data.h"
#include "quest/weapons.h"
#include "quest_program.h"

using namespace plat;

namespace {

// What the recording held: samples at full scale (the mixer's clamp) and the largest one.
struct Loudness {
    uint64_t samples = 0;
    uint64_t atFullScale = 0;
    int32_t peak = 0;

    void Take() {
        for (int16_t s : TakeRecordedAudio()) {
            const int32_t a = std::abs(int32_t{s});
            ++samples;
            if (a >= 32767) ++atFullScale;
            peak = std::max(peak, a);
        }
    }
    double PeakDbfs() const { return peak == 0 ? -96.0 : 20.0 * std::log10(peak / 32767.0); }
};

// The loudest of the four weapons: its shot and its hit on the boss are noise bursts.
constexpr int16_t LOUDEST_WEAPON = 1;
// Sounds of a fight that the script adds, one after another, to what the game plays itself.
const char* const FIGHT_SOUNDS[] = {"door.wav",  "crashwh.wav", "turn.wav",
                                    "flame.wav", "rbtfall.wav", "chgun.wav"};
constexpr int16_t AMMO = 5000;
// Virtual milliseconds of fight.
constexpr uint32_t FIGHT_MS = 40000;

struct QuestLoudness : QuestProgram {
    Loudness loudness;
    uint32_t fightStart = 0;
    size_t nextSound = 0;
    int32_t shotsFired = 0;  // presses of the fire key
    int32_t ammoUsed = 0;

    static void Aim(const GfxVector& p) { GfxPointCameraAt(robotRecord.camera, &p); }
    // The robot carried to cell (x, z) of the boss's room, looking at the boss.
    static void FaceTheBoss() {
        RobotRecord& r = robotRecord;
        const BossRecord& boss = floorHeader.boss;
        if (MapCell* old = GetMapCell(floorHeader, r.cellX, r.cellZ))
            old->occupancy = static_cast<uint8_t>(r.savedCellByte);
        floorHeader.startCellX = static_cast<int16_t>(boss.cellX + 2);
        floorHeader.startCellZ = boss.cellZ;
        floorHeader.currentRoom =
            static_cast<int16_t>(GetMapCell(floorHeader, floorHeader.startCellX, boss.cellZ)->occupancy);
        PlaceRobotAtStart();
        questView.previousPosition = r.position;
        UpdateVisibleRooms();
        Aim(boss.position);
    }
    // One poll of the fight: fire whenever the gun is ready, add a sound of the fight about
    // every 600 ms, and take what the mixer has made meanwhile.
    bool Fight(uint32_t now) {
        const BossRecord& boss = floorHeader.boss;
        GfxVector at{};
        GfxGetModelPosition(boss.sprite, &at);
        Aim(at);
        if (!robotRecord.weapons[LOUDEST_WEAPON].firing) {
            harness.Key(VK_CONTROL);
            ++shotsFired;
        }
        if (now - fightStart >= 600 * (nextSound + 1)) {
            PlayEffect(FIGHT_SOUNDS[nextSound % std::size(FIGHT_SOUNDS)]);
            ++nextSound;
        }
        loudness.Take();
        return now - fightStart >= FIGHT_MS;
    }
};

TEST_F(QuestLoudness, MusicShotsHitsAndTheFightsSoundsLeaveHeadroom) {
    std::vector<testing_support::PlatformHarness::Step> script = StartLevelZeroQuest();
    const std::vector<testing_support::PlatformHarness::Step> fight = {
        [&] {
            // Shielded, so that the fight lasts; the boss stands up again soon after each fall.
            RobotRecord& r = robotRecord;
            r.shieldOn = 1;
            r.shieldDuration = 1000000;
            SwitchWeapon(LOUDEST_WEAPON);
            r.weapons[LOUDEST_WEAPON].ammo = AMMO;
            floorHeader.boss.respawnTicks = 30;
            floorHeader.boss.deathsNeeded = 1000;
            FaceTheBoss();
            TakeRecordedAudio();
            fightStart = harness.Now();
        },
        harness.Until([&] { return Fight(harness.Now()); }, FIGHT_MS + 1000, 20),
        [&] {
            ammoUsed = AMMO - robotRecord.weapons[LOUDEST_WEAPON].ammo;
            finished = true;
            QuitProgram(GetQuestFrame());
        },
    };
    script.insert(script.end(), fight.begin(), fight.end());
    harness.Script(script);
    EXPECT_EQ(Run(), 0);
    ASSERT_TRUE(finished) << "the script did not run to its end";
    std::printf("busy quest scene: %llu samples, %llu at full scale, peak %d (%.2f dBFS)\n",
                static_cast<unsigned long long>(loudness.samples),
                static_cast<unsigned long long>(loudness.atFullScale), loudness.peak, loudness.PeakDbfs());
    // The recording is the mix itself: 40 s of stereo at the output's rate.
    EXPECT_GT(loudness.samples, uint64_t{FIGHT_MS} / 1000 * 2 * 11025);
    EXPECT_GT(loudness.peak, 3000) << "the scene was all but silent";
    EXPECT_GE(shotsFired, 100);
    EXPECT_GE(ammoUsed, shotsFired - 1) << "a press of the fire key did not fire";  // the last may wait
    EXPECT_EQ(loudness.atFullScale, 0u);
    EXPECT_LT(loudness.PeakDbfs(), -1.0);
}

}  // namespace
