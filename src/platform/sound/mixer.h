// The software mixer: everything that sounds (sound buffers, the music synthesiser, a movie's
// audio track) is a source that adds its samples into one stereo stream, which the audio
// output pulls.
#pragma once

#include <cstdint>

namespace plat {

// Adds frames of stereo samples (left, right interleaved; full scale is 1.0) at rate into out.
// Runs on the audio output's thread with the mixer held: it must not call the mixer. Returns
// whether the source still has sound to give after these frames; a silent source that starts
// to sound again calls WakeAudioOutput (audio_output.h) once it has let go of its own lock.
using MixerSourceProc = bool (*)(void* user, float* stereo, uint32_t frames, uint32_t rate);

// Returns an id > 0.
int AddMixerSource(MixerSourceProc proc, void* user);
// When it returns the source is not running and never runs again.
void RemoveMixerSource(int id);

// Mixes frames of 16-bit stereo output at rate; called by the audio output. Returns whether any
// source still has sound to give.
bool MixAudio(int16_t* out, uint32_t frames, uint32_t rate);
// Frames mixed so far: how far the output has played, whatever the wall clock says.
uint64_t MixedFrameCount();

}  // namespace plat
