// On the real clock with SDL's dummy audio device: the timer thread, SDL's audio thread and
// this (window) thread together.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>

#include "audio/sound_front_end.h"
#include "audio/sound_player.h"
#include "audio/wave_fixture.h"
#include "platform/sdl/audio_device.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"
#include "platform/system/clock.h"
#include "support/test_paths.h"

namespace {

using wavefix::Bytes;

struct DeviceTest : ::testing::Test {
    void SetUp() override {
        // Headless: SDL's dummy audio driver, unless the environment names another.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::UseVirtualClock(false);
        plat::SetAudioOutputKind(plat::AudioOutputKind::Device);
    }
    void TearDown() override { plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic); }
};

// Starting, stopping, changing volumes and asking, from this thread, while short pieces make
// the sounds' timers tick every few milliseconds. Clean under the sanitizers.
TEST_F(DeviceTest, StressStartStopAndQueryWhileTimersRun) {
    wavefix::TempDir dir;
    const std::string a = dir.Write("a.wav", wavefix::PcmWave(8, 1, 22050, wavefix::Steps8(3000, 50)));
    const std::string b = dir.Write("b.wav", wavefix::PcmWave(16, 2, 22050, Bytes(6000, 0x20)));
    const std::string c = dir.Write("c.wav", wavefix::PcmWave(8, 1, 11025, Bytes(700, 0x60)));
    ASSERT_EQ(OpenDirectSound(nullptr), 0);
    const SoundStreamParams quick = {0, 2, 2, 256, 4};  // a tick every 2 ms
    const SoundStreamParams forever = {SOUND_LOOP_FOREVER, 1, 3, 512, 2};
    const std::string* paths[] = {&a, &b, &c};
    int started = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string& p = *paths[i % 3];
        if (i % 3 == 0 && PlaySoundFile(p.c_str(), i % 2 ? &quick : &forever) == 0) ++started;
        if (i % 2 == 0) PlaySoundFile(p.c_str(), &quick);
        if (i % 7 == 0) StopSoundFile(p.c_str());
        if (i % 11 == 0) SetSoundVolume(nullptr, -(i % 2000));
        if (i % 13 == 0) SetSoundVolume(p.c_str(), -100);
        IsSoundFilePlaying(nullptr);
        IsSoundFilePlaying(p.c_str());
        if (i % 97 == 0) StopSoundFile(nullptr);
        plat::ShortWait();
    }
    EXPECT_GT(started, 0);
    CloseDirectSound();
    EXPECT_EQ(GetTimersInUse(), 0);
    EXPECT_FALSE(plat::IsAudioOutputOpen());
}

// A generated effect of the sample data plays to its end on the dummy device, and is no longer
// playing within two piece lengths of its end.
TEST_F(DeviceTest, GeneratedEffectPlaysToItsEnd) {
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(testing_support::TestDataDir());
    ASSERT_EQ(InitSound(nullptr, 0), 1);
    WaveReader r;
    ASSERT_EQ(OpenWaveFile((soundFrontEnd.soundsFolder + "\\match.wav").c_str(), &r), 0);
    const uint32_t lengthMs =
        static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(r.dataSize)} * 1000 / r.format.avgBytesPerSec);
    const uint32_t pieceMs = 8192u * 1000 / r.format.avgBytesPerSec;
    CloseWaveFile(&r);

    // Measured in frames the device has played, so a slow machine does not count against it.
    const uint32_t rate = plat::AudioOutputRate();
    const uint64_t startFrame = plat::MixedFrameCount();
    const uint32_t start = plat::GetTickCount();
    ASSERT_EQ(PlayEffect("match.wav"), 1);
    while (IsEffectPlaying("match.wav") && plat::GetTickCount() - start < lengthMs + 10000)
        plat::ShortWait();
    EXPECT_EQ(IsEffectPlaying(nullptr), 0);
    const uint64_t playedMs = (plat::MixedFrameCount() - startFrame) * 1000 / rate;
    EXPECT_GE(playedMs, lengthMs);
    // Two piece lengths, and room for the device's own buffer of 1024 frames and a late tick.
    EXPECT_LE(playedMs, lengthMs + 2 * std::min(pieceMs, lengthMs) + 1024 * 1000 / rate + 100);
    ShutdownSound(0);
    std::filesystem::current_path(old);
}

// Waits on the real clock until done() holds, for at most limitMs.
template <typename Done>
bool WaitUntil(Done done, uint32_t limitMs) {
    const uint32_t start = plat::GetTickCount();
    while (!done()) {
        if (plat::GetTickCount() - start > limitMs) return false;
        plat::ShortWait();
    }
    return true;
}

// A long silence closes the device. When it will not open again at the next sound (another
// program may hold it by then), that sound is lost, but the one after it tries again and is
// heard: the output must not be left believing it runs.
TEST_F(DeviceTest, ASoundAfterAFailedReopenOfTheDeviceTriesAgain) {
    ASSERT_TRUE(plat::AcquireAudioOutput());
    std::atomic<bool> sounding{false};
    const int source = plat::AddMixerSource(
        [](void* user, float* stereo, uint32_t frames, uint32_t) {
            if (!static_cast<std::atomic<bool>*>(user)->load()) return false;
            for (uint32_t i = 0; i < frames * 2; ++i)
                stereo[i] += 0.25f;
            return true;
        },
        &sounding);
    plat::WakeAudioOutput();
    ASSERT_TRUE(WaitUntil([] { return !plat::IsSdlAudioDeviceOpen(); }, 15000)) << "closed in the silence";

    // With the audio system down, no device opens.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sounding = true;
    plat::WakeAudioOutput();
    EXPECT_FALSE(plat::IsSdlAudioDeviceOpen());
    EXPECT_TRUE(plat::IsAudioOutputPaused()) << "still waiting for a device";

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    const uint64_t before = plat::MixedFrameCount();
    plat::WakeAudioOutput();
    EXPECT_TRUE(plat::IsSdlAudioDeviceOpen()) << "the next sound opens it";
    EXPECT_TRUE(WaitUntil([&] { return plat::MixedFrameCount() > before + 4096; }, 15000)) << "and is heard";

    plat::RemoveMixerSource(source);
    plat::ReleaseAudioOutput();
    EXPECT_FALSE(plat::IsAudioOutputOpen());
}

}  // namespace
