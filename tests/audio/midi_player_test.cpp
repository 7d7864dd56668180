// The music player on the platform's MIDI stream, on the virtual clock with the recording audio
// output: what it queues, what it sends, how songs loop, end and stop.
#include "audio/midi_player.h"

#include <gtest/gtest.h>

#include <fstream>

#include "audio/midi_fixture.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/midi_stream.h"
#include "platform/sound/midi_synth.h"
#include "platform/system/clock.h"
#include "platform/window/window.h"
#include "support/temp_folder.h"

namespace {

using midifix::Bytes;
using midifix::operator+;
using plat::MidiStreamRecord;

// One stream event as three words.
struct Ev {
    // delta is the first of the three words and word the third; EventsOf skips the middle one.
    uint32_t delta;
    uint32_t word;
    bool operator==(const Ev&) const = default;
};

// Reads three words per event; the i + 2 bound drops a trailing partial event.
std::vector<Ev> EventsOf(const MidiStreamRecord& r) {
    std::vector<Ev> out;
    for (size_t i = 0; i + 2 < r.events.size(); i += 3)
        out.push_back({r.events[i], r.events[i + 2]});
    return out;
}

// Packs a short message as the stream word holds it: status in the low byte, first data byte above
// it, second data byte above that.
constexpr uint32_t Short(uint8_t status, uint8_t d1, uint8_t d2 = 0) {
    return uint32_t{d2} << 16 | uint32_t{d1} << 8 | status;
}

struct MidiPlayerTest : ::testing::Test {
    testing_support::TempFolder dir;

    void SetUp() override {
        // The virtual clock lets a test move time forward and see playback without waiting; the
        // recording output sounds nothing.
        plat::UseVirtualClock(true);
        plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
        // Most cases look at the stream only: no SoundFont, no synthesis.
        plat::SetMidiSoundFontPath("/nonexistent/none.sf2");
        plat::RecordMidiStreamsForTests(true);
        ASSERT_EQ(OpenMidiPlayer(nullptr), 0);
        // Opening may already record stream activity; taking the records here leaves each test
        // only its own.
        plat::TakeMidiStreamRecords();
    }
    void TearDown() override {
        // Callbacks are released before the close so that the stream answers it, then every
        // setting changed in SetUp is put back.
        plat::WithholdMidiCallbacksForTests(false);
        CloseMidiPlayer();
        plat::RecordMidiStreamsForTests(false);
        plat::SetMidiSoundFontPath("/usr/share/sounds/sf2/TimGM6mb.sf2");
        plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
        plat::UseVirtualClock(false);
    }

    // Writes the bytes as a file in the test's temporary folder and returns its path.
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir / name;
    }

    // Only the flags and the two sizes in bytes vary between tests; the other three values stay
    // fixed.
    static MidiSettings Settings(int32_t flags, int32_t bufferBytes = 4096, int32_t trackBytes = 4096) {
        return MidiSettings{flags, 1, 2, bufferBytes, trackBytes, -1};
    }

    // Takes every record and keeps one kind; the others are discarded, so a later call sees only
    // records made after this one.
    static std::vector<MidiStreamRecord> Only(MidiStreamRecord::Kind kind) {
        std::vector<MidiStreamRecord> out;
        for (MidiStreamRecord& r : plat::TakeMidiStreamRecords())
            if (r.kind == kind) out.push_back(std::move(r));
        return out;
    }
};

// Two tracks: notes on at 0 in both, off at 10 and 15.
const Bytes TWO_TRACKS =
    midifix::Song({{0x00, 0x90, 0x3C, 0x40, 0x0A, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00},
                   {0x00, 0x91, 0x40, 0x40, 0x0F, 0x81, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00}});

