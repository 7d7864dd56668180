// The system's audio device through SDL: 16-bit stereo, filled from the platform mixer on SDL's
// audio thread.
#pragma once

#include <cstdint>

namespace plat {

// Opens the default audio device and starts pulling the mixer; rate receives its frames per
// second. False when there is no audio device.
bool OpenSdlAudioDevice(uint32_t& rate);
void CloseSdlAudioDevice();

}  // namespace plat
