#include "platform/sound/audio_output.h"

#include <atomic>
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

// The pause for silence. The output's thread sets paused when a mix found every source silent
// and no wake came during it; WakeAudioOutput counts itself in wakes before it looks at paused,
// so that a source starting during a mix either is heard by the check after it or finds the
// output paused and resumes it.
std::atomic<uint64_t> wakes{0};
std::atomic<bool> paused{false};

// Mixes for the output; false when the output is to pause.
bool MixOrPause(int16_t* out, uint32_t frames, uint32_t outputRate) {
    const uint64_t before = wakes.load();
    if (MixAudio(out, frames, outputRate)) return true;
    paused.store(true);
    if (wakes.load() == before) return false;
    paused.store(false);
    return true;
}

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
    if (!paused.load()) MixOrPause(chunk.data(), static_cast<uint32_t>(chunk.size() / 2), RECORDING_RATE);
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
    paused.store(false);
    if (kind == AudioOutputKind::Recording) {
        opened = OpenRecording();
    } else if (kind == AudioOutputKind::Device) {
        opened = OpenSdlAudioDevice(rate, MixOrPause);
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

void WakeAudioOutput() {
    wakes.fetch_add(1);
    if (!paused.exchange(false)) return;
    std::lock_guard<std::mutex> hold(outputLock);
    // A device that would not open again stays paused, so that the next sound tries again;
    // otherwise no wake would ever look at it again and the run would stay silent.
    if (openKind == AudioOutputKind::Device && !ResumeSdlAudioDevice()) paused.store(true);
}

bool IsAudioOutputPaused() {
    return paused.load();
}

std::vector<int16_t> TakeRecordedAudio() {
    std::lock_guard<std::mutex> hold(recordLock);
    std::vector<int16_t> out;
    out.swap(recorded);
    return out;
}

}  // namespace plat