TEST_F(MidiPlayerTest, TiesGoToTheEarlierTrackAndAFullBufferCarriesItsEvent) {
    // Three 4-byte words per event make 12 bytes, so 36 bytes hold three events.
    const MidiSettings small = Settings(0, 36);  // three events a buffer
    ASSERT_EQ(PlayMidiFile(Write("two.mid", TWO_TRACKS).c_str(), &small), 0);
    auto queued = Only(MidiStreamRecord::Queued);
    ASSERT_EQ(queued.size(), 2u);
    // Both note-ons come at time 0 and the first track's comes first.
    EXPECT_EQ(EventsOf(queued[0]),
              (std::vector<Ev>{
                  {0, Short(0x90, 0x3C, 0x40)}, {0, Short(0x91, 0x40, 0x40)}, {10, Short(0x80, 0x3C)}}));
    // The fourth event did not fit: it opens the next buffer with the delta it was given, and
    // as the song then ends (one pass) that buffer is its last.
    EXPECT_EQ(EventsOf(queued[1]), (std::vector<Ev>{{5, Short(0x81, 0x40)}}));
    // The two buffers carry user values 0 and 1, in the order they were queued.
    EXPECT_EQ(queued[0].user, 0u);
    EXPECT_EQ(queued[1].user, 1u);
}

TEST_F(MidiPlayerTest, TrackBlocksOfAnySizeGiveTheSameEvents) {
    // Running status, a delta of two bytes (200), a text meta, a system exclusive message, a
    // tempo and a program change (one data byte).
    const Bytes track = {0x00, 0x90, 0x3C, 0x40, 0x81, 0x48, 0x3C, 0x00, 0x05, 0xFF, 0x01, 0x03, 'a',
                         'b',  'c',  0x07, 0xF0, 0x02, 0x7E, 0xF7, 0x03, 0xC2, 0x05, 0x00, 0xFF, 0x51,
                         0x03, 0x07, 0xA1, 0x20, 0x82, 0x00, 0xB2, 0x0A, 0x20, 0x00, 0xFF, 0x2F, 0x00};
    const std::string path = Write("blocks.mid", midifix::Song({track}));
    const MidiSettings whole = Settings(0);
    ASSERT_EQ(PlayMidiFile(path.c_str(), &whole), 0);
    const std::vector<Ev> expected = {{0, Short(0x90, 0x3C, 0x40)},
                                      {200, Short(0x90, 0x3C, 0x00)},
                                      {15, Short(0xC2, 0x05)},  // 5 + 7 + 3: the skipped events' deltas count
                                      {0, plat::MakeStreamEventWord(plat::MEVT_TEMPO, 500000)},
                                      {256, Short(0xB2, 0x0A, 0x20)}};
    auto queued = Only(MidiStreamRecord::Queued);
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(EventsOf(queued[0]), expected);
    // A song must be stopped before the next play, since playing while a song plays fails.
    ASSERT_EQ(StopMidiFile(), 0);
    // Reads of 1 to 4 bytes split the events at every possible point, and the whole-track size
    // reads the track in one block; each must give the same events as the default read.
    for (int32_t block : {1, 2, 3, 4, static_cast<int32_t>(track.size())}) {
        const MidiSettings s = Settings(0, 4096, block);
        ASSERT_EQ(PlayMidiFile(path.c_str(), &s), 0) << block;
        queued = Only(MidiStreamRecord::Queued);
        ASSERT_FALSE(queued.empty());
        EXPECT_EQ(EventsOf(queued[0]), expected) << "track blocks of " << block;
        ASSERT_EQ(StopMidiFile(), 0);
    }
}

