// The sound front end over an installation made in the test: settings file, SOUNDS folder,
// virtual clock and the recording output.
#include "audio/sound_front_end.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "audio/effect_names.h"
#include "audio/midi_fixture.h"
#include "audio/sound_player.h"
#include "audio/wave_fixture.h"
#include "platform/gdi/surface.h"
#include "platform/sound/audio_output.h"
#include "platform/system/clock.h"
#include "platform/window/display_backend.h"

namespace {

using wavefix::Bytes;

struct FrontEndTest : ::testing::Test {
    wavefix::TempDir dir;
    std::filesystem::path oldCwd;

    void SetUp() override {
        plat::UseVirtualClock(true);
        plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
        std::string ini = "[Installation]\nFullInstallation=1\nCDPath=" + dir.path().string() +
                          "\nHDPath=" + dir.path().string() + "\n";
        dir.Write("zandrel.ini", Bytes(ini.begin(), ini.end()));
        dir.Write("SOUNDS/match.wav", wavefix::PcmWave(8, 1, 22050, wavefix::Steps8(5000, 100)));
        dir.Write("SOUNDS/door.wav", wavefix::PcmWave(16, 1, 11025, Bytes(30000, 0x10)));
        dir.Write("SOUNDS/Crashwh.wav", wavefix::PcmWave(8, 1, 11025, Bytes(3000, 0x70)));
        dir.Write("SOUNDS/song.mid", midifix::Song({{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}}));
        dir.Write("SOUNDS/broken.mid", Bytes{'M', 'T', 'h', 'd'});
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override {
        ShutdownSound(0);
        std::filesystem::current_path(oldCwd);
        plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
        plat::UseVirtualClock(false);
    }
};

TEST_F(FrontEndTest, EffectsPlayStopAndEnd) {
    EXPECT_EQ(PlayEffect("match.wav"), 0);  // sound is off
    EXPECT_EQ(IsEffectPlaying(nullptr), 0);
    EXPECT_EQ(StopEffect(nullptr), 0);
    EXPECT_EQ(PlayMusic("song.mid"), 0);
    EXPECT_EQ(StopMusic(), 1);

    ASSERT_EQ(InitSound(nullptr, 1), 1);
    EXPECT_EQ(PlayEffect(nullptr), 0);
    EXPECT_EQ(PlayEffect("missing.wav"), 0);
    ASSERT_EQ(PlayEffect("match.wav"), 1);
    ASSERT_EQ(PlayEffect("door.wav"), 1);
    EXPECT_EQ(IsEffectPlaying("match.wav"), 1);
    EXPECT_EQ(IsEffectPlaying("MATCH.wav"), 0);  // the sound's key is its exact name
    EXPECT_EQ(StopEffect("door.wav"), 1);
    EXPECT_EQ(StopEffect("door.wav"), 0);
    // The effect is 5000 bytes at 22050 B/s (227 ms) in pieces of 5000: it ends within two
    // piece lengths and a tick of its end.
    uint32_t waited = 0;
    while (IsEffectPlaying(nullptr) && waited < 2000) {
        plat::ShortWait();
        ++waited;
    }
    EXPECT_GT(waited, 226u);
    EXPECT_LE(waited, 227u * 2 + 56);
    // Names differ only in case: the file is found all the same.
    ASSERT_EQ(PlayEffect("crashwh.wav"), 1);
    EXPECT_EQ(WaitForEffectEnd("crashwh.wav"), 1);
    EXPECT_EQ(IsEffectPlaying(nullptr), 0);

    EXPECT_EQ(PlayMusic("song.mid"), 1);
    EXPECT_EQ(PlayMusic("song.mid"), 0);  // a song plays already
    EXPECT_EQ(StopMusic(), 1);
    EXPECT_EQ(PlayMusic("../SOUNDS/song.mid"), 0);
    EXPECT_EQ(PlayMusic(""), 0);
    EXPECT_EQ(PlayMusic("broken.mid"), 0);
    // A floor's music name has at most 13 characters: a longer one is not looked for.
    dir.Write("SOUNDS/longer_name1.mid", midifix::Song({{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}}));
    EXPECT_EQ(PlayMusic("longer_name1.mid"), 0);
    EXPECT_EQ(StopMusic(), 1);
    EXPECT_EQ(PlayMusic("song.mid"), 1);
    EXPECT_EQ(StopMusic(), 1);
}

// A second InitSound leaves the open players alone: what plays, plays on.
TEST_F(FrontEndTest, InitSoundTwiceOpensOnce) {
    ASSERT_EQ(InitSound(nullptr, 0), 1);
    ASSERT_EQ(PlayEffect("door.wav"), 1);
    EXPECT_EQ(InitSound(nullptr, 0), 1);
    EXPECT_EQ(IsEffectPlaying("door.wav"), 1);
    ShutdownSound(0);
    EXPECT_EQ(IsEffectPlaying("door.wav"), 0);
    EXPECT_EQ(GetTimersInUse(), 0);
}

TEST_F(FrontEndTest, InitSoundFailsCleanly) {
    plat::SetAudioOutputKind(plat::AudioOutputKind::None);
    EXPECT_EQ(InitSound(nullptr, 1), 0);
    EXPECT_EQ(PlayEffect("match.wav"), 0);
    plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
    std::filesystem::remove(dir.path() / "zandrel.ini");
    EXPECT_EQ(InitSound(nullptr, 1), 0);
    EXPECT_FALSE(plat::IsAudioOutputOpen());
}

TEST_F(FrontEndTest, VolumeScales) {
    ASSERT_EQ(InitSound(nullptr, 1), 1);
    EXPECT_EQ(GetEffectVolume(), 65534);  // full on opening
    EXPECT_EQ(GetMusicVolume(), 65535);
    struct Effect {
        uint16_t set, get;
        int32_t player;
    };
    for (Effect e : {Effect{65535, 65534, 0}, Effect{32768, 32767, -1057}, Effect{0, 0, -2114},
                     Effect{31, 31, -2113}, Effect{30, 0, -2114}}) {
        EXPECT_EQ(SetEffectVolume(e.set), 1);
        EXPECT_EQ(GetEffectVolume(), e.get) << e.set;
        int32_t player = 1;
        GetSoundVolume(nullptr, &player);
        EXPECT_EQ(player, e.player) << e.set;
    }
    struct Music {
        uint16_t set, get;
    };
    for (Music m : {Music{65535, 65535}, Music{32768, 32767}, Music{0, 0}, Music{655, 0}, Music{656, 655}}) {
        EXPECT_EQ(SetMusicVolume(m.set), 1);
        EXPECT_EQ(GetMusicVolume(), m.get) << m.set;
    }
}

// The saved volumes go back only when asked (the low 16 bits of the flag); volumes set while
// sound is off are only kept, and opening again gives full volumes.
TEST_F(FrontEndTest, SavedVolumesAndVolumesWhileOff) {
    ASSERT_EQ(InitSound(nullptr, 1), 1);
    SetEffectVolume(0);
    SetMusicVolume(0);
    ShutdownSound(0x10000);
    EXPECT_EQ(GetEffectVolume(), 0);
    EXPECT_EQ(GetMusicVolume(), 0);
    ASSERT_EQ(InitSound(nullptr, 0), 1);
    EXPECT_EQ(GetEffectVolume(), 65534);
    SetEffectVolume(0);
    ShutdownSound(1);
    EXPECT_EQ(GetEffectVolume(), 65534);
    EXPECT_EQ(GetMusicVolume(), 65535);
    EXPECT_EQ(SetEffectVolume(31), 1);
    EXPECT_EQ(SetMusicVolume(32768), 1);
    EXPECT_EQ(GetEffectVolume(), 31);
    EXPECT_EQ(GetMusicVolume(), 32767);
    ASSERT_EQ(InitSound(nullptr, 0), 1);
    EXPECT_EQ(GetEffectVolume(), 65534);
    EXPECT_EQ(GetMusicVolume(), 65535);
}

// A wait for an effect that never ends gives up a second after its length and stops it.
TEST_F(FrontEndTest, WaitForAnEndlessEffectIsBounded) {
    ASSERT_EQ(InitSound(nullptr, 0), 1);
    SoundStreamParams forever = {SOUND_LOOP_FOREVER, 1, 2, 8192, 4};
    ASSERT_EQ(PlaySoundFile((soundFrontEnd.soundsFolder + "\\door.wav").c_str(), &forever), 0);
    const uint32_t start = plat::GetTickCount();
    EXPECT_EQ(WaitForEffectEnd(nullptr), 0);
    EXPECT_EQ(IsEffectPlaying(nullptr), 0);
    EXPECT_LT(plat::GetTickCount() - start, 5000u);
}

// What the program drew before a wait for an effect shows while it waits: on the real clock the
// display presents the changed desktop during the wait, not only once the window thread is free.
TEST_F(FrontEndTest, TheDesktopDrawnBeforeAWaitIsShownDuringIt) {
    // The sound plays through the real (here SDL's silent) device, which keeps its own time.
    plat::UseVirtualClock(false);
    plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
    int presentsDuringWait = 0;
    bool waiting = false;
    plat::DisplayBackend backend;
    backend.present = [&] {
        if (waiting) ++presentsDuringWait;
    };
    plat::SetDisplayBackend(backend);
    ASSERT_EQ(InitSound(nullptr, 0), 1);
    // 1100 bytes at 11025 bytes a second: a tenth of a second.
    dir.Write("SOUNDS/click.wav", wavefix::PcmWave(8, 1, 11025, Bytes(1100, 0x70)));
    ASSERT_EQ(PlayEffect("click.wav"), 1);
    plat::MarkDesktopChanged();
    waiting = true;
    EXPECT_EQ(WaitForEffectEnd("click.wav"), 1);
    waiting = false;
    plat::SetDisplayBackend({});
    EXPECT_GE(presentsDuringWait, 1);
}

TEST(EffectNames, TablesTakeSixteenBitCodes) {
    struct Case {
        const char* (*table)(int32_t);
        int32_t code;
        const char* name;
    };
    const Case cases[] = {
        {GetPickupSoundName, 0, "air.wav"},
        {GetPickupSoundName, 65536, "air.wav"},
        {GetPickupSoundName, 5, "heal.wav"},
        {GetPickupSoundName, 8, "immort.wav"},
        {GetPickupSoundName, 9, "open.wav"},
        {GetPickupSoundName, 10, "open.wav"},
        {GetPickupSoundName, 11, "match.wav"},
        {GetPickupSoundName, 65547, "match.wav"},
        {GetPickupSoundName, 74, "match.wav"},
        {GetPickupSoundName, -1, "match.wav"},
        {GetPickupSoundName, 65542, "strength.wav"},
        {GetWeaponHitSoundName, 0, "melt.wav"},
        {GetWeaponHitSoundName, 2, "shrink.wav"},
        {GetWeaponHitSoundName, 3, "morphing.wav"},
        {GetWeaponShotSoundName, 1, "shotexpl.wav"},
        {GetWeaponShotSoundName, 3, "shotmorp.wav"},
        {GetWeaponShotSoundName, 65538, "shotshri.wav"},
        {GetTrapSoundName, 30, "watrfall.wav"},
        {GetTrapSoundName, 31, "blindn.wav"},
        {GetTrapSoundName, 32, "crush.wav"},
        {GetTrapSoundName, 29, "match.wav"},
        {GetTrapSoundName, 65566, "watrfall.wav"},
        {GetEnemyShotSoundName, 0, "conshoot.wav"},
        {GetEnemyShotSoundName, 3, "fshoot.wav"},
        {GetEnemyShotSoundName, 4, "mystshoo.wav"},
        {GetEnemyStepSoundName, 1, "cycwalk.wav"},
        {GetEnemyStepSoundName, 2, "drumwalk.wav"},
        {GetEnemyStepSoundName, 4, "mystwalk.wav"},
        {GetEnemyStepSoundName, 65539, "fwalk.wav"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.table(c.code), c.name) << c.code;
}

}  // namespace
