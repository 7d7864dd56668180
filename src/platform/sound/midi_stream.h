// MIDI stream output: buffers of timed stream events queued on a stream that plays them in
// order through the music synthesiser, timed by the platform clock. A stream opens paused; its
// events' delta times run on from one buffer to the next; each buffer whose events have all
// played (or that a stop or reset hands back) comes back through the stream's callback.
//
// Callbacks run in order on one platform thread (on the virtual clock, on the thread that
// advances the clock), never on the audio thread. Inside a callback every call of this file
// may be made, also on the callback's own stream, closing it included.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

struct MidiStream;
using HMIDISTRM = MidiStream*;

// A stream buffer's header: data holds bytesRecorded bytes of 12-byte stream events.
struct MidiHeader {
    uint8_t* data;
    uint32_t bufferLength;
    uint32_t bytesRecorded;
    uintptr_t user;  // the owner's own value
    uint32_t flags;  // MHDR_*
};
constexpr uint32_t MHDR_DONE = 0x1;      // handed back
constexpr uint32_t MHDR_PREPARED = 0x2;  // may be queued
constexpr uint32_t MHDR_INQUEUE = 0x4;   // the stream holds it

// A stream event: delta time in ticks (u32), stream id (u32, 0), event word (u32) with the
// type in the top byte. Only 12-byte events exist.
constexpr uint32_t STREAM_EVENT_BYTES = 12;
constexpr uint32_t MEVT_SHORTMSG = 0;  // low three bytes: status, first data, second data
constexpr uint32_t MEVT_TEMPO = 1;     // low three bytes: microseconds per quarter note
constexpr uint32_t MEVT_NOP = 2;
constexpr uint32_t MakeStreamEventWord(uint32_t type, uint32_t param) {
    return type << 24 | (param & 0xFFFFFF);
}
constexpr uint32_t StreamEventType(uint32_t word) {
    return word >> 24;
}

// Callback messages; param1 of MOM_DONE is the header handed back.
constexpr uint32_t MOM_DONE = 1;
using MidiStreamProc = void (*)(HMIDISTRM stream, uint32_t msg, uintptr_t instance, uintptr_t param1,
                                uintptr_t param2);

// The default device.
constexpr uint32_t MIDI_MAPPER = UINT32_MAX;

// Results.
constexpr uint32_t MIDI_OK = 0;
constexpr uint32_t MIDIERR_BADDEVICE = 1;
constexpr uint32_t MIDIERR_INVALHANDLE = 2;
constexpr uint32_t MIDIERR_INVALPARAM = 3;
constexpr uint32_t MIDIERR_UNPREPARED = 4;
constexpr uint32_t MIDIERR_STILLPLAYING = 5;

// Stream properties (MidiStreamProperty flags: one of GET or SET with one property).
constexpr uint32_t MIDIPROP_SET = 0x1;
constexpr uint32_t MIDIPROP_GET = 0x2;
constexpr uint32_t MIDIPROP_TIMEDIV = 0x10;  // ticks per quarter note, or SMPTE frames and ticks
constexpr uint32_t MIDIPROP_TEMPO = 0x20;    // microseconds per quarter note

// Opens a stream on the default device (MIDI_MAPPER or 0), paused, at 96 ticks per quarter note
// and 500000 microseconds per quarter note; the synthesiser is reset to General MIDI defaults.
uint32_t OpenMidiStream(HMIDISTRM* out, uint32_t device, MidiStreamProc proc, uintptr_t instance);
// Closes the stream. Buffers it still holds are forgotten, callbacks not yet made are dropped,
// and a callback of it running on another thread has finished when this returns.
uint32_t CloseMidiStream(HMIDISTRM stream);
// Reads or sets a property. A time division of 0 (or an SMPTE one of an unknown frame rate or
// no ticks) and a tempo of 0 are refused.
uint32_t MidiStreamProperty(HMIDISTRM stream, uint32_t* value, uint32_t flags);

// A header must be prepared before it is queued; it cannot be unprepared while queued.
uint32_t PrepareMidiHeader(HMIDISTRM stream, MidiHeader* header);
uint32_t UnprepareMidiHeader(HMIDISTRM stream, MidiHeader* header);
// Queues a prepared buffer after the others (midiStreamOut); its bytesRecorded must be a
// whole number of events within its length.
uint32_t QueueMidiStreamBuffer(HMIDISTRM stream, MidiHeader* header);

// Starts or resumes the stream's time; pausing stops it and silences the sounding notes.
uint32_t RestartMidiStream(HMIDISTRM stream);
uint32_t PauseMidiStream(HMIDISTRM stream);
// Stops: the notes are turned off, every queued buffer is handed back, the stream is paused at
// its start. Resetting the output does the same.
uint32_t StopMidiStream(HMIDISTRM stream);
uint32_t ResetMidiOutput(HMIDISTRM stream);
// Sends a short message at once (status in the low byte).
uint32_t SendMidiShortMessage(HMIDISTRM stream, uint32_t message);

// Tests: what the streams did, in order.
struct MidiStreamRecord {
    enum Kind { Queued, Played, Sent } kind;
    uint64_t micros;               // platform clock
    uint32_t word;                 // Played: the event word; Sent: the message
    std::vector<uint32_t> events;  // Queued: the buffer's events, three words each
    uintptr_t user;                // Queued: the header's user value
};
void RecordMidiStreamsForTests(bool on);
std::vector<MidiStreamRecord> TakeMidiStreamRecords();
// Tests: a driver that hands buffers back but never calls back for them.
void WithholdMidiCallbacksForTests(bool on);

}  // namespace plat