TEST_F(MidiPlayerTest, ALoopingSongStartsAgainWithItsOwnTimeAsDelta) {
    const Bytes track = {0x0A, 0x90, 0x3C, 0x40, 0x5A, 0x80, 0x3C, 0x00, 0x30, 0xFF, 0x2F, 0x00};
    const MidiSettings loop = Settings(MIDI_LOOP_FOREVER);
    ASSERT_EQ(PlayMidiFile(Write("loop.mid", midifix::Song({track})).c_str(), &loop), 0);
    const std::vector<Ev> pass = {{10, Short(0x90, 0x3C, 0x40)}, {90, Short(0x80, 0x3C)}};
    auto queued = Only(MidiStreamRecord::Queued);
    // Two buffers are queued at the start, each filled with one pass.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(EventsOf(queued[0]), pass);
    EXPECT_EQ(EventsOf(queued[1]), pass);
    // 100 ticks at 96 a quarter note and 500000 us a quarter: 520.8 ms a pass. Each returned
    // buffer is refilled with the next pass, the same as the first.
    plat::AdvanceVirtualClock(5 * 520834);
    // Five passes of time make the stream return buffers and the player refill them.
    auto records = plat::TakeMidiStreamRecords();
    std::vector<uint64_t> noteOns;
    int refills = 0;
    for (const MidiStreamRecord& r : records) {
        if (r.kind == MidiStreamRecord::Queued) {
            ++refills;
            EXPECT_EQ(EventsOf(r), pass);
        }
        if (r.kind == MidiStreamRecord::Played && r.word == Short(0x90, 0x3C, 0x40))
            noteOns.push_back(r.micros);
    }
    // The five passes must refill at least four buffers and play at least four note-ons.
    EXPECT_GE(refills, 4);
    ASSERT_GE(noteOns.size(), 4u);
    // 10 of 100 ticks in a pass of 520833 us make 52083 us.
    EXPECT_EQ(noteOns[0], 52083u);  // 10 ticks
    // Successive note-ons are one pass apart, within a microsecond of rounding.
    for (size_t i = 1; i < noteOns.size(); ++i)
        EXPECT_NEAR(static_cast<double>(noteOns[i] - noteOns[i - 1]), 520833.0, 1.0);
    // A song looping forever never ends by itself, so it is still playing.
    EXPECT_TRUE(midiPlayer.playing);
    EXPECT_EQ(StopMidiFile(), 0);
}

