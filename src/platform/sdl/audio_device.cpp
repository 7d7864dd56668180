#include "platform/sdl/audio_device.h"

#include <SDL.h>

#include "platform/sound/mixer.h"

namespace plat {
namespace {

SDL_AudioDeviceID device = 0;
uint32_t deviceRate = 0;

void SDLCALL FillFromMixer(void*, Uint8* stream, int len) {
    MixAudio(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4, deviceRate);
}

}  // namespace

bool OpenSdlAudioDevice(uint32_t& rate) {
    if (device != 0) {
        rate = deviceRate;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillFromMixer;
    SDL_AudioSpec have{};
    // SDL converts if the device differs, so the mixer always sees the format it asked for.
    deviceRate = static_cast<uint32_t>(want.freq);
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    rate = deviceRate;
    return true;
}

void CloseSdlAudioDevice() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat
