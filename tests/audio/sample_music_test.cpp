// The sample data's floor music plays through the synthesiser into the mixer, loops and stops,
// headless on the virtual clock with the recording output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "audio/midi_player.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/midi_synth.h"
#include "platform/system/clock.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

namespace {

const char* const SONGS[] = {"floor1.mid", "floor2.mid", "floor3.mid", "floor4.mid", "floor5.mid"};

std::string SongPath(const char* name) {
    return testing_support::TestDataDir() + "/SOUNDS/" + name;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int PeakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int{s}));
    return peak;
}

struct SampleMusicTest : ::testing::Test {
    void SetUp() override {
        plat::UseVirtualClock(true);
        plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
        ASSERT_EQ(OpenMidiPlayer(nullptr), 0);
        plat::TakeRecordedAudio();
    }
    void TearDown() override {
        CloseMidiPlayer();
        plat::SetMidiSoundFontPath("/usr/share/sounds/sf2/TimGM6mb.sf2");
        plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
        plat::UseVirtualClock(false);
    }
};

TEST_F(SampleMusicTest, EveryFloorHasItsOwnSong) {
    std::set<std::vector<uint8_t>> distinct;
    int severalTracks = 0;
    for (const char* name : SONGS) {
        const std::vector<uint8_t> bytes = ReadAll(SongPath(name));
        ASSERT_GT(bytes.size(), 14u) << name;
        EXPECT_LE(std::string(name).size(), 13u);
        distinct.insert(bytes);
        const int format = bytes[8] << 8 | bytes[9], tracks = bytes[10] << 8 | bytes[11];
        if (format == 1 && tracks >= 3) ++severalTracks;
        const MidiSettings loop = {MIDI_LOOP_FOREVER, 1, 2, 4096, 4096, -1};
        EXPECT_EQ(PlayMidiFile(SongPath(name).c_str(), &loop), 0) << name;
        EXPECT_EQ(StopMidiFile(), 0) << name;
    }
    EXPECT_EQ(distinct.size(), std::size(SONGS));
    EXPECT_GE(severalTracks, 1);
}

TEST_F(SampleMusicTest, ASongSoundsLoopsAndStops) {
    ASSERT_TRUE(plat::IsMidiSynthLoaded()) << "the SoundFont is missing";
    const MidiSettings loop = {MIDI_LOOP_FOREVER, 1, 2, 4096, 4096, -1};
    ASSERT_EQ(PlayMidiFile(SongPath("floor4.mid").c_str(), &loop), 0);
    plat::AdvanceVirtualClock(2000000);
    EXPECT_GT(PeakOf(plat::TakeRecordedAudio()), 500);
    // The song is 32 beats at 76 a minute (25.3 s): past its end it plays on from the start.
    plat::AdvanceVirtualClock(26000000);
    plat::TakeRecordedAudio();
    plat::AdvanceVirtualClock(2000000);
    EXPECT_GT(PeakOf(plat::TakeRecordedAudio()), 500);
    EXPECT_GE(midiPlayer.passes, 1u);
    EXPECT_TRUE(midiPlayer.playing);
    const uint64_t start = plat::ClockMicros();
    EXPECT_EQ(StopMidiFile(), 0);
    EXPECT_LT(plat::ClockMicros() - start, 5000000u);
    // The notes were turned off: once their release has rung out, there is silence.
    plat::AdvanceVirtualClock(3000000);
    plat::TakeRecordedAudio();
    plat::AdvanceVirtualClock(1000000);
    EXPECT_EQ(PeakOf(plat::TakeRecordedAudio()), 0);
    // The silent output paused; the next song's first notes start it again.
    EXPECT_TRUE(plat::IsAudioOutputPaused());
    ASSERT_EQ(PlayMidiFile(SongPath("floor4.mid").c_str(), &loop), 0);
    plat::AdvanceVirtualClock(2000000);
    EXPECT_GT(PeakOf(plat::TakeRecordedAudio()), 500);
    EXPECT_FALSE(plat::IsAudioOutputPaused());
}

// A SoundFont that cannot be used: one line on standard error names it (and nothing of the
// synthesiser's own), once however often the music starts, and the music runs silent.
TEST_F(SampleMusicTest, WithoutAUsableSoundFontOneLineSaysMusicIsOffAndTheMusicRunsSilent) {
    testing_support::TempFolder t;
    t.Write("empty.sf2", "");
    std::string garbage = "RIFF";
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>(i * 7 + 3);
    t.Write("garbage.sf2", garbage);
    const struct {
        std::string font;
        const char* why;
    } cases[] = {
        {t / "missing.sf2", "it is missing"},
        {t / "empty.sf2", "it is empty"},
        {t / "garbage.sf2", "it is damaged or not a SoundFont"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        CloseMidiPlayer();
        plat::SetMidiSoundFontPath(c.font.c_str());
        ::testing::internal::CaptureStderr();
        for (int start = 0; start < 2; ++start) {
            ASSERT_EQ(OpenMidiPlayer(nullptr), 0);
            EXPECT_FALSE(plat::IsMidiSynthLoaded());
            const MidiSettings loop = {MIDI_LOOP_FOREVER, 1, 2, 4096, 4096, -1};
            ASSERT_EQ(PlayMidiFile(SongPath("floor2.mid").c_str(), &loop), 0);
            plat::TakeRecordedAudio();
            plat::AdvanceVirtualClock(3000000);
            EXPECT_EQ(PeakOf(plat::TakeRecordedAudio()), 0);
            EXPECT_EQ(SetMidiMasterVolume(40), 0);
            EXPECT_EQ(StopMidiFile(), 0);
            CloseMidiPlayer();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "velkor: music is off: cannot use the SoundFont " + c.font + ": " + c.why + "\n");
    }
    ASSERT_EQ(OpenMidiPlayer(nullptr), 0);  // for TearDown
}

}  // namespace
