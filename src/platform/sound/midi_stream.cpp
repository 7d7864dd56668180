/*
 * Plays queued MIDI event buffers through the synth at their scheduled times and hands each
 * finished buffer back to the caller's callback. Callers open a stream, prepare and queue headers
 * of fixed-size events, then restart, pause or stop it. One service holds every stream and guards
 * all their state with a single mutex. Pump turns tick deltas into stream microseconds, sends
 * short messages to the synth and moves finished buffers to a done list. RunDue then makes the
 * MOM_DONE callbacks with the lock released. A dedicated thread drives this on the real clock, and
 * a clock scheduler drives it on the virtual clock.
 */
#include "platform/sound/midi_stream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "platform/sound/midi_synth.h"
#include "platform/system/clock.h"

namespace plat {

// State behind an HMIDISTRM handle; every field is read and written only under the service's lock.
// The defaults of 96 ticks per quarter note and 500000 us per quarter note make one tick worth
// 500000/96 us.
struct MidiStream {
    MidiStreamProc proc = nullptr;
    uintptr_t instance = 0;
    uint32_t division = 96;
    uint32_t tempo = 500000;
    // Headers here carry MHDR_INQUEUE; only the front one is being read.
    std::deque<MidiHeader*> queue;  // in playing order
    uint32_t readOffset = 0;        // the next event in queue.front()
    // Headers here carry MHDR_DONE; RunDue pops them one at a time for MOM_DONE.
    std::deque<MidiHeader*> done;   // handed back, their callbacks not yet made
    // Stream time (microseconds) runs only while the stream runs: it is baseMicros at the
    // clock's runStart.
    bool running = false;
    uint64_t baseMicros = 0;
    uint64_t runStart = 0;
    uint64_t lastEventMicros = 0;  // the stream time of the last event played
    // Carries the fraction that DueOf's division drops, so rounding never accumulates over a long
    // stream.
    uint64_t remainder = 0;        // of the last conversion from ticks, in 1/denominator us
};

namespace {

constexpr uint64_t MICROS_PER_SECOND = 1000000;

// One service for every stream: `calling` names the stream whose callback runs now, on thread
// `caller`.
struct MidiService {
    std::mutex lock;
    std::condition_variable changed;
    std::list<MidiStream*> streams;
    // CloseMidiStream waits while this names the stream it closes, unless caller is the closing
    // thread itself; that lets a callback close its own stream without deadlock.
    MidiStream* calling = nullptr;
    std::thread::id caller;
    bool stopping = false;
    // While set, done buffers stay queued, no callbacks run, and StreamNextDue no longer counts
    // them as work.
    bool withhold = false;
    bool recording = false;
    std::vector<MidiStreamRecord> records;
    std::thread thread;

    // Stopping is set under the lock so ThreadMain cannot miss it between its check and its wait;
    // the notify then wakes it and it exits.
    ~MidiService() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Record(MidiStreamRecord r) {
        if (recording) records.push_back(std::move(r));
    }

    // Closed streams are removed from the list, so their handles fail this check.
    bool Valid(HMIDISTRM s) const {
        return s != nullptr && std::find(streams.begin(), streams.end(), s) != streams.end();
    }

