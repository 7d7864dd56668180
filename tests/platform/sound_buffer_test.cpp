// Sound buffers mixed into the recording output on the virtual clock.
#include "platform/sound/sound_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"
#include "platform/system/clock.h"

namespace {

using namespace plat;

constexpr uint32_t CAPS = SOUNDCAPS_CTRLFREQUENCY | SOUNDCAPS_CTRLPAN | SOUNDCAPS_CTRLVOLUME;

PcmWaveFormat Pcm(uint16_t bits, uint16_t channels, uint32_t rate) {
    const uint16_t align = static_cast<uint16_t>(bits / 8 * channels);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits};
}

struct SoundBufferTest : ::testing::Test {
    SoundDevice* device = nullptr;
    SoundBuffer* primary = nullptr;

    void SetUp() override {
        UseVirtualClock(true);
        SetAudioOutputKind(AudioOutputKind::Recording);
        ASSERT_EQ(CreateSoundDevice(&device), SOUND_OK);
        ASSERT_EQ(SetSoundCooperativeLevel(device, nullptr, SOUND_LEVEL_PRIORITY), SOUND_OK);
        ASSERT_EQ(CreateSoundBuffer(device, {SOUNDCAPS_PRIMARY | SOUNDCAPS_CTRLVOLUME, 0, nullptr}, &primary),
                  SOUND_OK);
        ASSERT_EQ(PlaySoundBuffer(primary, SOUNDPLAY_LOOPING), SOUND_OK);
    }
    void TearDown() override {
        ReleaseSoundBuffer(primary);
        EXPECT_EQ(ReleaseSoundDevice(device), 0u);
        EXPECT_FALSE(IsAudioOutputOpen());
        SetAudioOutputKind(AudioOutputKind::Automatic);
        UseVirtualClock(false);
    }

    SoundBuffer* Make(const PcmWaveFormat& f, uint32_t bytes, uint8_t fill) {
        SoundBuffer* b = nullptr;
        EXPECT_EQ(CreateSoundBuffer(device, {CAPS, bytes, &f}, &b), SOUND_OK);
        void* p = nullptr;
        uint32_t n = 0;
        EXPECT_EQ(LockSoundBuffer(b, 0, bytes, &p, &n, nullptr, nullptr), SOUND_OK);
        std::memset(p, fill, n);
        EXPECT_EQ(UnlockSoundBuffer(b, p, n, nullptr, 0), SOUND_OK);
        return b;
    }
    static uint32_t Cursor(SoundBuffer* b) {
        uint32_t play = 99, write = 0;
        EXPECT_EQ(GetSoundBufferPosition(b, &play, &write), SOUND_OK);
        return play;
    }
};

// The cursor moves at the buffer's rate whatever the output's rate, wraps when looping, and
// stays where it is when stopped; volume is in hundredths of a decibel.
TEST_F(SoundBufferTest, PlaysResampledAtItsRate) {
    SoundBuffer* b = Make(Pcm(8, 1, 22050), 22050, 0xC0);  // one second of +0.5
    EXPECT_EQ(PlaySoundBuffer(b, SOUNDPLAY_LOOPING), SOUND_OK);
    AdvanceVirtualClock(100000);
    EXPECT_EQ(Cursor(b), 2205u);
    std::vector<int16_t> out = TakeRecordedAudio();
    ASSERT_EQ(out.size(), 2u * 4410);
    EXPECT_EQ(out[100], 16384);  // 0.5 of full scale, both channels
    EXPECT_EQ(out[101], 16384);

    EXPECT_EQ(SetSoundBufferVolume(b, -2000), SOUND_OK);  // -20 dB: a tenth
    AdvanceVirtualClock(10000);
    out = TakeRecordedAudio();
    EXPECT_EQ(out[10], 1638);
    int32_t v = 0;
    EXPECT_EQ(GetSoundBufferVolume(b, &v), SOUND_OK);
    EXPECT_EQ(v, -2000);
    EXPECT_EQ(SetSoundBufferVolume(b, 1), SOUNDERR_INVALIDPARAM);

    EXPECT_EQ(SetSoundBufferFrequency(b, 44100), SOUND_OK);
    const uint32_t before = Cursor(b);
    AdvanceVirtualClock(100000);
    EXPECT_EQ(Cursor(b), before + 4410);
    AdvanceVirtualClock(1000000);  // a second at 44100 Hz: twice round the buffer
    EXPECT_EQ(Cursor(b), before + 4410);

    uint32_t status = 0;
    EXPECT_EQ(GetSoundBufferStatus(b, &status), SOUND_OK);
    EXPECT_EQ(status, SOUNDSTATUS_PLAYING | SOUNDSTATUS_LOOPING);
    EXPECT_EQ(StopSoundBuffer(b), SOUND_OK);
    const uint32_t stoppedAt = Cursor(b);
    AdvanceVirtualClock(50000);
    EXPECT_EQ(Cursor(b), stoppedAt);
    EXPECT_EQ(GetSoundBufferStatus(b, &status), SOUND_OK);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(ReleaseSoundBuffer(b), 0u);
}

// 16-bit stereo keeps its channels apart; a buffer played once stops at its end.
TEST_F(SoundBufferTest, StereoSixteenBitPlaysOnceToItsEnd) {
    const PcmWaveFormat f = Pcm(16, 2, 11025);
    SoundBuffer* b = nullptr;
    ASSERT_EQ(CreateSoundBuffer(device, {CAPS, 4 * 1103, &f}, &b), SOUND_OK);  // 0.1 s
    void* p = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(LockSoundBuffer(b, 0, 4 * 1103, &p, &n, nullptr, nullptr), SOUND_OK);
    auto* s = static_cast<uint8_t*>(p);
    for (uint32_t i = 0; i < n; i += 4) {
        s[i] = 0x00;  // left +0.25
        s[i + 1] = 0x20;
        s[i + 2] = 0x00;  // right -0.5
        s[i + 3] = 0xC0;
    }
    ASSERT_EQ(UnlockSoundBuffer(b, p, n, nullptr, 0), SOUND_OK);
    ASSERT_EQ(PlaySoundBuffer(b, 0), SOUND_OK);
    AdvanceVirtualClock(200000);
    std::vector<int16_t> out = TakeRecordedAudio();
    EXPECT_EQ(out[200], 8192);
    EXPECT_EQ(out[201], -16384);
    EXPECT_EQ(out[2 * 6000], 0);  // after 0.1 s: silence
    uint32_t status = 1;
    EXPECT_EQ(GetSoundBufferStatus(b, &status), SOUND_OK);
    EXPECT_EQ(status, 0u);
    ReleaseSoundBuffer(b);
}

// Locking gives the buffer's own bytes, wraps into two parts, and only the bytes written are
// put back.
TEST_F(SoundBufferTest, LockWrapsAndKeepsWhatIsNotWritten) {
    SoundBuffer* b = Make(Pcm(8, 1, 22050), 100, 0x11);
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(LockSoundBuffer(b, 90, 20, &p1, &n1, &p2, &n2), SOUND_OK);
    EXPECT_EQ(n1, 10u);
    EXPECT_EQ(n2, 10u);
    EXPECT_EQ(static_cast<uint8_t*>(p1)[0], 0x11);
    void* q = nullptr;
    uint32_t m = 0;
    EXPECT_EQ(LockSoundBuffer(b, 0, 4, &q, &m, nullptr, nullptr), SOUNDERR_INVALIDCALL);  // one at a time
    std::memset(p1, 0x22, n1);
    std::memset(p2, 0x33, n2);
    ASSERT_EQ(UnlockSoundBuffer(b, p1, 5, p2, 10), SOUND_OK);
    ASSERT_EQ(LockSoundBuffer(b, 0, 100, &p1, &n1, &p2, &n2), SOUND_OK);
    const auto* all = static_cast<uint8_t*>(p1);
    EXPECT_EQ(all[9], 0x33);
    EXPECT_EQ(all[10], 0x11);
    EXPECT_EQ(all[94], 0x22);
    EXPECT_EQ(all[95], 0x11);
    EXPECT_EQ(UnlockSoundBuffer(b, p1, 0, nullptr, 0), SOUND_OK);
    EXPECT_EQ(LockSoundBuffer(b, 0, 101, &p1, &n1, &p2, &n2), SOUNDERR_INVALIDPARAM);
    EXPECT_EQ(LockSoundBuffer(b, 100, 1, &p1, &n1, &p2, &n2), SOUNDERR_INVALIDPARAM);
    ReleaseSoundBuffer(b);
}

