/*
 * Streams wave files through a sound device: each sound gets a record holding its reader, a
 * looping buffer cut into equal pieces and a periodic multimedia timer, and is listed in
 * soundPlayer.playing. OpenDirectSound must succeed before the other calls do anything, and
 * soundPlayerLock keeps the window thread's calls apart from the timer callbacks. Each tick runs
 * StreamTick, which refills the piece the play cursor has left, counts a pass when the cursor
 * enters the piece holding the data's end, and, after the last pass, silences the next piece and
 * stops the sound once the cursor reaches it. A shared counter caps how many timers may run.
 */
#include "audio/sound_player.h"
#include "platform/window/window.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/sound/multimedia_timer.h"

SoundPlayer soundPlayer;
std::mutex soundPlayerLock;

namespace {

constexpr uint32_t TIMER_RESOLUTION_MS = 10;
constexpr SoundStreamParams DEFAULT_PARAMS = {0, 1, 2, 8192, 4};

// Counts timers started through SetLimitedTimer that KillLimitedTimer has not yet counted off.
std::atomic<int32_t> timersInUse{0};

void PostError() {
    plat::PostMessage(soundPlayer.noticeWindow, MSG_SOUND_ERROR, static_cast<plat::WPARAM>(-1), 0);
}

// Unsigned 8-bit samples rest at 0x80; wider samples are signed and rest at 0.
uint8_t SilenceOf(const SoundStream* s) {
    return s->reader.format.bitsPerSample == 8 ? 0x80 : 0x00;
}

// Zero pieces would fault the modulo that advances nextPiece, and a zero piece size or divisor the
// divisions by them; zero plays is refused as well.
bool ParamsUsable(const SoundStreamParams& p) {
    return p.plays != 0 && p.pieces != 0 && p.pieceSize != 0 && p.divisor != 0;
}

// done counts finished passes: with plays 2, done 1 gives true and done 2 gives false unless
// SOUND_LOOP_FOREVER is set.
bool PlaysMore(const SoundStream* s, uint32_t done) {
    return (s->params.flags & SOUND_LOOP_FOREVER) || done < s->params.plays;
}

int MatchStreamName(void* data, const void* key) {
    return std::strcmp(static_cast<SoundStream*>(data)->path, static_cast<const char*>(key)) == 0 ? 1 : 0;
}

void StopListedStream(void* data, void*) {
    StopSoundStream(static_cast<SoundStream*>(data));
}

void SetListedStreamVolume(void* data, void* volume) {
    plat::SetSoundBufferVolume(static_cast<SoundStream*>(data)->buffer, *static_cast<int32_t*>(volume));
}

// First match by exact, case-sensitive path; every caller already holds soundPlayerLock.
SoundStream* FindStream(const char* path) {
    return static_cast<SoundStream*>(FindInList(&soundPlayer.playing, MatchStreamName, path));
}

// The buffer of the first sound with that path, or with null the primary buffer; null when the
// player is closed or no sound has the path.
plat::SoundBuffer* BufferOf(const char* path) {
    if (!soundPlayer.open) return nullptr;
    if (path == nullptr) return soundPlayer.primary;
    SoundStream* s = FindStream(path);
    return s != nullptr ? s->buffer : nullptr;
}

// Writes silence into one whole piece.
int SilencePiece(SoundStream* s, uint32_t piece) {
    void* p = nullptr;
    uint32_t n = 0;
    const uint32_t size = s->params.pieceSize;
    if (plat::LockSoundBuffer(s->buffer, piece * size, size, &p, &n, nullptr, nullptr) != plat::SOUND_OK)
        return -1;
    std::memset(p, SilenceOf(s), n);
    return plat::UnlockSoundBuffer(s->buffer, p, n, nullptr, 0) == plat::SOUND_OK ? 0 : -1;
}

// Refills the next piece from the file; at the end of the data the rest of the piece gets the
// beginning again (more plays to come) or silence.
int RefillPiece(SoundStream* s) {
    void* p = nullptr;
    uint32_t n = 0;
    const uint32_t size = s->params.pieceSize;
    if (plat::LockSoundBuffer(s->buffer, s->nextPiece * size, size, &p, &n, nullptr, nullptr) !=
        plat::SOUND_OK)
        return -1;
    auto* dest = static_cast<uint8_t*>(p);
    uint32_t got = size;
    bool end = false;
    // got goes in as the piece size and comes back as the bytes read; end reports that the data
    // ran out.
    if (ReadWaveData(&s->reader, dest, &got, &end) != 0) {
        plat::UnlockSoundBuffer(s->buffer, p, 0, nullptr, 0);
        return -1;
    }
    if (end) {
        // playsDone + 1 counts the pass ending in this piece: with plays 2 and playsDone 0 the
        // rest of the piece takes the next pass's start, with plays 1 it takes silence.
        if (got < size && PlaysMore(s, s->playsDone + 1)) {
            uint32_t more = size - got;
            bool again = false;
            if (ReadWaveData(&s->reader, dest + got, &more, &again) != 0) {
                plat::UnlockSoundBuffer(s->buffer, p, 0, nullptr, 0);
                return -1;
            }
            got += more;
        }
        std::memset(dest + got, SilenceOf(s), size - got);
        // nextPiece stays on this piece so that DATA_DONE can wait for the cursor to enter it.
        s->state = STREAM_DATA_DONE;
    } else {
        s->nextPiece = (s->nextPiece + 1) % s->params.pieces;
    }
    return plat::UnlockSoundBuffer(s->buffer, p, size, nullptr, 0) == plat::SOUND_OK ? 0 : -1;
}

// One tick of one sound: -1 on a failure, 1 when the sound has played out, else 0.
int StreamTick(SoundStream* s) {
    uint32_t play = 0;
    if (plat::GetSoundBufferPosition(s->buffer, &play, nullptr) != plat::SOUND_OK) return -1;
    // With pieceSize 8192, a cursor at byte 10000 is in piece 1.
    const uint32_t cursorPiece = play / s->params.pieceSize;
    switch (s->state) {
        case STREAM_FILLING:
            // The cursor is still playing the piece that would be refilled, so the refill waits
            // for it to move on.
            if (s->nextPiece == cursorPiece) return 0;
            return RefillPiece(s);
        case STREAM_DATA_DONE:
            // nextPiece holds the piece with the data's end; the pass counts once the cursor
            // enters it.
            if (s->nextPiece != cursorPiece) return 0;
            s->playsDone += 1;
            s->nextPiece = (s->nextPiece + 1) % s->params.pieces;
            if (PlaysMore(s, s->playsDone)) {
                // A static buffer already holds all the data, so it stays in DATA_DONE and only
                // counts passes.
                if (!(s->params.flags & SOUND_STATIC)) s->state = STREAM_FILLING;
                return 0;
            }
            // The piece after the end is silenced to cover the time until a tick sees the cursor
            // there: with 2 pieces and the end in piece 0, piece 1 goes silent and the sound is
            // stopped when the cursor reaches piece 1.
            if (SilencePiece(s, s->nextPiece) != 0) return -1;
            s->state = STREAM_DRAINING;
            return 0;
        case STREAM_DRAINING:
            return s->nextPiece == cursorPiece ? 1 : 0;
        default:
            return -1;
    }
}

// Undoes a start that failed part way: everything the record holds, then the record.
void AbandonStart(SoundStream* s) {
    // The record starts zeroed, so a timer or buffer not yet made is skipped and the call fits any
    // failure after the file opened.
    if (s->timerId != 0) KillLimitedTimer(s->timerId);
    if (s->buffer != nullptr) {
        plat::StopSoundBuffer(s->buffer);
        plat::ReleaseSoundBuffer(s->buffer);
    }
    CloseWaveFile(&s->reader);
    GlobalFreeBlock(s);
}

void ResetPlayer() {
    // The assignment replaces the list head too, so the list is initialized again afterwards.
    soundPlayer = SoundPlayer{};
    InitList(&soundPlayer.playing);
}

}  // namespace

void* GlobalAllocZeroed(size_t bytes) {
    return std::calloc(1, bytes);
}

int GlobalFreeBlock(void* block) {
    std::free(block);
    return 0;
}

uint32_t SetLimitedTimer(uint32_t delayMs, uint32_t resolutionMs,
                         void (*proc)(uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t), uintptr_t user,
                         uint32_t type, int extra) {
    // Without extra at most MAX_SOUND_TIMERS may run; with extra, up to MAX_LIMITED_TIMERS.
    const int32_t inUse = timersInUse.load();
    if ((inUse >= MAX_SOUND_TIMERS && extra == 0) || inUse >= MAX_LIMITED_TIMERS) return 0;
    uint32_t id = plat::SetMultimediaTimer(delayMs, resolutionMs, proc, user, type);
    // Only a timer the platform actually gave is counted.
    if (id != 0) timersInUse += 1;
    return id;
}

uint32_t KillLimitedTimer(uint32_t id) {
    // With no timer counted nothing is killed and 0 is returned.
    if (timersInUse.load() <= 0) return 0;
    // The count drops before the kill, whatever the kill returns.
    timersInUse -= 1;
    return plat::KillMultimediaTimer(id);
}

int32_t GetTimersInUse() {
    return timersInUse.load();
}

int OpenDirectSound(plat::HWND window) {
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    if (soundPlayer.open) return -1;
    // Starts from an empty record, and each failure below resets it again, so open stays false.
    ResetPlayer();
    if (plat::CreateSoundDevice(&soundPlayer.device) != plat::SOUND_OK) return -1;
    if (plat::SetSoundCooperativeLevel(soundPlayer.device, window, plat::SOUND_LEVEL_PRIORITY) !=
        plat::SOUND_OK) {
        plat::ReleaseSoundDevice(soundPlayer.device);
        ResetPlayer();
        return -1;
    }
    soundPlayer.noticeWindow = window;
    // Volumes are in hundredths of a decibel, so 0 is full volume.
    soundPlayer.defaultVolume = 0;
    soundPlayer.defaults = DEFAULT_PARAMS;
    SetListAlloc(&soundPlayer.playing, GlobalAllocZeroed);
    SetListFree(&soundPlayer.playing, GlobalFreeBlock);
    const plat::SoundBufferDesc primary{plat::SOUNDCAPS_PRIMARY | plat::SOUNDCAPS_CTRLVOLUME, 0, nullptr};
    // The primary buffer plays in a loop while the player is open; BufferOf hands it out for a
    // null path.
    if (plat::CreateSoundBuffer(soundPlayer.device, primary, &soundPlayer.primary) != plat::SOUND_OK ||
        plat::PlaySoundBuffer(soundPlayer.primary, plat::SOUNDPLAY_LOOPING) != plat::SOUND_OK) {
        if (soundPlayer.primary != nullptr) plat::ReleaseSoundBuffer(soundPlayer.primary);
        EmptyList(&soundPlayer.playing, 1);
        plat::ReleaseSoundDevice(soundPlayer.device);
        ResetPlayer();
        return -1;
    }
    soundPlayer.open = true;
    return 0;
}

void CloseDirectSound() {
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    if (!soundPlayer.open) return;
    // Each sound's timer, buffer and file are released before the list is emptied.
    ForEachInList(&soundPlayer.playing, StopListedStream, nullptr);
    EmptyList(&soundPlayer.playing, 1);
    plat::StopSoundBuffer(soundPlayer.primary);
    plat::ReleaseSoundBuffer(soundPlayer.primary);
    plat::ReleaseSoundDevice(soundPlayer.device);
    ResetPlayer();
}

int PlaySoundFile(const char* path, const SoundStreamParams* params) {
    if (path == nullptr) return -1;
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    if (!soundPlayer.open) return -1;
    const size_t pathBytes = std::strlen(path) + 1;
    // One block holds the record and, right after it, the path with its terminator, so freeing the
    // record frees both.
    auto* s = static_cast<SoundStream*>(GlobalAllocZeroed(sizeof(SoundStream) + pathBytes));
    if (s == nullptr) return -1;
    if (OpenWaveFile(path, &s->reader) != 0) {
        GlobalFreeBlock(s);
        return -1;
    }
    // A copy, so the stream may change its own pieceSize below without touching the defaults.
    s->params = params != nullptr ? *params : soundPlayer.defaults;
    if (!ParamsUsable(s->params)) {
        AbandonStart(s);
        return -1;
    }

    // Lay out the buffer.
    const uint32_t dataSize = static_cast<uint32_t>(s->reader.dataSize);
    uint64_t bufferBytes;
    uint32_t caps = plat::SOUNDCAPS_CTRLFREQUENCY | plat::SOUNDCAPS_CTRLPAN | plat::SOUNDCAPS_CTRLVOLUME;
    uint32_t firstWrite;
    // A static sound is loaded whole; pieceSize becomes dataSize / pieces and nextPiece the last
    // piece, the one with the data's end. For example, 10000 bytes in 2 pieces give 5000-byte
    // pieces.
    if (s->params.flags & SOUND_STATIC) {
        bufferBytes = dataSize;
        caps |= plat::SOUNDCAPS_STATIC;
        s->params.pieceSize = dataSize / s->params.pieces;
        s->state = STREAM_DATA_DONE;
        s->nextPiece = s->params.pieces - 1;
        firstWrite = dataSize;
    } else {
        // Longer data streams through the pieces; piece 0 is written now, so filling resumes at
        // piece 1.
        if (s->params.pieceSize < dataSize) {
            s->state = STREAM_FILLING;
            s->nextPiece = 1;
        } else {
            // Data that fits one piece is written once and the piece shrinks to it: 3000 bytes
            // with pieceSize 8192 and 2 pieces give a 6000-byte buffer.
            s->state = STREAM_DATA_DONE;
            s->nextPiece = 0;
            s->params.pieceSize = dataSize;
        }
        bufferBytes = uint64_t{s->params.pieces} * s->params.pieceSize;
        firstWrite = s->params.pieceSize;
    }
    // The timer fires divisor times per piece's playing time: 8192-byte pieces at 176400 bytes per
    // second with divisor 4 give 8192000 / 705600 = 11 ms.
    const uint64_t period = uint64_t{s->params.pieceSize} * 1000 /
                            (uint64_t{s->params.divisor} * s->reader.format.avgBytesPerSec);
    // A static sound with fewer bytes than pieces gets pieceSize 0; sizes beyond 32 bits are
    // refused too.
    if (s->params.pieceSize == 0 || bufferBytes > UINT32_MAX || period > UINT32_MAX) {
        AbandonStart(s);
        return -1;
    }
    s->period = static_cast<uint32_t>(period);
    s->resolution = TIMER_RESOLUTION_MS;

    const plat::SoundBufferDesc desc{caps, static_cast<uint32_t>(bufferBytes), &s->reader.format};
    if (plat::CreateSoundBuffer(soundPlayer.device, desc, &s->buffer) != plat::SOUND_OK) {
        AbandonStart(s);
        return -1;
    }
    void* p = nullptr;
    uint32_t n = 0;
    if (plat::LockSoundBuffer(s->buffer, 0, firstWrite, &p, &n, nullptr, nullptr) != plat::SOUND_OK) {
        AbandonStart(s);
        return -1;
    }
    uint32_t got = n;
    bool end = false;
    int read = ReadWaveData(&s->reader, static_cast<uint8_t*>(p), &got, &end);
    // The unlock comes first in the condition, so the buffer is unlocked even after a failed read,
    // committing no bytes then.
    if (plat::UnlockSoundBuffer(s->buffer, p, read == 0 ? got : 0, nullptr, 0) != plat::SOUND_OK ||
        read != 0 || plat::SetSoundBufferVolume(s->buffer, soundPlayer.defaultVolume) != plat::SOUND_OK ||
        plat::PlaySoundBuffer(s->buffer, plat::SOUNDPLAY_LOOPING) != plat::SOUND_OK) {
        AbandonStart(s);
        return -1;
    }
    // The record's address is the timer's user value; SoundStreamTimeProc checks that it is still
    // listed before using it.
    s->timerId = SetLimitedTimer(s->period, s->resolution, SoundStreamTimeProc,
                                 reinterpret_cast<uintptr_t>(s), plat::MMTIMER_PERIODIC, 0);
    if (s->timerId == 0) {
        AbandonStart(s);
        return -1;
    }
    // The path is filled in only once the sound is playing, just before it is listed.
    s->path = reinterpret_cast<char*>(s + 1);
    std::memcpy(s->path, path, pathBytes);
    if (AppendToList(&soundPlayer.playing, s) < 0) {
        AbandonStart(s);
        return -1;
    }
    return 0;
}

