// The sound-effect player: each playing wave file has a sound buffer of its own. A file longer
// than one piece streams through a buffer of a few pieces that a periodic multimedia timer of
// its own refills; a shorter one is written whole. The playing sounds are kept in a list; at
// most 16 sound timers run at once. Results 0 for success and -1 for failure unless said
// otherwise.
#pragma once

#include <cstdint>
#include <mutex>

#include "audio/linked_list.h"
#include "audio/sound_notice.h"
#include "audio/wave_reader.h"
#include "platform/sound/sound_buffer.h"
#include "platform/window/window.h"

constexpr uint32_t SOUND_NOTIFY_END = 1;
constexpr uint32_t SOUND_STATIC = 2;
constexpr uint32_t SOUND_LOOP_FOREVER = 4;

struct SoundStreamParams {
    uint32_t flags;
    uint32_t plays;      // plays before the sound stops (at least 1)
    uint32_t pieces;     // pieces of a streamed sound's buffer
    uint32_t pieceSize;  // bytes per piece
    uint32_t divisor;    // timer ticks within the playing time of one piece
};

enum : uint32_t { STREAM_FILLING = 0, STREAM_DATA_DONE = 1, STREAM_DRAINING = 2 };

// One playing sound. Allocated zeroed by the list's routine together with its path, which
// follows the record in the same block, so a path may have any length.
struct SoundStream {
    uint32_t state;
    uint32_t nextPiece;  // FILLING: the piece to refill next; else the piece the cursor must reach
    uint32_t playsDone;
    uint32_t timerId;
    uint32_t period;      // ms
    uint32_t resolution;  // ms, always 10
    char* path;           // the key of by-path operations (exact comparison)
    plat::SoundBuffer* buffer;
    WaveReader reader;
    SoundStreamParams params;  // a copy; the piece size may differ from the one given
    uint32_t failedTicks;      // refills that failed in a row
};

struct SoundPlayer {
    plat::SoundDevice* device;
    plat::SoundBuffer* primary;
    plat::HWND noticeWindow;
    LinkedList playing;  // of SoundStream
    SoundStreamParams defaults;
    int32_t defaultVolume;  // hundredths of a decibel, 0 = full
    bool open;
};

// The one player, and the lock that keeps the window thread's operations and the timer ticks
// apart (a tick that finds it held is skipped).
extern SoundPlayer soundPlayer;
extern std::mutex soundPlayerLock;

constexpr int MAX_SOUND_TIMERS = 16;
constexpr int MAX_LIMITED_TIMERS = 24;
// A sound whose refills fail this many times in a row is stopped.
constexpr uint32_t MAX_FAILED_TICKS = 3;

int OpenDirectSound(plat::HWND window);
void CloseDirectSound();
int PlaySoundFile(const char* path, const SoundStreamParams* params);
int StopSoundFile(const char* path);
int IsSoundFilePlaying(const char* path);
int SetSoundVolume(const char* path, int32_t volume);
int GetSoundVolume(const char* path, int32_t* volume);
int SetSoundFrequency(const char* path, uint32_t frequency);
int GetSoundFrequency(const char* path, uint32_t* frequency);
// Refuses parameters with no pieces, no piece size, no divisor or no plays.
int SetSoundDefaults(const SoundStreamParams* params);
int GetSoundDefaults(SoundStreamParams* params);
// How long the sound (or with null the longest of all) may still play, in ms: what is left of
// its plays (one more for a sound that loops for ever), its buffer and one tick.
uint32_t GetSoundRemainingMs(const char* path);

// Stops the buffer, kills the timer (waiting for a tick of it in progress), releases the buffer,
// closes the file and posts MSG_SOUND_ENDED for SOUND_NOTIFY_END; every step is taken even when
// one fails, and then the result is -1. Does not unlist or free the record.
int StopSoundStream(SoundStream* stream);
void SoundStreamTimeProc(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t dw1, uintptr_t dw2);

// A multimedia timer, refused (0) when MAX_SOUND_TIMERS run and extra is 0, or
// MAX_LIMITED_TIMERS run whatever extra is.
uint32_t SetLimitedTimer(uint32_t delayMs, uint32_t resolutionMs,
                         void (*proc)(uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t), uintptr_t user,
                         uint32_t type, int extra);
uint32_t KillLimitedTimer(uint32_t id);
int32_t GetTimersInUse();

void* GlobalAllocZeroed(size_t bytes);
int GlobalFreeBlock(void* block);
