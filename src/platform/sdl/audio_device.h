// The system's audio device through SDL: 16-bit stereo, filled on SDL's audio thread.
#pragma once

#include <cstdint>

namespace plat {

// Fills frames of 16-bit stereo at rate on SDL's audio thread; false pauses the device there
// (after a while paused, the device is closed and its thread ends).
using AudioFillProc = bool (*)(int16_t* out, uint32_t frames, uint32_t rate);

// Opens the default audio device and starts it; rate receives its frames per second. False
// when there is no audio device.
bool OpenSdlAudioDevice(uint32_t& rate, AudioFillProc fill);
// Starts a device its fill has paused again (opening it again when it was closed); false when
// it was closed and does not open.
bool ResumeSdlAudioDevice();
// Whether the device is open now: false once a long silence has closed it.
bool IsSdlAudioDeviceOpen();
void CloseSdlAudioDevice();

}  // namespace plat
