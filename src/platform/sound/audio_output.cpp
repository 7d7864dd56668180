#include "platform/sound/audio_output.h"

#include <mutex>

#include "platform/sdl/audio_device.h"
#include "platform/sound/mixer.h"
#include "platform/system/clock.h"

namespace plat {
namespace {

constexpr uint32_t RECORDING_RATE = 44100;
// The recording output pulls every millisecond of virtual time, so play cursors move smoothly.
constexpr uint64_t RECORDING_STEP_MICROS = 1000;
// Long runs keep only their last minute of samples.
constexpr size_t RECORDING_KEPT_SAMPLES = size_t{RECORDING_RATE} * 2 * 60;

std::mutex outputLock;
AudioOutputKind chosenKind = AudioOutputKind::Automatic;
AudioOutputKind openKind = AudioOutputKind::None;
int users = 0;
uint32_t rate = 0;

// The recording output: its clock scheduler and what it captured.
std::mutex recordLock;
int recordScheduler = 0;
uint64_t recordStartMicros = 0;
uint64_t recordNextMicros = 0;
uint64_t framesPulled = 0;
std::vector<int16_t> recorded;

void PullRecording(uint64_t nowMicros) {
    std::vector<int16_t> chunk;
    {
        std::lock_guard<std::mutex> hold(recordLock);
        uint64_t wanted = (nowMicros - recordStartMicros) * RECORDING_RATE / 1000000;
        if (wanted > framesPulled) chunk.resize(static_cast<size_t>(wanted - framesPulled) * 2);
        framesPulled = wanted;
        recordNextMicros = nowMicros + RECORDING_STEP_MICROS;
    }
    if (chunk.empty()) return;
    MixAudio(chunk.data(), static_cast<uint32_t>(chunk.size() / 2), RECORDING_RATE);
    std::lock_guard<std::mutex> hold(recordLock);
    recorded.insert(recorded.end(), chunk.begin(), chunk.end());
    if (recorded.size() > 2 * RECORDING_KEPT_SAMPLES) {
        recorded.erase(recorded.begin(), recorded.end() - RECORDING_KEPT_SAMPLES);
    }
}

bool OpenRecording() {
    {
        std::lock_guard<std::mutex> hold(recordLock);
        recordStartMicros = ClockMicros();
        recordNextMicros = recordStartMicros + RECORDING_STEP_MICROS;
        framesPulled = 0;
        recorded.clear();
    }
    recordScheduler = AddClockScheduler({[] {
                                             std::lock_guard<std::mutex> hold(recordLock);
                                             return recordNextMicros;
                                         },
                                         PullRecording});
    rate = RECORDING_RATE;
    return true;
}

}  // namespace

void SetAudioOutputKind(AudioOutputKind kind) {
    std::lock_guard<std::mutex> hold(outputLock);
    chosenKind = kind;
}

bool AcquireAudioOutput() {
    std::lock_guard<std::mutex> hold(outputLock);
    if (users > 0) {
        ++users;
        return true;
    }
    AudioOutputKind kind = chosenKind;
    if (kind == AudioOutputKind::Automatic) {
        kind = IsVirtualClock() ? AudioOutputKind::Recording : AudioOutputKind::Device;
    }
    bool opened = false;
    if (kind == AudioOutputKind::Recording) {
        opened = OpenRecording();
    } else if (kind == AudioOutputKind::Device) {
        opened = OpenSdlAudioDevice(rate);
    }
    if (!opened) return false;
    openKind = kind;
    users = 1;
    return true;
}

void ReleaseAudioOutput() {
    std::lock_guard<std::mutex> hold(outputLock);
    if (users == 0 || --users > 0) return;
    if (openKind == AudioOutputKind::Recording) {
        RemoveClockScheduler(recordScheduler);
        recordScheduler = 0;
    } else if (openKind == AudioOutputKind::Device) {
        CloseSdlAudioDevice();
    }
    openKind = AudioOutputKind::None;
    rate = 0;
}

bool IsAudioOutputOpen() {
    std::lock_guard<std::mutex> hold(outputLock);
    return users > 0;
}

uint32_t AudioOutputRate() {
    std::lock_guard<std::mutex> hold(outputLock);
    return rate;
}

std::vector<int16_t> TakeRecordedAudio() {
    std::lock_guard<std::mutex> hold(recordLock);
    std::vector<int16_t> out;
    out.swap(recorded);
    return out;
}

}  // namespace plat
