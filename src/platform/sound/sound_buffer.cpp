/*
 * Implements sound devices and buffers on top of the mixer: creating a device acquires the audio
 * output and registers MixDevice with the device as its user pointer. Secondary buffers hold PCM
 * bytes and a 32.32 play position that MixBuffer advances on the audio thread. The primary buffer
 * holds no samples; its playing flag gates the mix and its gain scales it. Every entry point and
 * the mix take soundLock. Releasing a device detaches its buffers, which then fail every call
 * until ReleaseSoundBuffer frees them.
 */
#include "platform/sound/sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"

namespace plat {

struct SoundBuffer {
    SoundDevice* device = nullptr;  // null once the device is gone
    uint32_t refs = 1;
    uint32_t caps = 0;
    PcmWaveFormat format{};
    std::vector<uint8_t> data;
    // bytes / blockAlign; the trailing bytes of a partial frame stay in data but never play.
    uint32_t frames = 0;
    // The high 32 bits are the frame index and the low 32 the fraction toward the next frame:
    // 0x0000000A80000000 is halfway between frames 10 and 11.
    uint64_t position = 0;  // in frames, 32.32 fixed point
    uint32_t frequency = 0;
    int32_t volume = 0;
    float gain = 1.0f;
    bool playing = false;
    bool looping = false;
    bool locked = false;
    uint32_t lockOffset = 0;
    uint32_t lockBytes = 0;
    // While locked, holds the lockBytes copied from lockOffset, wrapping to the start; callers
    // write here, not into data.
    std::vector<uint8_t> staging;
};

struct SoundDevice {
    uint32_t refs = 1;
    int mixerSource = 0;
    // Kept out of buffers, so it is never mixed itself.
    SoundBuffer* primary = nullptr;
    std::vector<SoundBuffer*> buffers;  // secondary buffers, in creation order
};

namespace {

// Guards every device and buffer: the mixer reads them on the audio thread.
std::mutex soundLock;
// Upcoming valid locks to fail, set by FailSoundBufferLocksForTests.
int failLocks = 0;

// Volume is in hundredths of a decibel and amplitude is 10^(dB/20), hence 10^(volume/2000): -600
// gives about 0.501, and SOUND_VOLUME_MIN becomes exact silence.
float GainOf(int32_t volume) {
    return volume <= SOUND_VOLUME_MIN ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
}

float SampleAt(const SoundBuffer& b, uint32_t frame, int channel) {
    const uint8_t* p = b.data.data() + size_t{frame} * b.format.blockAlign;
    // Mono gets no channel offset, so both output channels read the same sample.
    if (b.format.channels == 2) p += channel * (b.format.bitsPerSample / 8);
    // 8-bit samples are unsigned around 128; 16-bit samples are signed little-endian.
    if (b.format.bitsPerSample == 8) return (static_cast<int>(p[0]) - 128) / 128.0f;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)) / 32768.0f;
}

// Adds one playing buffer into out, resampled linearly to rate.
void MixBuffer(SoundBuffer& b, float* out, uint32_t frames, uint32_t rate, float master) {
    // Source frames per output frame in 32.32: a 22050 Hz buffer on 44100 Hz output gives
    // 0x80000000, half a frame per output frame.
    const uint64_t step = (uint64_t{b.frequency} << 32) / rate;
    const uint64_t end = uint64_t{b.frames} << 32;
    const float gain = b.gain * master;
    for (uint32_t i = 0; i < frames; ++i) {
        uint32_t at = static_cast<uint32_t>(b.position >> 32);
        // Interpolates toward the next frame, toward the first when looping past the last, or
        // toward the last itself when not looping.
        uint32_t after = at + 1 < b.frames ? at + 1 : (b.looping ? 0 : at);
        float frac = static_cast<float>(b.position & 0xFFFFFFFFu) / 4294967296.0f;
        for (int ch = 0; ch < 2; ++ch) {
            float s0 = SampleAt(b, at, ch), s1 = SampleAt(b, after, ch);
            // Added into interleaved stereo, so several buffers sum into one block.
            out[2 * i + ch] += (s0 + (s1 - s0) * frac) * gain;
        }
        b.position += step;
        if (b.position >= end) {
            // A one-shot buffer stops, rewinds to 0 for its next play and leaves the rest of the
            // block untouched.
            if (!b.looping) {
                b.playing = false;
                b.position = 0;
                return;
            }
            // The modulo keeps the fractional overshoot and also covers a step longer than the
            // whole buffer.
            b.position %= end;
        }
    }
}