int StopSoundStream(SoundStream* s) {
    int result = 0;
    // Every step runs even after an earlier one failed; any failure makes the result -1.
    if (s->buffer != nullptr && plat::StopSoundBuffer(s->buffer) != plat::SOUND_OK) result = -1;
    if (s->timerId != 0) {
        if (KillLimitedTimer(s->timerId) != 0) result = -1;
        // Cleared fields keep a repeated stop from killing the timer or releasing the buffer
        // again.
        s->timerId = 0;
    }
    if (s->buffer != nullptr) {
        if (plat::ReleaseSoundBuffer(s->buffer) != 0) result = -1;
        s->buffer = nullptr;
    }
    if (CloseWaveFile(&s->reader) != 0) result = -1;
    // The end notice goes out however the sound stopped: played out, given up or stopped by a
    // caller.
    if (s->params.flags & SOUND_NOTIFY_END)
        plat::PostMessage(soundPlayer.noticeWindow, MSG_SOUND_ENDED, 0, 0);
    return result;
}

void SoundStreamTimeProc(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    // Held by the window thread or by another sound's tick: skip this tick.
    std::unique_lock<std::mutex> hold(soundPlayerLock, std::try_to_lock);
    if (!hold.owns_lock()) return;
    auto* s = reinterpret_cast<SoundStream*>(user);
    // A tick can arrive for a record that is no longer listed; only listed records are touched.
    if (FindListNode(&soundPlayer.playing, s) == nullptr) return;
    int result = StreamTick(s);
    // A sound that played out is stopped and removed; a failed stop is reported, but the removal
    // still happens.
    if (result == 1) {
        if (StopSoundStream(s) != 0) PostError();
        RemoveFromList(&soundPlayer.playing, s, 1);
    } else if (result < 0) {
        PostError();
        // A sound that cannot be refilled would play on for ever: give it up.
        if (++s->failedTicks >= MAX_FAILED_TICKS) {
            StopSoundStream(s);
            RemoveFromList(&soundPlayer.playing, s, 1);
        }
    } else {
        // Success resets the count, so only MAX_FAILED_TICKS failures in a row give a sound up.
        s->failedTicks = 0;
    }
}

