// Sound buffers: a sound device with its primary buffer (playing it runs the mixer) and
// secondary buffers of PCM samples that play, loop, stop and report their play cursor. Their
// samples are resampled to the audio output's rate and mixed.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace plat {

struct SoundDevice;
struct SoundBuffer;

// The PCM wave format, 16 bytes as a wave file's "fmt " chunk stores it.
struct PcmWaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};
constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Buffer capabilities.
constexpr uint32_t SOUNDCAPS_PRIMARY = 0x01;
constexpr uint32_t SOUNDCAPS_STATIC = 0x02;
constexpr uint32_t SOUNDCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t SOUNDCAPS_CTRLPAN = 0x40;
constexpr uint32_t SOUNDCAPS_CTRLVOLUME = 0x80;

struct SoundBufferDesc {
    uint32_t caps;
    uint32_t bytes;               // 0 for the primary buffer
    const PcmWaveFormat* format;  // null for the primary buffer
};

constexpr uint32_t SOUND_LEVEL_PRIORITY = 2;
constexpr uint32_t SOUNDPLAY_LOOPING = 1;
constexpr uint32_t SOUNDSTATUS_PLAYING = 1;
constexpr uint32_t SOUNDSTATUS_LOOPING = 4;
constexpr int32_t SOUND_VOLUME_MIN = -10000;  // hundredths of a decibel
constexpr int32_t SOUND_VOLUME_MAX = 0;
constexpr uint32_t SOUND_FREQUENCY_MIN = 100;
constexpr uint32_t SOUND_FREQUENCY_MAX = 100000;

// Results.
constexpr int SOUND_OK = 0;
constexpr int SOUNDERR_NODRIVER = -1;
constexpr int SOUNDERR_INVALIDPARAM = -2;
constexpr int SOUNDERR_BADFORMAT = -3;
constexpr int SOUNDERR_CONTROLUNAVAIL = -4;
constexpr int SOUNDERR_INVALIDCALL = -5;

// The device on the default audio output; SOUNDERR_NODRIVER when there is none.
int CreateSoundDevice(SoundDevice** out);
int SetSoundCooperativeLevel(SoundDevice* device, HWND window, uint32_t level);
// Releases one reference; at 0 the device and every buffer it still has are stopped and the audio
// output is released. Returns the references left.
uint32_t ReleaseSoundDevice(SoundDevice* device);

// Refuses a secondary buffer of no bytes (or fewer than one block), and formats other than PCM
// of 8 or 16 bits, 1 or 2 channels, a matching block alignment and 100 to 100000 Hz.
int CreateSoundBuffer(SoundDevice* device, const SoundBufferDesc& desc, SoundBuffer** out);

// Gives the range [offset, offset + bytes) as up to two parts (the second from the start of the
// buffer when the range wraps); their contents are the buffer's. Unlock writes back the bytes
// written of each part; others keep their contents. One lock at a time per buffer.
int LockSoundBuffer(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                    void** part2, uint32_t* bytes2);
int UnlockSoundBuffer(SoundBuffer* buffer, void* part1, uint32_t written1, void* part2, uint32_t written2);

// Plays from the play cursor; with SOUNDPLAY_LOOPING it wraps at the end, else it stops there.
int PlaySoundBuffer(SoundBuffer* buffer, uint32_t flags);
// Stops; the play cursor stays.
int StopSoundBuffer(SoundBuffer* buffer);
// The play cursor in bytes, in [0, size); the write cursor is where writing is safe.
int GetSoundBufferPosition(SoundBuffer* buffer, uint32_t* play, uint32_t* write);
int GetSoundBufferStatus(SoundBuffer* buffer, uint32_t* status);
// Volume in hundredths of a decibel (SOUND_VOLUME_MIN..0); needs SOUNDCAPS_CTRLVOLUME.
int SetSoundBufferVolume(SoundBuffer* buffer, int32_t volume);
int GetSoundBufferVolume(SoundBuffer* buffer, int32_t* volume);
// Samples per second (SOUND_FREQUENCY_MIN..MAX); needs SOUNDCAPS_CTRLFREQUENCY.
int SetSoundBufferFrequency(SoundBuffer* buffer, uint32_t frequency);
int GetSoundBufferFrequency(SoundBuffer* buffer, uint32_t* frequency);
// Returns the references left; at 0 the buffer stops and is freed.
uint32_t ReleaseSoundBuffer(SoundBuffer* buffer);

// Tests: the next count locks of secondary buffers fail.
void FailSoundBufferLocksForTests(int count);

}  // namespace plat