// Nothing is mixed unless the primary exists and plays, and its gain is the master gain. Returns
// whether any secondary buffer still plays after this block.
bool MixDevice(void* user, float* out, uint32_t frames, uint32_t rate) {
    std::lock_guard<std::mutex> hold(soundLock);
    auto* device = static_cast<SoundDevice*>(user);
    if (device->primary == nullptr || !device->primary->playing) return false;
    bool sounding = false;
    for (SoundBuffer* b : device->buffers) {
        if (!b->playing) continue;
        MixBuffer(*b, out, frames, rate, device->primary->gain);
        sounding |= b->playing;
    }
    return sounding;
}

// For example, 16-bit stereo needs blockAlign 4; avgBytesPerSec is not checked.
bool FormatPlayable(const PcmWaveFormat& f) {
    return f.formatTag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= SOUND_FREQUENCY_MIN &&
           f.samplesPerSec <= SOUND_FREQUENCY_MAX;
}

// Unlinks the buffer from a device it is still attached to before deleting it, so the mixer never
// reaches it; its only caller holds soundLock.
void FreeBuffer(SoundBuffer* b) {
    if (b->device != nullptr) {
        SoundDevice* d = b->device;
        if (d->primary == b) d->primary = nullptr;
        std::erase(d->buffers, b);
    }
    delete b;
}

bool Usable(const SoundBuffer* b) {
    return b != nullptr && b->device != nullptr;
}

}  // namespace

int CreateSoundDevice(SoundDevice** out) {
    if (out == nullptr) return SOUNDERR_INVALIDPARAM;
    *out = nullptr;
    if (!AcquireAudioOutput()) return SOUNDERR_NODRIVER;
    auto* device = new SoundDevice;
    device->mixerSource = AddMixerSource(MixDevice, device);
    *out = device;
    return SOUND_OK;
}

int SetSoundCooperativeLevel(SoundDevice* device, HWND, uint32_t level) {
    // Only the arguments are checked; the window and the level change nothing.
    if (device == nullptr || level == 0) return SOUNDERR_INVALIDPARAM;
    return SOUND_OK;
}

uint32_t ReleaseSoundDevice(SoundDevice* device) {
    if (device == nullptr) return 0;
    {
        std::lock_guard<std::mutex> hold(soundLock);
        if (--device->refs > 0) return device->refs;
    }
    // Out of the mixer first (this waits for a mix in progress), then detach what is left.
    RemoveMixerSource(device->mixerSource);
    {
        // Taken again only after RemoveMixerSource, which waits for a running MixDevice that needs
        // soundLock itself.
        std::lock_guard<std::mutex> hold(soundLock);
        if (device->primary != nullptr) {
            device->primary->playing = false;
            device->primary->device = nullptr;
        }
        // The buffers are stopped and detached, not freed: each still needs its own
        // ReleaseSoundBuffer.
        for (SoundBuffer* b : device->buffers) {
            b->playing = false;
            b->device = nullptr;
        }
        delete device;
    }
    ReleaseAudioOutput();
    return 0;
}

int CreateSoundBuffer(SoundDevice* device, const SoundBufferDesc& desc, SoundBuffer** out) {
    if (device == nullptr || out == nullptr) return SOUNDERR_INVALIDPARAM;
    *out = nullptr;
    std::lock_guard<std::mutex> hold(soundLock);
    auto* b = new SoundBuffer;
    b->device = device;
    b->caps = desc.caps;
    if (desc.caps & SOUNDCAPS_PRIMARY) {
        // A primary buffer takes no bytes or format, cannot be static or frequency-controlled, and
        // a device has only one.
        if (desc.bytes != 0 || desc.format != nullptr || device->primary != nullptr ||
            (desc.caps & (SOUNDCAPS_STATIC | SOUNDCAPS_CTRLFREQUENCY))) {
            delete b;
            return SOUNDERR_INVALIDPARAM;
        }
        device->primary = b;
    } else {
        if (desc.format == nullptr || desc.bytes == 0) {
            delete b;
            return SOUNDERR_INVALIDPARAM;
        }
        if (!FormatPlayable(*desc.format)) {
            delete b;
            return SOUNDERR_BADFORMAT;
        }
        b->format = *desc.format;
        // For example, 1001 bytes at blockAlign 4 give 250 frames.
        b->frames = desc.bytes / b->format.blockAlign;
        if (b->frames == 0) {
            delete b;
            return SOUNDERR_INVALIDPARAM;
        }
        b->data.assign(desc.bytes, 0);
        b->frequency = b->format.samplesPerSec;
        // Only secondary buffers join the list that MixDevice walks.
        device->buffers.push_back(b);
    }
    *out = b;
    return SOUND_OK;
}