    void RunDue(std::unique_lock<std::mutex>& hold);
    uint64_t NextDue();
    void ThreadMain();
};

MidiService& Service();

// Ticks to microseconds at the stream's division and tempo, as numerator and denominator.
void TickRate(const MidiStream& s, uint64_t& num, uint64_t& den) {
    // With the high bit set, the high byte is negative frames per second as an int8 and the low
    // byte is ticks per frame. For example, 0xE728 gives 25 fps and 40 ticks, so den is 2500*40
    // and one tick is 1000 us. The value 29 counts as 29.97 fps.
    if (s.division & 0x8000) {
        const int fps = -static_cast<int8_t>(s.division >> 8);
        const uint64_t ticks = s.division & 0xFF;
        const uint64_t fps100 = fps == 29 ? 2997 : uint64_t(fps) * 100;
        num = MICROS_PER_SECOND * 100;
        den = fps100 * ticks;
    } else {
        num = s.tempo;
        den = s.division;
    }
}

// Keeps TickRate's denominator above zero: it rejects zero, values above 16 bits, SMPTE rates
// other than 24/25/29/30, and zero ticks per frame.
bool DivisionUsable(uint32_t division) {
    if (division == 0 || division > 0xFFFF) return false;
    if (!(division & 0x8000)) return true;
    const int fps = -static_cast<int8_t>(division >> 8);
    return (fps == 24 || fps == 25 || fps == 29 || fps == 30) && (division & 0xFF) != 0;
}

// Stream time is frozen at baseMicros while paused. The now > runStart test keeps it from stepping
// back if the clock reads earlier than runStart.
uint64_t StreamNow(const MidiStream& s, uint64_t now) {
    return s.running && now > s.runStart ? s.baseMicros + (now - s.runStart) : s.baseMicros;
}

// The four bytes are read little-endian.
uint32_t ReadWord(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The stream time at which the next event of the front buffer falls due.
uint64_t DueOf(const MidiStream& s, uint32_t delta, uint64_t& remainder) {
    // For delta 1 at tempo 500000 and division 96, scaled is 500000: this yields 5208 us with
    // remainder 32. The remainder goes out through the parameter and is committed only if the
    // event actually plays.
    uint64_t num, den;
    TickRate(s, num, den);
    const uint64_t scaled = s.remainder + uint64_t{delta} * num;
    remainder = scaled % den;
    return s.lastEventMicros + scaled / den;
}

void HandBack(MidiStream& s, MidiHeader* h) {
    h->flags = (h->flags & ~MHDR_INQUEUE) | MHDR_DONE;
    s.done.push_back(h);
}

// Plays what has fallen due by the clock's now and hands back the buffers played to the end.
void Pump(MidiService& service, MidiStream& s, uint64_t now) {
    const uint64_t streamNow = StreamNow(s, now);
    while (s.running && !s.queue.empty()) {
        MidiHeader* h = s.queue.front();
        // A buffer ends when no whole event remains. An empty buffer is handed back at once,
        // though only while the stream runs.
        if (s.readOffset + STREAM_EVENT_BYTES > h->bytesRecorded) {
            s.queue.pop_front();
            s.readOffset = 0;
            HandBack(s, h);
            continue;
        }
        const uint8_t* e = h->data + s.readOffset;
        uint64_t remainder = 0;
        const uint64_t due = DueOf(s, ReadWord(e), remainder);
        // Deltas are unsigned, so later events of the buffer cannot be due before this one.
        if (due > streamNow) break;
        // The delta is the word at offset 0 and the event word is at offset 8.
        const uint32_t word = ReadWord(e + 8);
        if (StreamEventType(word) == MEVT_SHORTMSG) {
            SendMidiSynthMessage(word);
        } else if (StreamEventType(word) == MEVT_TEMPO && (word & 0xFFFFFF) != 0) {
            s.tempo = word & 0xFFFFFF;
        }
        service.Record({MidiStreamRecord::Played, now, word, {}, 0});
        s.lastEventMicros = due;
        s.remainder = remainder;
        s.readOffset += STREAM_EVENT_BYTES;
    }
}

// The clock moment of the stream's next work, or UINT64_MAX.
uint64_t StreamNextDue(const MidiService& service, const MidiStream& s, uint64_t now) {
    // Done buffers await a callback right away unless callbacks are withheld.
    if (!s.done.empty() && !service.withhold) return now;
    if (!s.running || s.queue.empty()) return UINT64_MAX;
    const MidiHeader* h = s.queue.front();
    // An exhausted front buffer must be handed back now.
    if (s.readOffset + STREAM_EVENT_BYTES > h->bytesRecorded) return now;
    uint64_t remainder = 0;
    const uint64_t due = DueOf(s, ReadWord(h->data + s.readOffset), remainder);
    const uint64_t streamNow = StreamNow(s, now);
    // Stream time and clock time advance at the same rate while running, so the gap carries over
    // unchanged.
    return due <= streamNow ? now : now + (due - streamNow);
}

// The loop starts over after each callback because the lock was released and streams may have been
// queued, stopped or closed meanwhile. Each pass re-pumps with a fresh now.
void MidiService::RunDue(std::unique_lock<std::mutex>& hold) {
    for (;;) {
        const uint64_t now = ClockMicros();
        for (MidiStream* s : streams)
            Pump(*this, *s, now);
        if (withhold) return;
        auto it =
            std::find_if(streams.begin(), streams.end(), [](MidiStream* s) { return !s->done.empty(); });
        if (it == streams.end()) return;
        MidiStream* s = *it;
        MidiHeader* h = s->done.front();
        s->done.pop_front();
        calling = s;
        caller = std::this_thread::get_id();
        // Copied before unlocking, so nothing of s is read while the callback might close and
        // delete it.
        const MidiStreamProc proc = s->proc;
        const uintptr_t instance = s->instance;
        hold.unlock();
        if (proc) proc(s, MOM_DONE, instance, reinterpret_cast<uintptr_t>(h), 0);
        hold.lock();
        calling = nullptr;
        // Wakes a CloseMidiStream that waits for this callback to end.
        changed.notify_all();
    }
}

uint64_t MidiService::NextDue() {
    std::lock_guard<std::mutex> hold(lock);
    const uint64_t now = ClockMicros();
    uint64_t next = UINT64_MAX;
    for (const MidiStream* s : streams)
        next = std::min(next, StreamNextDue(*this, *s, now));
    return next;
}

void MidiService::ThreadMain() {
    std::unique_lock<std::mutex> hold(lock);
    while (!stopping) {
        // While the virtual clock is active, the scheduler registered in Service runs the streams
        // and this thread only idles.
        if (IsVirtualClock()) {
            // The clock's scheduler plays the streams; look again now and then in case it switches.
            changed.wait_for(hold, std::chrono::milliseconds(20));
            continue;
        }
        RunDue(hold);
        const uint64_t now = ClockMicros();
        uint64_t next = UINT64_MAX;
        for (const MidiStream* s : streams)
            next = std::min(next, StreamNextDue(*this, *s, now));
        if (next == UINT64_MAX) {
            // With nothing pending it sleeps until an API call notifies that something changed;
            // otherwise it sleeps until the earliest due moment.
            changed.wait(hold);
        } else if (next > now) {
            changed.wait_for(hold, std::chrono::microseconds(next - now));
        }
    }
}

// The service is created and started once, on first use by any API. The scheduler ignores the time
// it is handed and reads ClockMicros inside RunDue.
MidiService& Service() {
    static MidiService service;
    static std::once_flag started;
    std::call_once(started, [] {
        AddClockScheduler({[] { return service.NextDue(); },
                           [](uint64_t) {
                               std::unique_lock<std::mutex> hold(service.lock);
                               service.RunDue(hold);
                           }});
        service.thread = std::thread([] { service.ThreadMain(); });
    });
    return service;
}

// Hands back every queued buffer, silences the notes and puts the stream at its start, paused.
void StopStream(MidiService& service, MidiStream& s) {
    while (!s.queue.empty()) {
        HandBack(s, s.queue.front());
        s.queue.pop_front();
    }
    s.readOffset = 0;
    s.running = false;
    s.baseMicros = 0;
    s.lastEventMicros = 0;
    s.remainder = 0;
    MidiSynthNotesOff();
    service.changed.notify_all();
}

}  // namespace

// Only the mapper or device 0 is accepted. The new stream starts paused, with the default division
// and tempo, and holds the synth until CloseMidiStream releases it.
uint32_t OpenMidiStream(HMIDISTRM* out, uint32_t device, MidiStreamProc proc, uintptr_t instance) {
    if (out == nullptr) return MIDIERR_INVALPARAM;
    *out = nullptr;
    if (device != MIDI_MAPPER && device != 0) return MIDIERR_BADDEVICE;
    MidiService& service = Service();
    AcquireMidiSynth();
    auto* s = new MidiStream;
    s->proc = proc;
    s->instance = instance;
    {
        std::lock_guard<std::mutex> hold(service.lock);
        service.streams.push_back(s);
    }
    *out = s;
    return MIDI_OK;
}

uint32_t CloseMidiStream(HMIDISTRM stream) {
    MidiService& service = Service();
    {
        std::unique_lock<std::mutex> hold(service.lock);
        if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
        // Removed before waiting, so no later Pump or callback can pick this stream.
        service.streams.remove(stream);
        service.changed.wait(
            hold, [&] { return service.calling != stream || service.caller == std::this_thread::get_id(); });
        service.changed.notify_all();
    }
    MidiSynthNotesOff();
    delete stream;
    ReleaseMidiSynth();
    return MIDI_OK;
}

uint32_t MidiStreamProperty(HMIDISTRM stream, uint32_t* value, uint32_t flags) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
    // Exactly one property and exactly one of get or set must be named. A tempo set must fit in 24
    // bits and be nonzero.
    const uint32_t what = flags & (MIDIPROP_TIMEDIV | MIDIPROP_TEMPO);
    const uint32_t how = flags & (MIDIPROP_GET | MIDIPROP_SET);
    if (value == nullptr || (what != MIDIPROP_TIMEDIV && what != MIDIPROP_TEMPO) ||
        (how != MIDIPROP_GET && how != MIDIPROP_SET))
        return MIDIERR_INVALPARAM;
    uint32_t& field = what == MIDIPROP_TIMEDIV ? stream->division : stream->tempo;
    if (how == MIDIPROP_GET) {
        *value = field;
        return MIDI_OK;
    }
    const bool usable =
        what == MIDIPROP_TIMEDIV ? DivisionUsable(*value) : (*value != 0 && *value <= 0xFFFFFF);
    if (!usable) return MIDIERR_INVALPARAM;
    field = *value;
    service.changed.notify_all();
    return MIDI_OK;
}

uint32_t PrepareMidiHeader(HMIDISTRM stream, MidiHeader* header) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
    // A null data pointer is allowed only with a zero buffer length.
    if (header == nullptr || (header->data == nullptr && header->bufferLength != 0))
        return MIDIERR_INVALPARAM;
    header->flags |= MHDR_PREPARED;
    return MIDI_OK;
}

