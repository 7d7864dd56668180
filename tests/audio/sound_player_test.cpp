// The streaming sound player on the virtual clock, with the mixer's output recorded: the
// piece/cursor state machine, what reaches the output, the timer limit and the period rule.
#include "audio/sound_player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/wave_fixture.h"
#include "platform/sound/audio_output.h"
#include "platform/system/clock.h"

namespace {

using wavefix::Bytes;

constexpr uint32_t OUTPUT_RATE = 44100;

// The player's notices, taken from this (the window) thread's queue: the tests open the player
// with no notice window.
std::vector<plat::MSG> TakeNotices() {
    std::vector<plat::MSG> notices;
    plat::MSG msg;
    while (plat::PeekMessage(&msg, nullptr, MSG_SOUND_ERROR, MSG_SOUND_ENDED, plat::PM_REMOVE))
        notices.push_back(msg);
    return notices;
}

// What the recording output holds for one 8-bit sample played at full volume.
int16_t Output8(uint8_t v) {
    return static_cast<int16_t>(std::lround((v - 128) / 128.0 * 32767.0));
}

struct SoundPlayerTest : ::testing::Test {
    wavefix::TempDir dir;

    void SetUp() override {
        plat::UseVirtualClock(true);
        plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
        ASSERT_EQ(OpenDirectSound(nullptr), 0);
    }
    void TearDown() override {
        CloseDirectSound();
        EXPECT_EQ(GetTimersInUse(), 0);
        plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
        plat::UseVirtualClock(false);
    }

    // An 8-bit mono 22050 Hz file (22050 bytes per second) of steps.
    std::string Steps(const std::string& name, size_t bytes) {
        return dir.Write(name, wavefix::PcmWave(8, 1, 22050, wavefix::Steps8(bytes, 1000)));
    }
    static SoundStream* Only() { return static_cast<SoundStream*>(GetFirstInList(&soundPlayer.playing)); }
    static void AdvanceMs(uint64_t ms) { plat::AdvanceVirtualClock(ms * 1000); }
};

// 5000 bytes: one piece of 5000 in a buffer of two. The first tick finds the cursor in piece 0,
// counts the play and writes silence into piece 1; the sound stops when the cursor gets there.
TEST_F(SoundPlayerTest, ShortSoundDrainsAfterOnePlay) {
    const std::string path = Steps("short.wav", 5000);
    ASSERT_EQ(PlaySoundFile(path.c_str(), nullptr), 0);
    SoundStream* s = Only();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->state, STREAM_DATA_DONE);
    EXPECT_EQ(s->nextPiece, 0u);
    EXPECT_EQ(s->params.pieceSize, 5000u);
    EXPECT_EQ(s->period, 56u);  // 5000 * 1000 / (4 * 22050)
    EXPECT_EQ(GetTimersInUse(), 1);

    AdvanceMs(56);
    EXPECT_EQ(s->state, STREAM_DRAINING);
    EXPECT_EQ(s->playsDone, 1u);
    EXPECT_EQ(s->nextPiece, 1u);

    AdvanceMs(224 - 56);  // the cursor is still in piece 0 (5000 bytes last 226.8 ms)
    EXPECT_EQ(IsSoundFilePlaying(path.c_str()), 1);
    AdvanceMs(280 - 224);  // the tick at 280 ms finds it in piece 1
    EXPECT_EQ(IsSoundFilePlaying(path.c_str()), 0);
    EXPECT_EQ(IsSoundFilePlaying(nullptr), 0);
    EXPECT_EQ(GetTimersInUse(), 0);

    // The data, then 8-bit silence (0x80), which the mixer turns into exact zeros.
    std::vector<int16_t> out = plat::TakeRecordedAudio();
    ASSERT_GE(out.size(), 2u * 10200);
    EXPECT_EQ(out[2 * (2 * 2500)], Output8(wavefix::Steps8At(2500, 1000)));
    EXPECT_EQ(out[2 * (2 * 4999)], Output8(wavefix::Steps8At(4999, 1000)));
    for (size_t f = 2 * 5000 + 2; f < 2 * 5000 + 400; ++f)
        ASSERT_EQ(out[2 * f], 0) << "frame " << f;
}