int StopSoundFile(const char* path) {
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    if (!soundPlayer.open) return -1;
    if (path == nullptr) {
        // With null every sound is stopped and the list emptied; the result is 0 whatever the
        // stops returned.
        ForEachInList(&soundPlayer.playing, StopListedStream, nullptr);
        EmptyList(&soundPlayer.playing, 1);
        return 0;
    }
    SoundStream* s = FindStream(path);
    if (s == nullptr) return -1;
    // Everything the sound held is released whatever a step gave, so it is never left listed.
    int stopped = StopSoundStream(s);
    int removed = RemoveFromList(&soundPlayer.playing, s, 1);
    return stopped != 0 || removed < 0 ? -1 : 0;
}

int IsSoundFilePlaying(const char* path) {
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    if (!soundPlayer.open) return 0;
    if (path == nullptr) return IsListEmpty(&soundPlayer.playing) ? 0 : 1;
    return FindStream(path) != nullptr ? 1 : 0;
}

int SetSoundVolume(const char* path, int32_t volume) {
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    if (!soundPlayer.open) return -1;
    if (path == nullptr) {
        // The default applies to sounds started later and is also set on each playing one; their
        // individual errors are not reported.
        soundPlayer.defaultVolume = volume;
        ForEachInList(&soundPlayer.playing, SetListedStreamVolume, &volume);
        return 0;
    }
    SoundStream* s = FindStream(path);
    if (s == nullptr) return -1;
    return plat::SetSoundBufferVolume(s->buffer, volume) == plat::SOUND_OK ? 0 : -1;
}

