// MIDI streams on the virtual clock: event timing across buffers and tempo changes, pausing,
// stopping, the order and thread of the done-callbacks, and the rules for headers.
#include "platform/sound/midi_stream.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sound/audio_output.h"
#include "platform/sound/midi_synth.h"
#include "platform/system/clock.h"

namespace {

using plat::MidiHeader;
using plat::MidiStreamRecord;

// One done-callback as Proc saw it: the header handed back, the clock reading at that moment, and
// the thread that made the call.
struct Done {
    MidiHeader* header;
    uint64_t micros;
    std::thread::id thread;
};

// Filled by Proc in call order and cleared in SetUp; tests check its order, times and thread.
std::vector<Done> done;
// When set, the callback closes its own stream.
bool closeInCallback = false;

// The stream callback for every test: it accepts only MOM_DONE (the ASSERT returns from Proc
// otherwise), reads param1 as the header handed back, and logs it to done before closing the
// stream when closeInCallback is set, so even the closing call leaves a record.
void Proc(plat::HMIDISTRM stream, uint32_t msg, uintptr_t, uintptr_t param1, uintptr_t) {
    ASSERT_EQ(msg, plat::MOM_DONE);
    done.push_back({reinterpret_cast<MidiHeader*>(param1), plat::ClockMicros(), std::this_thread::get_id()});
    if (closeInCallback) {
        EXPECT_EQ(plat::CloseMidiStream(stream), plat::MIDI_OK);
    }
}

// A buffer of events given as (delta, event word) pairs.
struct Buffer {
    std::vector<uint8_t> bytes;
    MidiHeader header{};
    // Each event becomes three little-endian 32-bit words (delta, a zero, the event word), so 12
    // bytes per event: {{0, NOTE_ON}, {96, tempo}} gives 24 bytes.
    explicit Buffer(std::initializer_list<std::pair<uint32_t, uint32_t>> events) {
        for (auto [delta, word] : events) {
            for (uint32_t w : {delta, 0u, word})
                for (int i = 0; i < 4; ++i)
                    bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
        }
        // header.data points into bytes, so a Buffer must stay where it was built while its header
        // is in use; tests lower bytesRecorded to probe the length checks.
        header.data = bytes.data();
        header.bufferLength = static_cast<uint32_t>(bytes.size());
        header.bytesRecorded = header.bufferLength;
    }
};

constexpr uint32_t NOTE_ON = 0x00403C90;
constexpr uint32_t NOTE_OFF = 0x00003C80;

// Each test starts on the virtual clock, with recording output and stream records switched on and
// a fresh stream opened on MIDI_MAPPER with Proc; TearDown undoes these in reverse order.
struct MidiStreamTest : ::testing::Test {
    plat::HMIDISTRM stream = nullptr;
    void SetUp() override {
        plat::UseVirtualClock(true);
        plat::SetAudioOutputKind(plat::AudioOutputKind::Recording);
        plat::SetMidiSoundFontPath("/nonexistent/none.sf2");
        plat::RecordMidiStreamsForTests(true);
        done.clear();
        closeInCallback = false;
        ASSERT_EQ(plat::OpenMidiStream(&stream, plat::MIDI_MAPPER, Proc, 0), plat::MIDI_OK);
    }
    void TearDown() override {
        // Skipped when the callback was set to close the stream itself, as the handle is gone by
        // then.
        if (stream && !closeInCallback) plat::CloseMidiStream(stream);
        plat::RecordMidiStreamsForTests(false);
        plat::SetMidiSoundFontPath("/usr/share/sounds/sf2/TimGM6mb.sf2");
        plat::SetAudioOutputKind(plat::AudioOutputKind::Automatic);
        plat::UseVirtualClock(false);
    }
    // Prepare must come before queue; HeadersAndPropertiesAreChecked shows that an unprepared
    // header is refused.
    void Queue(Buffer& b) {
        ASSERT_EQ(plat::PrepareMidiHeader(stream, &b.header), plat::MIDI_OK);
        ASSERT_EQ(plat::QueueMidiStreamBuffer(stream, &b.header), plat::MIDI_OK);
    }
    // Keeps only Played records, as (clock microseconds, event word); each call sees only records
    // made since the last take, which the final empty check of the pause test relies on.
    static std::vector<std::pair<uint64_t, uint32_t>> Played() {
        std::vector<std::pair<uint64_t, uint32_t>> out;
        for (const MidiStreamRecord& r : plat::TakeMidiStreamRecords())
            if (r.kind == MidiStreamRecord::Played) out.push_back({r.micros, r.word});
        return out;
    }
};

// With 96 ticks to a quarter note, the paused stream holds NOTE_ON until the restart at 100000;
// the tempo event 96 ticks later plays one quarter on at 600000 and sets 250000 us a quarter, so
// NOTE_OFF, 96 ticks into buffer b, plays at 850000.
TEST_F(MidiStreamTest, DeltasRunOnAcrossBuffersAtTheCurrentTempo) {
    uint32_t division = 96;
    ASSERT_EQ(plat::MidiStreamProperty(stream, &division, plat::MIDIPROP_SET | plat::MIDIPROP_TIMEDIV),
              plat::MIDI_OK);
    Buffer a{{0, NOTE_ON}, {96, plat::MakeStreamEventWord(plat::MEVT_TEMPO, 250000)}};
    Buffer b{{96, NOTE_OFF}, {0, plat::MakeStreamEventWord(plat::MEVT_NOP, 0)}};
    Queue(a);
    Queue(b);
    // A new stream is paused.
    plat::AdvanceVirtualClock(100000);
    EXPECT_TRUE(Played().empty());
    ASSERT_EQ(plat::RestartMidiStream(stream), plat::MIDI_OK);
    plat::AdvanceVirtualClock(2000000);
    const auto played = Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0], std::make_pair(uint64_t{100000}, NOTE_ON));
    EXPECT_EQ(played[1].first, 600000u);                               // a quarter note at 500000 us
    EXPECT_EQ(played[2], std::make_pair(uint64_t{850000}, NOTE_OFF));  // then at 250000 us
    // Each header comes back in queue order once its last event has played, at that event's time.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].header, &a.header);
    EXPECT_EQ(done[0].micros, 600000u);
    EXPECT_EQ(done[1].header, &b.header);
    EXPECT_EQ(done[1].micros, 850000u);
    // The callback ran on the test's own thread, the one advancing the virtual clock.
    EXPECT_EQ(done[0].thread, std::this_thread::get_id());
    // After its callback a's header is marked done and is no longer in the queue.
    EXPECT_EQ(a.header.flags & (plat::MHDR_DONE | plat::MHDR_INQUEUE), plat::MHDR_DONE);
    uint32_t tempo = 0;
    ASSERT_EQ(plat::MidiStreamProperty(stream, &tempo, plat::MIDIPROP_GET | plat::MIDIPROP_TEMPO),
              plat::MIDI_OK);
    EXPECT_EQ(tempo, 250000u);
}

