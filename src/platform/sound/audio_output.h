// The audio output that pulls the mixer: the system's audio device, or in tests a recording
// output that captures the mixed samples and is pulled as the virtual clock advances.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

enum class AudioOutputKind {
    Automatic,  // the recording output on the virtual clock, the audio device on the real one
    Device,     // the system's audio device
    Recording,  // captured in memory, pulled on the virtual clock
    None,       // no audio device: opening fails
};

// Chooses the output that the next opening uses.
void SetAudioOutputKind(AudioOutputKind kind);

// Opens the output on the first acquisition; every successful acquisition is paired with a
// release, and the last release closes it. False when there is no output.
bool AcquireAudioOutput();
void ReleaseAudioOutput();
bool IsAudioOutputOpen();
// Frames per second of the open output (stereo, 16-bit).
uint32_t AudioOutputRate();

// The output pauses when a mix finds every mixer source silent: the device's thread stops
// asking for samples (the recording output records silence without mixing) and no play
// cursor moves. A source that starts to sound calls WakeAudioOutput, from any thread but never
// while holding a lock its mixing takes; the output resumes and the next mix plays it.
void WakeAudioOutput();
bool IsAudioOutputPaused();

// The recording output's samples (stereo interleaved) since the last call, at most about the
// last two minutes; they are cleared.
std::vector<int16_t> TakeRecordedAudio();

}  // namespace plat