// A streamed sound, one ending exactly on a piece boundary, and one played twice: the output
// carries the data in order, the second play right after the first, and then silence.
TEST_F(SoundPlayerTest, StreamedSoundsReachTheOutputInOrder) {
    struct Case {
        size_t bytes;
        uint32_t plays;
    };
    for (Case c : {Case{20000, 1}, Case{16384, 1}, Case{20000, 2}}) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, " << c.plays << " plays");
        const std::string path = Steps("stream" + std::to_string(c.bytes) + ".wav", c.bytes);
        plat::TakeRecordedAudio();
        const uint64_t startFrame = plat::ClockMicros() * OUTPUT_RATE / 1000000;
        SoundStreamParams params = {0, c.plays, 2, 8192, 4};
        ASSERT_EQ(PlaySoundFile(path.c_str(), &params), 0);
        SoundStream* s = Only();
        EXPECT_EQ(s->state, STREAM_FILLING);
        EXPECT_EQ(s->nextPiece, 1u);
        EXPECT_EQ(s->period, 92u);
        AdvanceMs(92);  // piece 1 filled at the first tick
        EXPECT_EQ(s->state, c.bytes == 16384 ? STREAM_DATA_DONE : STREAM_FILLING);
        EXPECT_EQ(s->nextPiece, c.bytes == 16384 ? 1u : 0u);

        const uint64_t totalMs = c.bytes * c.plays * 1000 / 22050;
        const uint64_t limit = plat::ClockMicros() + (totalMs + 2000) * 1000;
        while (IsSoundFilePlaying(path.c_str()) && plat::ClockMicros() < limit)
            AdvanceMs(10);
        EXPECT_EQ(IsSoundFilePlaying(path.c_str()), 0);
        // It stops once the cursor enters the silence after the end: within two pieces of it.
        const uint64_t endMs = plat::ClockMicros() / 1000 - startFrame * 1000 / OUTPUT_RATE;
        EXPECT_GT(endMs, totalMs);
        EXPECT_LE(endMs, totalMs + 2 * 8192 * 1000 / 22050);

        std::vector<int16_t> out = plat::TakeRecordedAudio();
        auto at = [&](size_t srcFrame) { return out[2 * (2 * srcFrame)]; };
        ASSERT_GE(out.size() / 4, c.bytes * c.plays + 1000);
        for (size_t i = 500; i < c.bytes * c.plays; i += 1000) {
            ASSERT_EQ(at(i), Output8(wavefix::Steps8At(i % c.bytes, 1000))) << "byte " << i;
        }
        for (size_t i = c.bytes * c.plays + 1; i < c.bytes * c.plays + 1000; ++i)
            ASSERT_EQ(at(i), 0) << i;
    }
}

// 16-bit sounds are padded with zero bytes; a static sound is written whole and stops one
// piece after its end.
TEST_F(SoundPlayerTest, SixteenBitSilenceAndStaticSounds) {
    const std::string path = dir.Write("sixteen.wav", wavefix::PcmWave(16, 1, 22050, Bytes(10000, 0x10)));
    for (uint32_t flags : {0u, SOUND_STATIC}) {
        SCOPED_TRACE(flags);
        plat::TakeRecordedAudio();
        SoundStreamParams params = {flags, 1, 2, 8192, 4};
        ASSERT_EQ(PlaySoundFile(path.c_str(), &params), 0);
        EXPECT_EQ(Only()->params.pieceSize, flags ? 5000u : 8192u);
        EXPECT_EQ(Only()->state, flags ? STREAM_DATA_DONE : STREAM_FILLING);
        const uint64_t limit = plat::ClockMicros() + 2000000;
        while (IsSoundFilePlaying(path.c_str()) && plat::ClockMicros() < limit)
            AdvanceMs(5);
        EXPECT_EQ(IsSoundFilePlaying(path.c_str()), 0);
        std::vector<int16_t> out = plat::TakeRecordedAudio();
        ASSERT_GE(out.size() / 4, 5000u + 100);
        EXPECT_EQ(out[2 * (2 * 4000)], 0x1010);
        for (size_t i = 5001; i < 5100; ++i)
            ASSERT_EQ(out[2 * (2 * i)], 0) << i;
    }
}

// A sound with SOUND_NOTIFY_END posts MSG_SOUND_ENDED once, however it stops: at its end, by
// StopSoundFile, or when the player closes.
TEST_F(SoundPlayerTest, EndNoticeOncePerSound) {
    const std::string path = Steps("notify.wav", 5000);
    SoundStreamParams notify = {SOUND_NOTIFY_END, 1, 2, 8192, 4};
    TakeNotices();
    ASSERT_EQ(PlaySoundFile(path.c_str(), &notify), 0);
    ASSERT_EQ(PlaySoundFile(path.c_str(), &notify), 0);
    ASSERT_EQ(PlaySoundFile(path.c_str(), nullptr), 0);
    EXPECT_EQ(StopSoundFile(path.c_str()), 0);
    EXPECT_EQ(TakeNotices().size(), 1u);
    AdvanceMs(400);
    std::vector<plat::MSG> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, MSG_SOUND_ENDED);
    EXPECT_EQ(notices[0].wParam, 0u);
    ASSERT_EQ(PlaySoundFile(path.c_str(), &notify), 0);
    CloseDirectSound();
    EXPECT_EQ(TakeNotices().size(), 1u);
    ASSERT_EQ(OpenDirectSound(nullptr), 0);
}