TEST_F(SoundBufferTest, RefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        SoundBufferDesc desc;
        int result;
    };
    const PcmWaveFormat good = Pcm(16, 2, 22050);
    const PcmWaveFormat notPcm = {2, 1, 22050, 22050, 1, 8};
    const PcmWaveFormat bits12 = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 12};
    const PcmWaveFormat channels3 = Pcm(8, 3, 22050);
    const PcmWaveFormat badAlign = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 16};
    const PcmWaveFormat slow = Pcm(8, 1, 50);
    const Case cases[] = {
        {"no bytes", {CAPS, 0, &good}, SOUNDERR_INVALIDPARAM},
        {"less than a block", {CAPS, 3, &good}, SOUNDERR_INVALIDPARAM},
        {"no format", {CAPS, 100, nullptr}, SOUNDERR_INVALIDPARAM},
        {"not PCM", {CAPS, 100, &notPcm}, SOUNDERR_BADFORMAT},
        {"12 bits", {CAPS, 100, &bits12}, SOUNDERR_BADFORMAT},
        {"3 channels", {CAPS, 99, &channels3}, SOUNDERR_BADFORMAT},
        {"block alignment", {CAPS, 100, &badAlign}, SOUNDERR_BADFORMAT},
        {"50 Hz", {CAPS, 100, &slow}, SOUNDERR_BADFORMAT},
        {"a second primary", {SOUNDCAPS_PRIMARY, 0, nullptr}, SOUNDERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        SoundBuffer* b = reinterpret_cast<SoundBuffer*>(1);
        EXPECT_EQ(CreateSoundBuffer(device, c.desc, &b), c.result) << c.what;
        EXPECT_EQ(b, nullptr) << c.what;
    }
    // The primary buffer has no frequency; a buffer without volume control has no volume.
    EXPECT_EQ(SetSoundBufferFrequency(primary, 22050), SOUNDERR_CONTROLUNAVAIL);
    SoundBuffer* plain = nullptr;
    ASSERT_EQ(CreateSoundBuffer(device, {0, 100, &good}, &plain), SOUND_OK);
    EXPECT_EQ(SetSoundBufferVolume(plain, 0), SOUNDERR_CONTROLUNAVAIL);
    ReleaseSoundBuffer(plain);
}

// Nothing sounds until the primary buffer plays.
TEST_F(SoundBufferTest, PrimaryBufferRunsTheMixer) {
    SoundBuffer* b = Make(Pcm(8, 1, 22050), 2205, 0xC0);
    ASSERT_EQ(StopSoundBuffer(primary), SOUND_OK);
    ASSERT_EQ(PlaySoundBuffer(b, SOUNDPLAY_LOOPING), SOUND_OK);
    AdvanceVirtualClock(10000);
    EXPECT_EQ(Cursor(b), 0u);
    EXPECT_EQ(TakeRecordedAudio()[100], 0);
    ASSERT_EQ(PlaySoundBuffer(primary, SOUNDPLAY_LOOPING), SOUND_OK);
    AdvanceVirtualClock(10000);
    EXPECT_EQ(Cursor(b), 220u);
    ReleaseSoundBuffer(b);
}

// Other sources (music, a movie's sound) add into the same output.
TEST_F(SoundBufferTest, MixerSourcesAddUp) {
    SoundBuffer* b = Make(Pcm(8, 1, 22050), 2205, 0xA0);  // +0.25
    PlaySoundBuffer(b, SOUNDPLAY_LOOPING);
    int id = AddMixerSource(
        [](void*, float* out, uint32_t frames, uint32_t) {
            for (uint32_t i = 0; i < 2 * frames; ++i)
                out[i] += 1.0f;  // clipped at full scale
            return true;
        },
        nullptr);
    AdvanceVirtualClock(2000);
    EXPECT_EQ(TakeRecordedAudio()[10], 32767);
    RemoveMixerSource(id);
    AdvanceVirtualClock(2000);
    EXPECT_EQ(TakeRecordedAudio()[10], 8192);
    ReleaseSoundBuffer(b);
}

