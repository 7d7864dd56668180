/*
 * Plays a standard MIDI file through a MIDI stream, turning its tracks into stream events and
 * feeding them into a fixed ring of buffers. PlayMidiFile reads the chunks, fills and queues every
 * buffer, and restarts the stream. Each returned buffer reaches MidiStreamProc, which refills and
 * requeues it with FillMidiBuffer, or ends the song if the buffer was marked last. FillMidiBuffer
 * merges the tracks by absolute time. All state lives in midiPlayer under midiPlayerLock; the lock
 * is let go while closing a stream or waiting for buffers, since a callback may want it.
 */
#include "audio/midi_player.h"

#include <atomic>
#include <cstring>

#include "audio/sound_player.h"

MidiPlayer midiPlayer;
std::mutex midiPlayerLock;

namespace {

// These serve both as the first defaults of an opened player and as what GetMidiDefaults reports
// while the player is closed.
constexpr MidiSettings DEFAULT_SETTINGS = {0, 1, 2, 4096, 4096, -1};
constexpr uint32_t META_EVENT = 0xFF;
constexpr uint8_t META_TEMPO = 0x51;
constexpr uint8_t CONTROL_CHANGE = 0xB0;
constexpr uint8_t CHANNEL_VOLUME = 7;
// A variable-length quantity has at most four bytes.
constexpr int MAX_VAR_LENGTH_BYTES = 4;

// Set while a callback runs. A callback that arrives meanwhile leaves the player alone, so refills
// never nest.
std::atomic<bool> midiCallbackBusy{false};

bool IsEmpty(const MidiEvent& e) {
    return plat::StreamEventType(e.event) == plat::MEVT_NOP;
}

MidiEvent EmptyEvent() {
    return MidiEvent{0, 0, plat::MakeStreamEventWord(plat::MEVT_NOP, 0), 0};
}

// A buffer must hold at least one stream event. Both buffer sizes are capped by
// MAX_MIDI_BUFFER_BYTES, and the ring size by MAX_MIDI_BUFFERS.
bool SettingsUsable(const MidiSettings& s) {
    return s.buffers >= 1 && s.buffers <= MAX_MIDI_BUFFERS &&
           s.bufferBytes >= int32_t{plat::STREAM_EVENT_BYTES} && s.bufferBytes <= MAX_MIDI_BUFFER_BYTES &&
           s.trackBufferBytes >= 1 && s.trackBufferBytes <= MAX_MIDI_BUFFER_BYTES;
}

void Post(uint32_t msg) {
    // Error notices carry -1 in wParam; every other notice carries 0.
    const plat::WPARAM w = msg == MSG_MUSIC_ERROR ? static_cast<plat::WPARAM>(-1) : 0;
    plat::PostMessage(midiPlayer.noticeWindow, msg, w, 0);
}

// Reads n bytes, most significant first: the bytes 0x07 0xA1 0x20 give 500000.
uint32_t BigEndian(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

// A short read counts as a failure.
bool ReadExactly(void* dest, uint32_t n) {
    return plat::_lread(midiPlayer.file, dest, n) == n;
}

}  // namespace

// Track reading --------------------------------------------------------------------------------

void ResetTrack(MidiTrack* t) {
    // Rewinds reading to the track's start but keeps its length, file offset and buffer. This lets
    // EndPass replay a track from the file; the next read refills from bytesRead 0.
    t->readState = TRACK_RESET;
    t->time = 0;
    t->bytesRead = 0;
    t->validBytes = 0;
    t->readPosition = 0;
    t->runningStatus = 0;
    t->pending = EmptyEvent();
}

int RefillTrackBuffer(MidiTrack* t) {
    // Reads the next block of at most bufferSize bytes. The state becomes TRACK_LAST when this
    // block reaches the track's end. For example, length 10000 with bufferSize 4096 gives blocks
    // of 4096, 4096 and 1808, and only the last of these is TRACK_LAST.
    if (t->readState == TRACK_LAST || t->readState == TRACK_CONSUMED) return -1;
    const uint32_t remaining = t->length - t->bytesRead;
    uint32_t block = remaining;
    if (remaining > t->bufferSize) {
        block = t->bufferSize;
        t->readState = TRACK_MORE;
    } else {
        t->readState = TRACK_LAST;
    }
    // All tracks share one file, so every refill first seeks to this track's own position.
    if (plat::_llseek(midiPlayer.file, static_cast<int32_t>(t->fileOffset + t->bytesRead),
                      plat::FILE_BEGIN) == plat::HFILE_ERROR)
        return -1;
    if (!ReadExactly(t->buffer, block)) return -1;
    t->bytesRead += block;
    t->validBytes = block;
    t->readPosition = 0;
    return 0;
}

namespace {

// A track counts as consumed only once its last block has been read through. Before that, an
// exhausted buffer just leads to a refill.
void MarkConsumedAtEnd(MidiTrack* t) {
    if (t->readState == TRACK_LAST && t->readPosition >= t->validBytes) t->readState = TRACK_CONSUMED;
}

}  // namespace

// Reads one byte at a time and refills across block boundaries. A failure part-way leaves the
// bytes read so far in dest.
int ReadTrackBytes(MidiTrack* t, uint8_t* dest, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        if (t->readState == TRACK_CONSUMED) return -1;
        if (t->readPosition >= t->validBytes) {
            if (RefillTrackBuffer(t) != 0) return -1;
            MarkConsumedAtEnd(t);  // an empty last block
            if (t->readState == TRACK_CONSUMED) return -1;
        }
        dest[i] = t->buffer[t->readPosition++];
        MarkConsumedAtEnd(t);
    }
    return 0;
}

int SkipTrackBytes(MidiTrack* t, uint32_t n) {
    if (t->readState == TRACK_CONSUMED) return 0;
    // A skip inside the buffer just moves the position. On the last block, a skip past its end
    // stops at the end and consumes the track.
    const uint32_t inBuffer = t->validBytes - t->readPosition;
    if (n <= inBuffer || t->readState == TRACK_LAST) {
        t->readPosition += n <= inBuffer ? n : inBuffer;
        MarkConsumedAtEnd(t);
        return 0;
    }
    // Past the buffer: the rest is skipped in the file, never past the track's end.
    const uint32_t inFile = t->length - t->bytesRead;
    const uint32_t rest = n - inBuffer;
    t->bytesRead += rest < inFile ? rest : inFile;
    // Clearing validBytes makes the next read refill from the new bytesRead.
    t->validBytes = 0;
    t->readPosition = 0;
    t->readState = t->bytesRead == t->length ? TRACK_CONSUMED : TRACK_MORE;
    return 0;
}

// Each byte gives seven bits, most significant first, and every byte but the last has its high bit
// set: 0x81 0x00 gives 128. A fifth byte that would still be needed makes the read fail.
int ReadVarLength(MidiTrack* t, uint32_t* value) {
    uint32_t v = 0;
    for (int i = 0; i < MAX_VAR_LENGTH_BYTES; ++i) {
        uint8_t b;
        if (ReadTrackBytes(t, &b, 1) != 0) return -1;
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = v;
            return 0;
        }
    }
    return -1;
}

int ReadMidiEvent(MidiTrack* t, MidiEvent* e) {
    *e = MidiEvent{};
    if (ReadVarLength(t, &e->delta) != 0) return -1;
    uint8_t b;
    if (ReadTrackBytes(t, &b, 1) != 0) return -1;
    // Statuses below 0xF0 are channel messages. A new status becomes the running status for later
    // events that omit it.
    if (b < 0xF0) {
        uint8_t data[2] = {0, 0};
        if (b & 0x80) {
            t->runningStatus = b;
            if (ReadTrackBytes(t, &data[0], 1) != 0) return -1;
        } else {
            // A data byte with no status before it is not music.
            if (t->runningStatus == 0) return -1;
            data[0] = b;
        }
        const uint8_t status = t->runningStatus;
        const uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other
        // channel message carries two.
        if (kind != 0xC0 && kind != 0xD0 && ReadTrackBytes(t, &data[1], 1) != 0) return -1;
        // The channel volume is remembered unscaled and sent scaled by the master volume: 80 at
        // master 50 sends 40.
        if (kind == CONTROL_CHANGE && data[0] == CHANNEL_VOLUME) {
            midiPlayer.channelVolumes[status & 0x0F] = data[1];
            data[1] = static_cast<uint8_t>(midiPlayer.masterVolume * data[1] / 100);
        }
        // The short message packs the status into the low byte, then the first and the second data
        // byte above it.
        e->event = plat::MakeStreamEventWord(plat::MEVT_SHORTMSG,
                                             uint32_t{data[1]} << 16 | uint32_t{data[0]} << 8 | status);
        return 0;
    }
    uint32_t length = 0;
    if (b == META_EVENT) {
        uint8_t type;
        if (ReadTrackBytes(t, &type, 1) != 0 || ReadVarLength(t, &length) != 0) return -1;
        // Only a three-byte tempo becomes an event. Its value is microseconds per quarter note.
        if (type == META_TEMPO && length == 3) {
            uint8_t tempo[3];
            if (ReadTrackBytes(t, tempo, 3) != 0) return -1;
            e->event = plat::MakeStreamEventWord(plat::MEVT_TEMPO, BigEndian(tempo, 3));
            return 0;
        }
    } else if (ReadVarLength(t, &length) != 0) {
        return -1;
    }
    // Other meta events, tempos of another length, system exclusive and the rest: only their
    // delta time counts.
    if (SkipTrackBytes(t, length) != 0) return -1;
    e->event = plat::MakeStreamEventWord(plat::MEVT_NOP, 0);
    return 0;
}

// Buffers ----------------------------------------------------------------------------------

uint32_t GetStreamEventSize(const MidiEvent*) {
    // Every event is counted at the same fixed size, whatever its kind.
    return plat::STREAM_EVENT_BYTES;
}

int AppendStreamEvent(plat::MidiHeader* h, const MidiEvent* e) {
    const uint32_t size = GetStreamEventSize(e);
    // The sum is done in 64 bits so that it cannot wrap past the check. A full buffer returns -1
    // and nothing is written.
    if (uint64_t{h->bytesRecorded} + size > h->bufferLength) return -1;
    const uint32_t words[3] = {e->delta, e->streamId, e->event};
    uint8_t* p = h->data + h->bytesRecorded;
    // Delta, stream id and event word go out in that order, each as four bytes, least significant
    // byte first.
    for (uint32_t w : words) {
        for (int i = 0; i < 4; ++i)
            *p++ = static_cast<uint8_t>(w >> (8 * i));
    }
    h->bytesRecorded += size;
    return 0;
}

namespace {

// The end of a pass: start again, or mark this buffer as the song's last. A pass that wrote no
// event, or whose events all fall at its start, would come round again at once for ever: the
// song ends instead.
void EndPass(plat::MidiHeader* h) {
    MidiPlayer& p = midiPlayer;
    // passes counts finished passes. With loops 2, the first pass restarts the tracks and the
    // second ends the song.
    p.passes += 1;
    const bool spins = !p.passWroteEvent || p.lastTime == 0;
    p.passWroteEvent = false;
    if (!spins &&
        ((p.active.flags & MIDI_LOOP_FOREVER) || p.passes < static_cast<uint32_t>(p.active.loops))) {
        // lastTime restarts at 0 because the reset tracks count their time from 0 again.
        p.lastTime = 0;
        for (uint32_t i = 0; i < p.trackCount; ++i)
            ResetTrack(&p.tracks[i]);
        return;
    }
    // user 1 marks this buffer as the song's last, and the callback ends the song when the stream
    // hands it back.
    h->user = 1;
}

}  // namespace

int FillMidiBuffer(plat::MidiHeader* h) {
    MidiPlayer& p = midiPlayer;
    // The buffer is cleared and unmarked for reuse. An event that did not fit in the previous fill
    // goes in first.
    h->bytesRecorded = 0;
    h->user = 0;
    std::memset(h->data, 0, h->bufferLength);
    if (!IsEmpty(p.carried)) {
        AppendStreamEvent(h, &p.carried);
        p.carried = EmptyEvent();
    }
    for (;;) {
        MidiTrack* winner = nullptr;
        // Each track holds one pending event at its absolute time, and the earliest one wins. On a
        // tie the lower-numbered track wins, since only a strictly earlier time displaces the
        // current winner.
        for (uint32_t i = 0; i < p.trackCount; ++i) {
            MidiTrack* t = &p.tracks[i];
            if (IsEmpty(t->pending)) {
                if (t->readState == TRACK_CONSUMED) continue;
                if (t->length == 0) {  // an empty track has ended before it starts
                    t->readState = TRACK_CONSUMED;
                    continue;
                }
                if (ReadMidiEvent(t, &t->pending) != 0) return -1;
                t->time += t->pending.delta;
            }
            if (winner == nullptr || t->time < winner->time) winner = t;
        }
        // No track has anything left, so the pass is over.
        if (winner == nullptr) {
            EndPass(h);
            return 0;
        }
        // Its slot now counts as empty, so the next round reads that track's following event, with
        // its delta added on top.
        if (IsEmpty(winner->pending)) continue;  // a meta or system exclusive event
        MidiEvent e = winner->pending;
        // Deltas are rewritten against the last event written from any track: tracks at times 100
        // and 130 give deltas 100 and 30.
        e.delta = winner->time - p.lastTime;
        p.lastTime = winner->time;
        winner->pending = EmptyEvent();
        p.passWroteEvent = true;
        // The event that did not fit is kept in carried for the next fill. This buffer goes out
        // with what it already holds.
        if (AppendStreamEvent(h, &e) != 0) {
            p.carried = e;
            return 0;
        }
    }
}

namespace {

// Frees what the song holds. With unprepare, the stream must have handed every buffer back;
// without, it must be closed already.
int FreeSongBlocks(bool unprepare) {
    MidiPlayer& p = midiPlayer;
    int result = 0;
    if (p.headers != nullptr) {
        for (int32_t i = 0; i < p.active.buffers; ++i) {
            plat::MidiHeader* h = &p.headers[i];
            // Only prepared headers are unprepared.
            if (unprepare && (h->flags & plat::MHDR_PREPARED) &&
                plat::UnprepareMidiHeader(p.stream, h) != plat::MIDI_OK)
                result = -1;
            GlobalFreeBlock(h->data);
        }
        GlobalFreeBlock(p.headers);
        p.headers = nullptr;
    }
    if (p.tracks != nullptr) {
        for (uint32_t i = 0; i < p.trackCount; ++i)
            GlobalFreeBlock(p.tracks[i].buffer);
        GlobalFreeBlock(p.tracks);
        p.tracks = nullptr;
    }
    // file is set back to HFILE_ERROR so that a second call finds nothing to close.
    if (p.file != plat::HFILE_ERROR) {
        if (plat::_lclose(p.file) != 0) result = -1;
        p.file = plat::HFILE_ERROR;
    }
    return result;
}

// Closes the stream (which drops the callbacks it has not made yet) and opens a fresh one.
// The lock is let go meanwhile: a callback in progress may be waiting for it.
int ReopenStream(std::unique_lock<std::mutex>& hold) {
    // The field is cleared before the lock is let go, so PlayMidiFile, which refuses a null
    // stream, cannot start a song on the stream being closed.
    plat::HMIDISTRM old = midiPlayer.stream;
    midiPlayer.stream = nullptr;
    hold.unlock();
    int result = plat::CloseMidiStream(old) == plat::MIDI_OK ? 0 : -1;
    plat::HMIDISTRM fresh = nullptr;
    if (plat::OpenMidiStream(&fresh, plat::MIDI_MAPPER, MidiStreamProc, 0) != plat::MIDI_OK) result = -1;
    hold.lock();
    midiPlayer.stream = fresh;
    return result;
}

// Ends the song from the stream's callback: stops the stream, frees the song and opens a fresh
// stream. Closing the stream from its own callback is allowed: nothing waits.
void EndSongFromCallback(std::unique_lock<std::mutex>& hold, bool failed) {
    MidiPlayer& p = midiPlayer;
    // Each step runs even when an earlier one failed; ok only records whether all of them
    // succeeded.
    bool ok = plat::StopMidiStream(p.stream) == plat::MIDI_OK;
    ok = plat::ResetMidiOutput(p.stream) == plat::MIDI_OK && ok;
    ok = FreeSongBlocks(true) == 0 && ok;
    p.playing = false;
    ok = ReopenStream(hold) == 0 && ok;
    if (failed || !ok) Post(MSG_MUSIC_ERROR);
    // The end notice follows any error notice.
    if (p.active.flags & MIDI_NOTIFY_END) Post(MSG_MUSIC_DONE);
}

}  // namespace

int FreeMidiBuffers() {
    return FreeSongBlocks(true);
}

// The callback -----------------------------------------------------------------------------