TEST_F(SoundPlayerTest, LoopForeverPlaysUntilStopped) {
    const std::string path = Steps("loop.wav", 20000);
    SoundStreamParams params = {SOUND_LOOP_FOREVER, 1, 2, 8192, 4};
    ASSERT_EQ(PlaySoundFile(path.c_str(), &params), 0);
    AdvanceMs(5000);  // five and a half plays
    ASSERT_EQ(IsSoundFilePlaying(path.c_str()), 1);
    EXPECT_GE(Only()->playsDone, 5u);
    EXPECT_EQ(StopSoundFile(path.c_str()), 0);
    EXPECT_EQ(IsSoundFilePlaying(nullptr), 0);
    EXPECT_EQ(StopSoundFile(path.c_str()), -1);
}

// Period = piece * 1000 / (divisor * bytes per second), floored; 0 cannot start a timer.
TEST_F(SoundPlayerTest, PeriodFollowsTheByteRate) {
    struct Case {
        uint16_t bits;
        uint32_t rate;
        size_t bytes;
        int result;
        uint32_t period;
    };
    const Case cases[] = {
        {16, 11025, 40000, 0, 92},  // 22050 B/s
        {8, 11025, 40000, 0, 185},  // 11025 B/s
        {8, 22050, 90, 0, 1},       // 90 * 1000 / 88200
        {8, 22050, 88, -1, 0},      // a piece shorter than the divisor's milliseconds
        {16, 22050, 176, -1, 0},    // 44100 B/s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.rate << " Hz " << c.bytes << " bytes");
        const std::string path =
            dir.Write("p.wav", wavefix::PcmWave(c.bits, 1, c.rate, Bytes(c.bytes, 0x90)));
        EXPECT_EQ(PlaySoundFile(path.c_str(), nullptr), c.result);
        if (c.result == 0) {
            EXPECT_EQ(Only()->period, c.period);
        }
        EXPECT_EQ(GetTimersInUse(), c.result == 0 ? 1 : 0);
        StopSoundFile(nullptr);
    }
}

TEST_F(SoundPlayerTest, SixteenSoundsPlayAndTheSeventeenthFails) {
    const std::string path = Steps("many.wav", 5000);
    const std::string other = Steps("other.wav", 5000);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(PlaySoundFile(path.c_str(), nullptr), 0) << i;
    EXPECT_EQ(PlaySoundFile(other.c_str(), nullptr), -1);
    EXPECT_EQ(GetTimersInUse(), 16);
    EXPECT_EQ(soundPlayer.playing.count, 16);
    EXPECT_EQ(IsSoundFilePlaying(other.c_str()), 0);
    // The same file several times: stopping it by path stops one, the others play on.
    EXPECT_EQ(StopSoundFile(path.c_str()), 0);
    EXPECT_EQ(IsSoundFilePlaying(path.c_str()), 1);
    EXPECT_EQ(PlaySoundFile(other.c_str(), nullptr), 0);
    AdvanceMs(400);
    EXPECT_EQ(IsSoundFilePlaying(nullptr), 0);
    EXPECT_EQ(PlaySoundFile(other.c_str(), nullptr), 0);
}

TEST_F(SoundPlayerTest, SameFileTwiceStopsTheOldestFirst) {
    const std::string path = Steps("twice.wav", 5000);
    ASSERT_EQ(PlaySoundFile(path.c_str(), nullptr), 0);
    AdvanceMs(100);
    ASSERT_EQ(PlaySoundFile(path.c_str(), nullptr), 0);
    SoundStream* second = static_cast<SoundStream*>(GetLastInList(&soundPlayer.playing));
    EXPECT_EQ(StopSoundFile(path.c_str()), 0);
    EXPECT_EQ(Only(), second);
    EXPECT_EQ(IsSoundFilePlaying(path.c_str()), 1);
}

TEST_F(SoundPlayerTest, VolumeDefaultReachesPlayingAndLaterSounds) {
    const std::string a = Steps("a.wav", 20000);
    const std::string b = Steps("b.wav", 20000);
    ASSERT_EQ(PlaySoundFile(a.c_str(), nullptr), 0);
    EXPECT_EQ(SetSoundVolume(nullptr, -1057), 0);
    int32_t v = 0;
    EXPECT_EQ(GetSoundVolume(a.c_str(), &v), 0);
    EXPECT_EQ(v, -1057);
    ASSERT_EQ(PlaySoundFile(b.c_str(), nullptr), 0);
    EXPECT_EQ(GetSoundVolume(b.c_str(), &v), 0);
    EXPECT_EQ(v, -1057);
    EXPECT_EQ(GetSoundVolume(nullptr, &v), 0);
    EXPECT_EQ(v, -1057);
    EXPECT_EQ(SetSoundVolume(b.c_str(), -20), 0);
    EXPECT_EQ(SetSoundVolume("nothing.wav", -20), -1);
    EXPECT_EQ(GetSoundVolume("nothing.wav", &v), -1);
    // Frequencies: the sound's own, and none for the primary buffer.
    uint32_t hz = 0;
    EXPECT_EQ(GetSoundFrequency(a.c_str(), &hz), 0);
    EXPECT_EQ(hz, 22050u);
    EXPECT_EQ(SetSoundFrequency(a.c_str(), 44100), 0);
    EXPECT_EQ(SetSoundFrequency(nullptr, 44100), -1);
}