// With nothing sounding the output pauses: nothing is mixed and no cursor moves, while the
// recording keeps time with silence. A play resumes it and the sound starts at the next mix,
// from the cursor where it stood, and plays to its end as before.
TEST_F(SoundBufferTest, TheOutputPausesInSilenceAndAPlayResumesIt) {
    SoundBuffer* b = Make(Pcm(8, 1, 22050), 441, 0xC0);  // 20 ms of +0.5
    AdvanceVirtualClock(5000);
    EXPECT_TRUE(IsAudioOutputPaused()) << "nothing plays";
    const uint64_t mixedWhilePaused = MixedFrameCount();
    AdvanceVirtualClock(50000);
    EXPECT_EQ(MixedFrameCount(), mixedWhilePaused);
    TakeRecordedAudio();

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(PlaySoundBuffer(b, 0), SOUND_OK);
        EXPECT_FALSE(IsAudioOutputPaused());
        AdvanceVirtualClock(10000);
        EXPECT_EQ(Cursor(b), 220u);
        EXPECT_FALSE(IsAudioOutputPaused()) << "halfway";
        AdvanceVirtualClock(15000);
        uint32_t status = 1;
        EXPECT_EQ(GetSoundBufferStatus(b, &status), SOUND_OK);
        EXPECT_EQ(status, 0u) << "played to its end";
        EXPECT_EQ(Cursor(b), 0u);
        EXPECT_TRUE(IsAudioOutputPaused());
        const std::vector<int16_t> out = TakeRecordedAudio();
        ASSERT_NEAR(double(out.size()), 2 * 1102.5, 2) << "25 ms at 44100";
        EXPECT_EQ(out[0], 16384) << "the sound starts at the first mix after the play";
        EXPECT_EQ(out[2 * 870], 16384);
        EXPECT_EQ(out[2 * 890], 0) << "silence after its 20 ms";
    }

    // A looping sound keeps the output running until it stops.
    ASSERT_EQ(PlaySoundBuffer(b, SOUNDPLAY_LOOPING), SOUND_OK);
    AdvanceVirtualClock(100000);
    EXPECT_FALSE(IsAudioOutputPaused());
    ASSERT_EQ(StopSoundBuffer(b), SOUND_OK);
    AdvanceVirtualClock(2000);
    EXPECT_TRUE(IsAudioOutputPaused());
    ReleaseSoundBuffer(b);
}

// A source that starts while a mix is running, after the mix passed it by, is heard at the
// next mix: the output does not pause on it.
TEST_F(SoundBufferTest, AWakeDuringAMixKeepsTheOutputRunning) {
    struct Late {
        int mixes = 0;
        bool woken = false;
    } late;
    int id = AddMixerSource(
        [](void* user, float*, uint32_t, uint32_t) {
            auto* l = static_cast<Late*>(user);
            ++l->mixes;
            if (l->mixes == 3) {
                // As if another thread started a sound now, in a source already passed by.
                l->woken = true;
                WakeAudioOutput();
            }
            return false;
        },
        &late);
    AdvanceVirtualClock(1000);
    EXPECT_TRUE(IsAudioOutputPaused());
    WakeAudioOutput();
    AdvanceVirtualClock(1000);
    EXPECT_TRUE(IsAudioOutputPaused());
    WakeAudioOutput();
    AdvanceVirtualClock(1000);
    ASSERT_TRUE(late.woken);
    EXPECT_FALSE(IsAudioOutputPaused()) << "the wake came during the mix";
    AdvanceVirtualClock(1000);
    EXPECT_EQ(late.mixes, 4);
    EXPECT_TRUE(IsAudioOutputPaused());
    RemoveMixerSource(id);
}

TEST(SoundDeviceOpen, FailsWithoutAnAudioDevice) {
    SetAudioOutputKind(AudioOutputKind::None);
    SoundDevice* device = reinterpret_cast<SoundDevice*>(1);
    EXPECT_EQ(CreateSoundDevice(&device), SOUNDERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    SetAudioOutputKind(AudioOutputKind::Automatic);
}

}  // namespace