void MidiStreamProc(plat::HMIDISTRM, uint32_t msg, uintptr_t, uintptr_t param1, uintptr_t) {
    // The flag is cleared only after the lock has been released, and the event is signalled after
    // that.
    if (midiCallbackBusy.exchange(true)) return;
    {
        std::unique_lock<std::mutex> hold(midiPlayerLock);
        MidiPlayer& p = midiPlayer;
        // Only the buffer the stream owes next; anything else is left from an earlier song.
        if (msg == plat::MOM_DONE && p.playing && p.headers != nullptr &&
            param1 == reinterpret_cast<uintptr_t>(&p.headers[p.nextBuffer])) {
            plat::MidiHeader* h = &p.headers[p.nextBuffer];
            // This buffer was the song's last and has now played, so the song ends.
            if (h->user == 1) {
                EndSongFromCallback(hold, false);
            } else {
                // MSG_MUSIC_DONE goes out for each returned buffer that is refilled, not only at
                // the song's end.
                Post(MSG_MUSIC_DONE);
                if (FillMidiBuffer(h) != 0 || plat::QueueMidiStreamBuffer(p.stream, h) != plat::MIDI_OK) {
                    // A damaged song ends here: left alone, the stream would run dry and the
                    // next stop would wait in vain for buffers that never come back.
                    EndSongFromCallback(hold, true);
                } else {
                    // Buffers are expected back in the order they were queued: 0, 1, up to buffers
                    // - 1, then 0 again.
                    p.nextBuffer = (p.nextBuffer + 1) % static_cast<uint32_t>(p.active.buffers);
                }
            }
        }
    }
    midiCallbackBusy = false;
    // Signalled after every callback that got past the busy flag, even one that did nothing.
    // StopMidiFile waits on this.
    plat::SetEvent(midiPlayer.buffersInUse);
}

// The public operations ---------------------------------------------------------------------

int OpenMidiPlayer(plat::HWND window) {
    // Opening twice fails. A fresh player starts with file at HFILE_ERROR, so FreeSongBlocks knows
    // no file is open.
    std::unique_lock<std::mutex> hold(midiPlayerLock);
    if (midiPlayer.open) return -1;
    midiPlayer = MidiPlayer{};
    midiPlayer.file = plat::HFILE_ERROR;
    midiPlayer.noticeWindow = window;
    midiPlayer.defaults = DEFAULT_SETTINGS;
    midiPlayer.active = DEFAULT_SETTINGS;
    midiPlayer.masterVolume = 100;
    // As at the start of a song, so that a master volume set before any song scales 100.
    std::memset(midiPlayer.channelVolumes, 100, sizeof midiPlayer.channelVolumes);
    midiPlayer.carried = EmptyEvent();
    if (plat::OpenMidiStream(&midiPlayer.stream, plat::MIDI_MAPPER, MidiStreamProc, 0) != plat::MIDI_OK)
        return -1;
    midiPlayer.buffersInUse = plat::CreateEvent(false, "Buffers in use");
    // Without the event, the stream is closed again and the player stays closed. The lock is let
    // go first, as in ReopenStream.
    if (midiPlayer.buffersInUse == nullptr) {
        plat::HMIDISTRM s = midiPlayer.stream;
        midiPlayer.stream = nullptr;
        hold.unlock();
        plat::CloseMidiStream(s);
        return -1;
    }
    midiPlayer.open = true;
    return 0;
}

int CloseMidiPlayer() {
    // StopMidiFile takes the lock itself, so it runs before this function takes it.
    if (!midiPlayer.open) return -1;
    int result = StopMidiFile();
    std::unique_lock<std::mutex> hold(midiPlayerLock);
    plat::HMIDISTRM s = midiPlayer.stream;
    midiPlayer.stream = nullptr;
    midiPlayer.open = false;
    hold.unlock();
    // After the close no callback runs, so the event can go.
    if (s != nullptr && plat::CloseMidiStream(s) != plat::MIDI_OK) result = -1;
    hold.lock();
    plat::CloseEvent(midiPlayer.buffersInUse);
    midiPlayer.buffersInUse = nullptr;
    return result;
}