// A tick that finds another one (or the window thread) in the player is skipped, not queued.
TEST_F(SoundPlayerTest, BusyTickIsSkipped) {
    const std::string path = Steps("busy.wav", 20000);
    ASSERT_EQ(PlaySoundFile(path.c_str(), nullptr), 0);
    SoundStream* s = Only();
    {
        std::lock_guard<std::mutex> hold(soundPlayerLock);
        AdvanceMs(100);  // the tick at 92 ms finds the player held
        EXPECT_EQ(s->nextPiece, 1u);
    }
    AdvanceMs(90);  // the next one, at 184 ms, refills piece 1
    EXPECT_EQ(s->nextPiece, 0u);
}

// Refills that keep failing stop the sound instead of leaving it listed for ever.
TEST_F(SoundPlayerTest, FailingRefillsStopAndUnlistTheSound) {
    const std::string path = Steps("fail.wav", 20000);
    ASSERT_EQ(PlaySoundFile(path.c_str(), nullptr), 0);
    TakeNotices();
    plat::FailSoundBufferLocksForTests(1);
    AdvanceMs(92);  // one failure is retried
    EXPECT_EQ(IsSoundFilePlaying(path.c_str()), 1);
    std::vector<plat::MSG> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, MSG_SOUND_ERROR);
    EXPECT_EQ(notices[0].wParam, static_cast<plat::WPARAM>(-1));
    EXPECT_EQ(notices[0].lParam, 0);
    AdvanceMs(92);
    EXPECT_EQ(Only()->nextPiece, 0u);
    plat::FailSoundBufferLocksForTests(1000);
    AdvanceMs(92 * MAX_FAILED_TICKS + 1000);
    plat::FailSoundBufferLocksForTests(0);
    EXPECT_EQ(IsSoundFilePlaying(nullptr), 0);
    EXPECT_EQ(TakeNotices().size(), MAX_FAILED_TICKS);
    EXPECT_EQ(GetTimersInUse(), 0);
}

TEST_F(SoundPlayerTest, BadStartsLeaveNothingBehind) {
    const std::string noData = dir.Write(
        "nodata.wav", wavefix::Riff("WAVE", {wavefix::Chunk("fmt ", wavefix::PcmFmtBody(8, 1, 22050))}));
    const std::string good = Steps("good.wav", 5000);
    SoundStreamParams zeroPieces = {0, 1, 0, 8192, 4};
    EXPECT_EQ(PlaySoundFile(noData.c_str(), nullptr), -1);
    EXPECT_EQ(PlaySoundFile((dir.path() / "missing.wav").c_str(), nullptr), -1);
    EXPECT_EQ(PlaySoundFile(nullptr, nullptr), -1);
    EXPECT_EQ(PlaySoundFile(good.c_str(), &zeroPieces), -1);
    EXPECT_EQ(SetSoundDefaults(&zeroPieces), -1);
    EXPECT_EQ(GetTimersInUse(), 0);
    EXPECT_EQ(soundPlayer.playing.count, 0);
}

// A long path is kept whole: it is the sound's key.
TEST_F(SoundPlayerTest, PathsOfAnyLength) {
    const std::string path = Steps(std::string(150, 'x') + "/" + std::string(100, 'y') + ".wav", 5000);
    ASSERT_GT(path.size(), 250u);
    ASSERT_EQ(PlaySoundFile(path.c_str(), nullptr), 0);
    EXPECT_EQ(IsSoundFilePlaying(path.c_str()), 1);
    EXPECT_EQ(IsSoundFilePlaying(path.substr(0, 127).c_str()), 0);
}

TEST(SoundPlayerNoDevice, OpenFailsWithoutAnAudioDevice) {
    plat::SetAudioOutputKind(plat::AudioOutputKind::None);
    EXPECT_EQ(OpenDirectSound(nullptr), -1);
    EXPECT_EQ(PlaySoundFile("x.wav", nullptr), -1);
    EXPECT_EQ(IsSoundFilePlaying(nullptr), 0);
    plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
}

}  // namespace