TEST_F(MidiPlayerTest, MasterVolumeScalesChannelVolumes) {
    // Before any song every channel counts as 100.
    ASSERT_EQ(SetMidiMasterVolume(50), 0);
    // One volume message is sent for each of the 16 channels: 100 * 50 / 100 = 50.
    auto sent = Only(MidiStreamRecord::Sent);
    ASSERT_EQ(sent.size(), 16u);
    for (uint8_t n = 0; n < 16; ++n)
        EXPECT_EQ(sent[n].word, Short(0xB0 + n, 7, 50));
    const Bytes track = {0x00, 0xB3, 0x07, 0x64, 0x00, 0xB4, 0x07, 0x28,
                         0x60, 0x93, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    const MidiSettings s = Settings(MIDI_LOOP_FOREVER);
    ASSERT_EQ(PlayMidiFile(Write("vol.mid", midifix::Song({track})).c_str(), &s), 0);
    auto queued = Only(MidiStreamRecord::Queued);
    ASSERT_FALSE(queued.empty());
    const auto events = EventsOf(queued[0]);
    // The song's own volume events are queued scaled by the master volume: 100 becomes 50 and 40
    // becomes 20.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].word, Short(0xB3, 7, 50));
    EXPECT_EQ(events[1].word, Short(0xB4, 7, 20));
    // channelVolumes keeps the unscaled values the song set, so later master changes scale from
    // them.
    EXPECT_EQ(midiPlayer.channelVolumes[3], 100);
    EXPECT_EQ(midiPlayer.channelVolumes[4], 40);
    // Changing the master volume resends all 16 channels from their kept volumes: 40 * 80 / 100 =
    // 32 for channel 4, 100 * 80 / 100 = 80 for the rest.
    ASSERT_EQ(SetMidiMasterVolume(80), 0);
    sent = Only(MidiStreamRecord::Sent);
    ASSERT_EQ(sent.size(), 16u);
    for (uint8_t n = 0; n < 16; ++n)
        EXPECT_EQ(sent[n].word, Short(0xB0 + n, 7, n == 4 ? 32 : 80)) << int{n};
    EXPECT_EQ(GetMidiMasterVolume(), 80);
}

TEST_F(MidiPlayerTest, BadFilesFailAndLeaveThePlayerReady) {
    const Bytes good = {0x00, 0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    // The track chunk's length field claims more bytes than the file holds after it.
    const Bytes longTrack = midifix::Header(1, 1, 96) + Bytes{'M', 'T', 'r', 'k', 0, 0, 1, 0} + good;
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"header of length 7", midifix::Header(1, 1, 96, 7) + midifix::Chunk(good)},
        {"a chunk other than MTrk",
         midifix::Header(1, 2, 96) + midifix::Chunk(good) + midifix::Chunk(good, "XTrk")},
        {"fewer tracks than the header says", midifix::Header(1, 3, 96) + midifix::Chunk(good)},
        {"a track longer than the file", longTrack},
        {"too many tracks", midifix::Header(1, 300, 96) + midifix::Chunk(good)},
        {"no time division", midifix::Header(1, 1, 0) + midifix::Chunk(good)},
        {"a data byte before any status", midifix::Song({{0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}})},
        {"a truncated event", midifix::Song({{0x00, 0x90, 0x3C}})},
        {"a delta of five bytes", midifix::Song({{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}})},
        {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}},
    };
    // Each bad file must fail and leave the player idle, so the next case starts from a clean
    // player.
    for (const Case& c : cases) {
        EXPECT_EQ(PlayMidiFile(Write("bad.mid", c.file).c_str(), nullptr), -1) << c.what;
        EXPECT_FALSE(midiPlayer.playing) << c.what;
    }
    EXPECT_EQ(PlayMidiFile((dir / "missing.mid").c_str(), nullptr), -1);
    // With the third value 0, both PlayMidiFile and SetMidiDefaults refuse the settings.
    const MidiSettings noBuffers = {0, 1, 0, 4096, 4096, -1};
    EXPECT_EQ(PlayMidiFile(Write("good.mid", midifix::Song({good})).c_str(), &noBuffers), -1);
    EXPECT_EQ(SetMidiDefaults(&noBuffers), -1);
    // A tempo meta event of another length is skipped, not misread.
    const Bytes oddTempo = {0x00, 0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x00,
                            0x05, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    ASSERT_EQ(PlayMidiFile(Write("odd.mid", midifix::Song({oddTempo})).c_str(), nullptr), 0);
    auto queued = Only(MidiStreamRecord::Queued);
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(EventsOf(queued[0]), (std::vector<Ev>{{5, Short(0x90, 0x3C, 0x40)}}));
    // Playing while a song plays fails and leaves the song playing.
    EXPECT_EQ(PlayMidiFile(Write("good.mid", midifix::Song({good})).c_str(), nullptr), -1);
    EXPECT_TRUE(midiPlayer.playing);
    EXPECT_EQ(StopMidiFile(), 0);
    // Once the song is stopped, the same file, already written, plays.
    EXPECT_EQ(PlayMidiFile((dir / "good.mid").c_str(), nullptr), 0);
}