namespace {

// Reads the header chunk and every track chunk; each track is checked before its buffer is
// given, and a chunk must lie within the file.
int ReadSongChunks() {
    MidiPlayer& p = midiPlayer;
    uint8_t head[8];
    uint8_t fields[6];
    // The header chunk must be "MThd" with a length of exactly 6: format, track count and
    // division, each 16 bits and big-endian.
    if (!ReadExactly(head, 8) || std::memcmp(head, "MThd", 4) != 0 || BigEndian(head + 4, 4) != 6) return -1;
    if (!ReadExactly(fields, 6)) return -1;
    p.format = static_cast<uint16_t>(BigEndian(fields, 2));
    const uint16_t tracks = static_cast<uint16_t>(BigEndian(fields + 2, 2));
    p.division = static_cast<uint16_t>(BigEndian(fields + 4, 2));
    if (tracks > MAX_MIDI_TRACKS) return -1;
    // At least one track's worth is allocated, so a file with no tracks still gets a block.
    p.tracks = static_cast<MidiTrack*>(GlobalAllocZeroed(sizeof(MidiTrack) * (tracks > 0 ? tracks : 1)));
    if (p.tracks == nullptr) return -1;
    for (uint16_t i = 0; i < tracks; ++i) {
        if (!ReadExactly(head, 8) || std::memcmp(head, "MTrk", 4) != 0) return -1;
        const int32_t at = plat::_llseek(p.file, 0, plat::FILE_CURRENT);
        const uint32_t length = BigEndian(head + 4, 4);
        // The track must end within the file. The check is written as a subtraction, so the sum of
        // at and length is never formed.
        if (at < 0 || length > p.fileLength - at) return -1;
        MidiTrack* t = &p.tracks[i];
        ResetTrack(t);
        t->length = length;
        t->fileOffset = static_cast<uint32_t>(at);
        t->bufferSize = static_cast<uint32_t>(p.active.trackBufferBytes);
        t->buffer = static_cast<uint8_t*>(GlobalAllocZeroed(t->bufferSize));
        if (t->buffer == nullptr) return -1;
        // trackCount grows only once a track's buffer exists. After a failure part-way,
        // FreeSongBlocks frees exactly the buffers that were made.
        p.trackCount = static_cast<uint16_t>(i + 1);
        // Jumps over the track's data to the next chunk header. The data itself is read later
        // through RefillTrackBuffer.
        if (plat::_llseek(p.file, static_cast<int32_t>(length), plat::FILE_CURRENT) == plat::HFILE_ERROR)
            return -1;
    }
    return 0;
}

}  // namespace

int PlayMidiFile(const char* path, const MidiSettings* settings) {
    std::unique_lock<std::mutex> hold(midiPlayerLock);
    MidiPlayer& p = midiPlayer;
    if (!p.open || p.playing || p.stream == nullptr || path == nullptr) return -1;
    // Null settings mean the player's defaults, which are copied into active for this song.
    const MidiSettings& chosen = settings != nullptr ? *settings : p.defaults;
    if (!SettingsUsable(chosen)) return -1;
    p.carried = EmptyEvent();
    p.passes = 0;
    p.lastTime = 0;
    p.passWroteEvent = false;
    // Channel volumes restart at 100, so SetMidiMasterVolume scales this song's volumes and not
    // the previous song's.
    std::memset(p.channelVolumes, 100, sizeof p.channelVolumes);
    p.active = chosen;
    p.trackCount = 0;
    p.file = plat::_lopen(path, plat::OF_READ);
    if (p.file == plat::HFILE_ERROR) return -1;
    // fileLength bounds the track chunks in ReadSongChunks.
    p.fileLength = plat::_llseek(p.file, 0, plat::FILE_END);
    bool ok = p.fileLength >= 0 && plat::_llseek(p.file, 0, plat::FILE_BEGIN) == 0 && ReadSongChunks() == 0;
    if (ok) {
        p.headers =
            static_cast<plat::MidiHeader*>(GlobalAllocZeroed(sizeof(plat::MidiHeader) * p.active.buffers));
        // The stream's time division is taken from the file header.
        uint32_t division = p.division;
        ok = p.headers != nullptr &&
             plat::MidiStreamProperty(p.stream, &division, plat::MIDIPROP_SET | plat::MIDIPROP_TIMEDIV) ==
                 plat::MIDI_OK;
    }
    bool queued = false;
    if (ok) {
        // playing is set before any buffer is queued, so callbacks for those buffers are accepted
        // once they get the lock.
        p.playing = true;
        for (int32_t i = 0; ok && i < p.active.buffers; ++i) {
            plat::MidiHeader* h = &p.headers[i];
            h->bufferLength = static_cast<uint32_t>(p.active.bufferBytes);
            h->data = static_cast<uint8_t*>(GlobalAllocZeroed(h->bufferLength));
            ok = h->data != nullptr && FillMidiBuffer(h) == 0 &&
                 plat::PrepareMidiHeader(p.stream, h) == plat::MIDI_OK &&
                 plat::QueueMidiStreamBuffer(p.stream, h) == plat::MIDI_OK;
            // queued records whether the stream took any buffer. If it did, undoing needs a reset
            // and a fresh stream.
            queued = queued || (h->flags & plat::MHDR_INQUEUE);
        }
        // The callback expects buffer 0 back first.
        p.nextBuffer = 0;
        ok = ok && plat::RestartMidiStream(p.stream) == plat::MIDI_OK;
    }
    if (ok) return 0;
    // Undo everything: a fresh stream leaves nothing of this song behind.
    p.playing = false;
    if (queued) {
        plat::ResetMidiOutput(p.stream);
        FreeSongBlocks(true);
        ReopenStream(hold);
    } else {
        FreeSongBlocks(true);
    }
    return -1;
}