// Buffer a's event is due 500000 us of playing time after the restart at 0: 250000 pass before the
// pause, none during the paused second, and the remaining 250000 after the restart at 1250000, so
// it plays at 1500000.
TEST_F(MidiStreamTest, PausingHoldsTimeAndStoppingHandsEverythingBack) {
    Buffer a{{96, NOTE_ON}};
    Buffer b{{96, NOTE_OFF}};
    Queue(a);
    Queue(b);
    ASSERT_EQ(plat::RestartMidiStream(stream), plat::MIDI_OK);
    plat::AdvanceVirtualClock(250000);
    ASSERT_EQ(plat::PauseMidiStream(stream), plat::MIDI_OK);
    plat::AdvanceVirtualClock(1000000);
    EXPECT_TRUE(Played().empty());
    ASSERT_EQ(plat::RestartMidiStream(stream), plat::MIDI_OK);
    plat::AdvanceVirtualClock(300000);
    auto played = Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], std::make_pair(uint64_t{1500000}, NOTE_ON));
    // A queued header cannot be unprepared; a stop hands it back, through the callback.
    EXPECT_EQ(plat::UnprepareMidiHeader(stream, &b.header), plat::MIDIERR_STILLPLAYING);
    ASSERT_EQ(plat::StopMidiStream(stream), plat::MIDI_OK);
    // The stop takes b off the queue at once; its done-callback is checked only after the clock
    // moves on.
    EXPECT_EQ(b.header.flags & plat::MHDR_INQUEUE, 0u);
    plat::AdvanceVirtualClock(1000);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1].header, &b.header);
    // Once handed back through the callback, b can be unprepared.
    EXPECT_EQ(plat::UnprepareMidiHeader(stream, &b.header), plat::MIDI_OK);
    plat::AdvanceVirtualClock(1000000);
    EXPECT_TRUE(Played().empty());
}