uint32_t UnprepareMidiHeader(HMIDISTRM stream, MidiHeader* header) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
    if (header == nullptr) return MIDIERR_INVALPARAM;
    if (header->flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    header->flags &= ~MHDR_PREPARED;
    return MIDI_OK;
}

uint32_t QueueMidiStreamBuffer(HMIDISTRM stream, MidiHeader* header) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
    // A whole number of events is required, so Pump never reads past bytesRecorded.
    if (header == nullptr || header->bytesRecorded > header->bufferLength ||
        header->bytesRecorded % STREAM_EVENT_BYTES != 0 ||
        (header->data == nullptr && header->bytesRecorded != 0))
        return MIDIERR_INVALPARAM;
    if (!(header->flags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    if (header->flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    // Clearing DONE lets a header that was handed back be queued again.
    header->flags = (header->flags & ~MHDR_DONE) | MHDR_INQUEUE;
    stream->queue.push_back(header);
    if (service.recording) {
        MidiStreamRecord r{MidiStreamRecord::Queued, ClockMicros(), 0, {}, header->user};
        for (uint32_t at = 0; at < header->bytesRecorded; at += 4)
            r.events.push_back(ReadWord(header->data + at));
        service.records.push_back(std::move(r));
    }
    service.changed.notify_all();
    return MIDI_OK;
}

uint32_t RestartMidiStream(HMIDISTRM stream) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
    // A stream that is already running keeps its runStart, so its time does not jump.
    if (!stream->running) {
        stream->running = true;
        stream->runStart = ClockMicros();
    }
    service.changed.notify_all();
    return MIDI_OK;
}

uint32_t PauseMidiStream(HMIDISTRM stream) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
    if (stream->running) {
        // Freezes stream time where it is; the queue and read position are kept for the next
        // restart.
        stream->baseMicros = StreamNow(*stream, ClockMicros());
        stream->running = false;
        MidiSynthNotesOff();
    }
    service.changed.notify_all();
    return MIDI_OK;
}