int StopMidiFile() {
    std::unique_lock<std::mutex> hold(midiPlayerLock);
    MidiPlayer& p = midiPlayer;
    // Stopping when nothing plays succeeds and posts nothing.
    if (!p.playing) return 0;
    p.playing = false;
    // A signal left from normal play says nothing about this stop.
    plat::WaitForSingleObject(p.buffersInUse, 0);
    bool ok = plat::StopMidiStream(p.stream) == plat::MIDI_OK;
    ok = ok && plat::ResetMidiOutput(p.stream) == plat::MIDI_OK;
    hold.unlock();
    // The wait is made without the lock, so the callback that returns the buffers can take it.
    // MIDI_STOP_WAIT_MS bounds the wait.
    ok = ok && plat::WaitForSingleObject(p.buffersInUse, MIDI_STOP_WAIT_MS) == plat::WAIT_OBJECT_0;
    hold.lock();
    if (ok) {
        ok = FreeMidiBuffers() == 0;
        ok = ReopenStream(hold) == 0 && ok;
    } else {
        // The stream may still hold the buffers: close it first, then free them all the same,
        // so that the player is idle and whole again.
        ReopenStream(hold);
        FreeSongBlocks(false);
    }
    // The end notice is posted only after a clean stop.
    if (ok && (p.active.flags & MIDI_NOTIFY_END)) Post(MSG_MUSIC_DONE);
    return ok ? 0 : -1;
}

int PauseMidi() {
    std::lock_guard<std::mutex> hold(midiPlayerLock);
    // A closed player fails without touching the stream.
    return midiPlayer.open && plat::PauseMidiStream(midiPlayer.stream) == plat::MIDI_OK ? 0 : -1;
}

int RestartMidi() {
    std::lock_guard<std::mutex> hold(midiPlayerLock);
    return midiPlayer.open && plat::RestartMidiStream(midiPlayer.stream) == plat::MIDI_OK ? 0 : -1;
}

int SetMidiDefaults(const MidiSettings* settings) {
    // Settings are checked before the lock is taken; unusable ones leave the defaults as they
    // were.
    if (settings == nullptr || !SettingsUsable(*settings)) return -1;
    std::lock_guard<std::mutex> hold(midiPlayerLock);
    midiPlayer.defaults = *settings;
    return 0;
}

int GetMidiDefaults(MidiSettings* settings) {
    if (settings == nullptr) return -1;
    std::lock_guard<std::mutex> hold(midiPlayerLock);
    *settings = midiPlayer.open ? midiPlayer.defaults : DEFAULT_SETTINGS;
    return 0;
}

int SetMidiMasterVolume(uint8_t volume) {
    std::lock_guard<std::mutex> hold(midiPlayerLock);
    MidiPlayer& p = midiPlayer;
    // The volume is clamped to 100 and kept even while the player is closed, so later volume
    // events of the next song use it.
    p.masterVolume = volume > 100 ? 100 : volume;
    if (!p.open) return -1;
    for (int n = 0; n < MIDI_CHANNELS; ++n) {
        // Each channel's last volume is sent again, scaled, on that channel's volume controller:
        // 80 at master 50 sends 40.
        const uint32_t value = uint32_t{p.channelVolumes[n]} * p.masterVolume / 100;
        const uint32_t message = value << 16 | uint32_t{CHANNEL_VOLUME} << 8 | (CONTROL_CHANGE + n);
        // The first failing channel stops the loop; the channels before it keep their new volume.
        if (plat::SendMidiShortMessage(p.stream, message) != plat::MIDI_OK) return -1;
    }
    return 0;
}

uint8_t GetMidiMasterVolume() {
    std::lock_guard<std::mutex> hold(midiPlayerLock);
    return midiPlayer.masterVolume;
}