// A header must be prepared before it is queued; bytesRecorded must be whole 12-byte events (11 is
// not) and no more than bufferLength (24 is more); and one header cannot be queued twice.
TEST_F(MidiStreamTest, HeadersAndPropertiesAreChecked) {
    Buffer a{{0, NOTE_ON}};
    EXPECT_EQ(plat::QueueMidiStreamBuffer(stream, &a.header), plat::MIDIERR_UNPREPARED);
    ASSERT_EQ(plat::PrepareMidiHeader(stream, &a.header), plat::MIDI_OK);
    a.header.bytesRecorded = 11;
    EXPECT_EQ(plat::QueueMidiStreamBuffer(stream, &a.header), plat::MIDIERR_INVALPARAM);
    a.header.bytesRecorded = 24;
    EXPECT_EQ(plat::QueueMidiStreamBuffer(stream, &a.header), plat::MIDIERR_INVALPARAM);
    a.header.bytesRecorded = 12;
    ASSERT_EQ(plat::QueueMidiStreamBuffer(stream, &a.header), plat::MIDI_OK);
    EXPECT_EQ(plat::QueueMidiStreamBuffer(stream, &a.header), plat::MIDIERR_STILLPLAYING);
    for (uint32_t bad : {0u, 0x10000u, 0xE200u /* -30 frames */, 0xE800u /* 24 frames, no ticks */}) {
        uint32_t division = bad;
        EXPECT_EQ(plat::MidiStreamProperty(stream, &division, plat::MIDIPROP_SET | plat::MIDIPROP_TIMEDIV),
                  plat::MIDIERR_INVALPARAM)
            << bad;
    }
    // At 1000 ticks a second, b's delta of 500 puts its NOTE_OFF 500000 us after a's NOTE_ON at 0.
    uint32_t smpte = 0xE728;  // 25 frames of 40 ticks: a millisecond a tick
    ASSERT_EQ(plat::MidiStreamProperty(stream, &smpte, plat::MIDIPROP_SET | plat::MIDIPROP_TIMEDIV),
              plat::MIDI_OK);
    Buffer b{{500, NOTE_OFF}};
    ASSERT_EQ(plat::PrepareMidiHeader(stream, &b.header), plat::MIDI_OK);
    ASSERT_EQ(plat::QueueMidiStreamBuffer(stream, &b.header), plat::MIDI_OK);
    ASSERT_EQ(plat::RestartMidiStream(stream), plat::MIDI_OK);
    plat::AdvanceVirtualClock(1000000);
    const auto played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1], std::make_pair(uint64_t{500000}, NOTE_OFF));
    plat::HMIDISTRM other = nullptr;
    // Device 3 is refused, and the out handle stays null.
    EXPECT_EQ(plat::OpenMidiStream(&other, 3, Proc, 0), plat::MIDIERR_BADDEVICE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(MidiStreamTest, ACallbackMayCloseItsOwnStream) {
    Buffer a{{10, NOTE_ON}};
    Buffer b{{10, NOTE_OFF}};
    Queue(a);
    Queue(b);
    ASSERT_EQ(plat::SendMidiShortMessage(stream, 0x005007B0), plat::MIDI_OK);
    closeInCallback = true;
    ASSERT_EQ(plat::RestartMidiStream(stream), plat::MIDI_OK);
    plat::AdvanceVirtualClock(1000000);
    // The first callback closed the stream: the second buffer was forgotten with it.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].header, &a.header);
    // Records taken after the close still start with a Queued record made before the restart.
    auto records = plat::TakeMidiStreamRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().kind, MidiStreamRecord::Queued);
    // After the close inside the callback the handle is no longer valid.
    EXPECT_EQ(plat::RestartMidiStream(stream), plat::MIDIERR_INVALHANDLE);
}

}  // namespace