int LockSoundBuffer(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                    void** part2, uint32_t* bytes2) {
    if (part1 == nullptr || bytes1 == nullptr) return SOUNDERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundLock);
    if (!Usable(buffer) || buffer->data.empty() || buffer->locked) return SOUNDERR_INVALIDCALL;
    const uint32_t size = static_cast<uint32_t>(buffer->data.size());
    if (bytes == 0 || bytes > size || offset >= size) return SOUNDERR_INVALIDPARAM;
    // Size 1000, offset 900, bytes 300: the first part is 100 bytes from 900 and the second is 200
    // from the start. Since bytes <= size, the parts never overlap.
    uint32_t first = std::min(bytes, size - offset);
    if (first < bytes && (part2 == nullptr || bytes2 == nullptr)) return SOUNDERR_INVALIDPARAM;
    // Checked after validation, so only locks that would otherwise succeed use up the test count.
    if (failLocks > 0) {
        --failLocks;
        return SOUNDERR_INVALIDCALL;
    }
    // The caller writes into a copy, which Unlock puts back under the lock: the mixer never
    // reads bytes that are being written.
    buffer->staging.assign(buffer->data.begin() + offset, buffer->data.begin() + offset + first);
    buffer->staging.insert(buffer->staging.end(), buffer->data.begin(),
                           buffer->data.begin() + (bytes - first));
    buffer->locked = true;
    buffer->lockOffset = offset;
    buffer->lockBytes = bytes;
    *part1 = buffer->staging.data();
    *bytes1 = first;
    if (part2 != nullptr) *part2 = first < bytes ? buffer->staging.data() + first : nullptr;
    if (bytes2 != nullptr) *bytes2 = bytes - first;
    return SOUND_OK;
}

int UnlockSoundBuffer(SoundBuffer* buffer, void* part1, uint32_t written1, void* part2, uint32_t written2) {
    std::lock_guard<std::mutex> hold(soundLock);
    if (!Usable(buffer) || !buffer->locked) return SOUNDERR_INVALIDCALL;
    const uint32_t size = static_cast<uint32_t>(buffer->data.size());
    // Recomputes the split that Lock made from the stored offset and size.
    const uint32_t first = std::min(buffer->lockBytes, size - buffer->lockOffset);
    const uint32_t second = buffer->lockBytes - first;
    // Pointers must be the staging addresses Lock gave and counts no larger than each part; a
    // rejected unlock leaves the buffer locked.
    if (part1 != buffer->staging.data() || written1 > first ||
        (written2 > 0 && (part2 != buffer->staging.data() + first || written2 > second))) {
        return SOUNDERR_INVALIDPARAM;
    }
    // Only each part's written prefix is copied back; the other staged bytes are dropped.
    std::memcpy(buffer->data.data() + buffer->lockOffset, buffer->staging.data(), written1);
    if (written2 > 0) std::memcpy(buffer->data.data(), buffer->staging.data() + first, written2);
    buffer->locked = false;
    return SOUND_OK;
}

int PlaySoundBuffer(SoundBuffer* buffer, uint32_t flags) {
    {
        std::lock_guard<std::mutex> hold(soundLock);
        if (!Usable(buffer)) return SOUNDERR_INVALIDCALL;
        if ((buffer->caps & SOUNDCAPS_PRIMARY) && !(flags & SOUNDPLAY_LOOPING)) return SOUNDERR_INVALIDPARAM;
        // The position is kept, so play resumes at the cursor, which is 0 after a one-shot has
        // ended.
        buffer->playing = true;
        buffer->looping = (flags & SOUNDPLAY_LOOPING) != 0;
    }
    WakeAudioOutput();
    return SOUND_OK;
}

int StopSoundBuffer(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> hold(soundLock);
    if (!Usable(buffer)) return SOUNDERR_INVALIDCALL;
    buffer->playing = false;
    return SOUND_OK;
}