int GetSoundVolume(const char* path, int32_t* volume) {
    if (volume == nullptr) return -1;
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    if (!soundPlayer.open) return -1;
    if (path == nullptr) {
        *volume = soundPlayer.defaultVolume;
        return 0;
    }
    SoundStream* s = FindStream(path);
    if (s == nullptr) return -1;
    return plat::GetSoundBufferVolume(s->buffer, volume) == plat::SOUND_OK ? 0 : -1;
}

int SetSoundFrequency(const char* path, uint32_t frequency) {
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    // With null the primary buffer's frequency is set.
    plat::SoundBuffer* b = BufferOf(path);
    return b != nullptr && plat::SetSoundBufferFrequency(b, frequency) == plat::SOUND_OK ? 0 : -1;
}

int GetSoundFrequency(const char* path, uint32_t* frequency) {
    if (frequency == nullptr) return -1;
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    plat::SoundBuffer* b = BufferOf(path);
    return b != nullptr && plat::GetSoundBufferFrequency(b, frequency) == plat::SOUND_OK ? 0 : -1;
}

int SetSoundDefaults(const SoundStreamParams* params) {
    // Refused settings leave the defaults as they were.
    if (params == nullptr || !ParamsUsable(*params)) return -1;
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    soundPlayer.defaults = *params;
    return 0;
}

int GetSoundDefaults(SoundStreamParams* params) {
    if (params == nullptr) return -1;
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    *params = soundPlayer.defaults;
    return 0;
}

namespace {

// Estimates the milliseconds left as the remaining passes of the whole data plus one full buffer,
// then adds one timer period; a sound with no passes left counts as one. For example, 176400 bytes
// at 176400 bytes per second, plays 1, playsDone 0 and 2 pieces of 8192 give 192784 bytes, 1092
// ms, plus an 11 ms period: 1103.
void LongestRemaining(void* data, void* longest) {
    auto* s = static_cast<SoundStream*>(data);
    const uint64_t size = static_cast<uint64_t>(s->reader.dataSize);
    const uint64_t plays = s->params.plays > s->playsDone ? s->params.plays - s->playsDone : 1;
    const uint64_t bytes = plays * size + uint64_t{s->params.pieces} * s->params.pieceSize;
    const uint64_t ms = bytes * 1000 / s->reader.format.avgBytesPerSec + s->period;
    auto* out = static_cast<uint64_t*>(longest);
    if (ms > *out) *out = ms;
}

}  // namespace

uint32_t GetSoundRemainingMs(const char* path) {
    std::lock_guard<std::mutex> hold(soundPlayerLock);
    if (!soundPlayer.open) return 0;
    uint64_t longest = 0;
    // With null the longest of all sounds is taken; an unknown path gives 0.
    if (path == nullptr) {
        ForEachInList(&soundPlayer.playing, LongestRemaining, &longest);
    } else if (SoundStream* s = FindStream(path)) {
        LongestRemaining(s, &longest);
    }
    // Clamped so that a huge estimate does not wrap.
    return longest > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(longest);
}