// A song of meta events only, one whose notes all fall at its start, and one with no track: none
// of them has time to loop over.
TEST_F(MidiPlayerTest, SongsWithoutMusicEndInsteadOfSpinning) {
    const MidiSettings loop = Settings(MIDI_LOOP_FOREVER);
    const Bytes metaOnly = {0x00, 0xFF, 0x01, 0x02, 'h', 'i', 0x60, 0xFF, 0x2F, 0x00};
    const Bytes allAtStart = {0x00, 0x90, 0x3C, 0x40, 0x00, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    for (const Bytes& song : {midifix::Song({metaOnly}), midifix::Song({allAtStart}), midifix::Song({})}) {
        // Each must end by itself within 10 ms of virtual time rather than refill buffers
        // endlessly.
        ASSERT_EQ(PlayMidiFile(Write("quiet.mid", song).c_str(), &loop), 0);
        plat::AdvanceVirtualClock(10000);
        EXPECT_FALSE(midiPlayer.playing);
        // At most four queued buffers: the player gives up instead of refilling empty passes.
        EXPECT_LE(Only(MidiStreamRecord::Queued).size(), 4u);
    }
}

TEST_F(MidiPlayerTest, ASongOfOnePassEndsAndTheStreamIsReady) {
    const MidiSettings once = Settings(MIDI_NOTIFY_END);
    ASSERT_EQ(PlayMidiFile(Write("two.mid", TWO_TRACKS).c_str(), &once), 0);
    plat::AdvanceVirtualClock(200000);  // 15 ticks are 78 ms
    EXPECT_FALSE(midiPlayer.playing);
    // Once the song ends the buffers are released; stopping the ended song still returns 0 and the
    // file plays again.
    EXPECT_EQ(midiPlayer.headers, nullptr);
    EXPECT_EQ(StopMidiFile(), 0);
    ASSERT_EQ(PlayMidiFile((dir / "two.mid").c_str(), &once), 0);
    EXPECT_EQ(StopMidiFile(), 0);
}

TEST_F(MidiPlayerTest, ASongDamagedPastItsFirstBuffersEndsAtOnceAndStopsWithoutWaiting) {
    // Twenty notes, then an event cut short: the first two buffers of four events each fill,
    // a later refill fails.
    Bytes track;
    for (int i = 0; i < 20; ++i)
        track = track + Bytes{0x01, 0x90, 0x3C, 0x40};
    track = track + Bytes{0x01, 0x90, 0x3C};
    // Buffers of four events each, so the cut-short event is reached by a later refill, not by the
    // first two buffers.
    const MidiSettings small = Settings(MIDI_LOOP_FOREVER, 4 * int32_t{plat::STREAM_EVENT_BYTES});
    ASSERT_EQ(PlayMidiFile(Write("cut.mid", midifix::Song({track})).c_str(), &small), 0);
    plat::AdvanceVirtualClock(2000000);
    EXPECT_FALSE(midiPlayer.playing);
    EXPECT_EQ(midiPlayer.headers, nullptr);
    bool error = false;
    plat::MSG msg{};
    // The failure is posted to the thread's queue as MSG_MUSIC_ERROR; the loop drains every
    // message looking for it.
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
        error = error || msg.message == MSG_MUSIC_ERROR;
    EXPECT_TRUE(error);
    // The stop must not wait: the virtual clock does not move during it.
    const uint64_t start = plat::ClockMicros();
    EXPECT_EQ(StopMidiFile(), 0);
    EXPECT_EQ(plat::ClockMicros(), start);
    // The same player then plays a new song.
    ASSERT_EQ(PlayMidiFile(Write("two.mid", TWO_TRACKS).c_str(), &small), 0);
    EXPECT_EQ(StopMidiFile(), 0);
}

TEST_F(MidiPlayerTest, AStopThatIsNeverAnsweredTimesOutCleanly) {
    const MidiSettings loop = Settings(MIDI_LOOP_FOREVER);
    const std::string path = Write("two.mid", TWO_TRACKS);
    ASSERT_EQ(PlayMidiFile(path.c_str(), &loop), 0);
    plat::AdvanceVirtualClock(300000);
    // From here the stream never returns the stopped buffers, so the stop gets no answer.
    plat::WithholdMidiCallbacksForTests(true);
    const uint64_t start = plat::ClockMicros();
    EXPECT_EQ(StopMidiFile(), -1);
    // The stop waits about five seconds of virtual time, to within 2 ms, then gives up and returns
    // -1.
    EXPECT_GE(plat::ClockMicros() - start, 5000000u);
    EXPECT_LE(plat::ClockMicros() - start, 5002000u);
    // The player is idle and whole: nothing of the song is left, and the next song plays.
    EXPECT_FALSE(midiPlayer.playing);
    EXPECT_EQ(midiPlayer.headers, nullptr);
    EXPECT_EQ(midiPlayer.tracks, nullptr);
    plat::WithholdMidiCallbacksForTests(false);
    ASSERT_EQ(PlayMidiFile(path.c_str(), &loop), 0);
    // Drops the records of the restart so the check below sees only what the next 300 ms queue.
    plat::TakeMidiStreamRecords();
    plat::AdvanceVirtualClock(300000);
    EXPECT_FALSE(Only(MidiStreamRecord::Queued).empty());
    EXPECT_EQ(StopMidiFile(), 0);
}

}  // namespace