int GetSoundBufferPosition(SoundBuffer* buffer, uint32_t* play, uint32_t* write) {
    std::lock_guard<std::mutex> hold(soundLock);
    // The primary has no data and so no position.
    if (!Usable(buffer) || buffer->data.empty()) return SOUNDERR_INVALIDCALL;
    const uint32_t frame = static_cast<uint32_t>(buffer->position >> 32);
    const uint32_t align = buffer->format.blockAlign;
    if (play != nullptr) *play = frame * align;
    // Writing is safe a hundredth of a second ahead of the cursor.
    const uint32_t lead = std::max<uint32_t>(1, buffer->frequency / 100);
    // For 22050 Hz 16-bit mono the lead is 220 frames, so write is play + 440 bytes, wrapped at
    // the buffer's end.
    if (write != nullptr) *write = ((frame + lead) % buffer->frames) * align;
    return SOUND_OK;
}

int GetSoundBufferStatus(SoundBuffer* buffer, uint32_t* status) {
    if (status == nullptr) return SOUNDERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundLock);
    if (!Usable(buffer)) return SOUNDERR_INVALIDCALL;
    *status = buffer->playing ? (SOUNDSTATUS_PLAYING | (buffer->looping ? SOUNDSTATUS_LOOPING : 0)) : 0;
    return SOUND_OK;
}

int SetSoundBufferVolume(SoundBuffer* buffer, int32_t volume) {
    std::lock_guard<std::mutex> hold(soundLock);
    if (!Usable(buffer)) return SOUNDERR_INVALIDCALL;
    // Capability is checked before range, so a buffer without SOUNDCAPS_CTRLVOLUME reports
    // CONTROLUNAVAIL whatever the value.
    if (!(buffer->caps & SOUNDCAPS_CTRLVOLUME)) return SOUNDERR_CONTROLUNAVAIL;
    if (volume < SOUND_VOLUME_MIN || volume > SOUND_VOLUME_MAX) return SOUNDERR_INVALIDPARAM;
    buffer->volume = volume;
    buffer->gain = GainOf(volume);
    return SOUND_OK;
}

int GetSoundBufferVolume(SoundBuffer* buffer, int32_t* volume) {
    if (volume == nullptr) return SOUNDERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundLock);
    if (!Usable(buffer)) return SOUNDERR_INVALIDCALL;
    if (!(buffer->caps & SOUNDCAPS_CTRLVOLUME)) return SOUNDERR_CONTROLUNAVAIL;
    *volume = buffer->volume;
    return SOUND_OK;
}

int SetSoundBufferFrequency(SoundBuffer* buffer, uint32_t frequency) {
    std::lock_guard<std::mutex> hold(soundLock);
    if (!Usable(buffer)) return SOUNDERR_INVALIDCALL;
    // Always CONTROLUNAVAIL for the primary, since creation refuses a primary with
    // SOUNDCAPS_CTRLFREQUENCY.
    if (!(buffer->caps & SOUNDCAPS_CTRLFREQUENCY)) return SOUNDERR_CONTROLUNAVAIL;
    if (frequency < SOUND_FREQUENCY_MIN || frequency > SOUND_FREQUENCY_MAX) return SOUNDERR_INVALIDPARAM;
    buffer->frequency = frequency;
    return SOUND_OK;
}

int GetSoundBufferFrequency(SoundBuffer* buffer, uint32_t* frequency) {
    if (frequency == nullptr) return SOUNDERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundLock);
    if (!Usable(buffer)) return SOUNDERR_INVALIDCALL;
    if (!(buffer->caps & SOUNDCAPS_CTRLFREQUENCY)) return SOUNDERR_CONTROLUNAVAIL;
    *frequency = buffer->frequency;
    return SOUND_OK;
}

uint32_t ReleaseSoundBuffer(SoundBuffer* buffer) {
    if (buffer == nullptr) return 0;
    std::lock_guard<std::mutex> hold(soundLock);
    if (--buffer->refs > 0) return buffer->refs;
    FreeBuffer(buffer);
    return 0;
}

void FailSoundBufferLocksForTests(int count) {
    std::lock_guard<std::mutex> hold(soundLock);
    // Replaces any remaining count rather than adding to it.
    failLocks = count;
}

}  // namespace plat