uint32_t StopMidiStream(HMIDISTRM stream) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
    StopStream(service, *stream);
    return MIDI_OK;
}

uint32_t ResetMidiOutput(HMIDISTRM stream) {
    return StopMidiStream(stream);
}

uint32_t SendMidiShortMessage(HMIDISTRM stream, uint32_t message) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    if (!service.Valid(stream)) return MIDIERR_INVALHANDLE;
    // Goes straight to the synth, bypassing the queue, even while the stream is paused.
    SendMidiSynthMessage(message);
    service.Record({MidiStreamRecord::Sent, ClockMicros(), message, {}, 0});
    return MIDI_OK;
}

void RecordMidiStreamsForTests(bool on) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    service.recording = on;
    // Clears the records whether recording is being turned on or off.
    service.records.clear();
}

std::vector<MidiStreamRecord> TakeMidiStreamRecords() {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    std::vector<MidiStreamRecord> out;
    out.swap(service.records);
    return out;
}

void WithholdMidiCallbacksForTests(bool on) {
    MidiService& service = Service();
    std::lock_guard<std::mutex> hold(service.lock);
    service.withhold = on;
    // Wakes the thread so it recomputes its wait, since withheld buffers stop counting as due.
    service.changed.notify_all();
}

}  // namespace plat
