#include "platform/sdl/audio_device.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat {
namespace {

// A paused SDL device still wakes its thread for every buffer to play silence; after this long
// paused the device is closed, so that a silent program takes no time at all, and the next
// sound opens it again.
constexpr auto CLOSE_AFTER_SILENCE = std::chrono::seconds(2);

// deviceLock orders opening, closing and resuming; SDL's audio thread never takes it, since
// closing the device waits for that thread.
std::mutex deviceLock;
std::atomic<SDL_AudioDeviceID> device{0};
bool subsystemUp = false;
uint32_t deviceRate = 0;
AudioFillProc deviceFill = nullptr;
std::atomic<bool> devicePaused{false};

// The keeper: closes the device once it has stayed paused. It sleeps on noticeLock's condition
// until the fill pauses the device.
std::mutex noticeLock;
std::condition_variable noticed;
bool pauseNoticed = false;
bool keeperStopping = false;
std::thread keeper;

void SDLCALL Fill(void*, Uint8* stream, int len) {
    if (deviceFill(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4, deviceRate)) return;
    // SDL lets its own audio thread pause the device from here (its lock is not taken again); a
    // paused device gets no more calls, SDL plays silence without asking.
    devicePaused.store(true);
    SDL_PauseAudioDevice(device, 1);
    {
        std::lock_guard<std::mutex> hold(noticeLock);
        pauseNoticed = true;
    }
    noticed.notify_one();
}

// With deviceLock held: opens the device and starts it.
bool OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(deviceRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Fill;
    SDL_AudioSpec have{};
    // SDL converts if the device differs, so the mixer always sees the format it asked for.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) return false;
    devicePaused.store(false);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Keep() {
    std::unique_lock<std::mutex> notice(noticeLock);
    for (;;) {
        noticed.wait(notice, [] { return keeperStopping || pauseNoticed; });
        if (keeperStopping) return;
        // Each pause starts the count again: the device closes after a whole quiet stretch,
        // not between two sounds a moment apart.
        pauseNoticed = false;
        while (noticed.wait_for(notice, CLOSE_AFTER_SILENCE, [] { return keeperStopping || pauseNoticed; })) {
            if (keeperStopping) return;
            pauseNoticed = false;
        }
        notice.unlock();
        {
            std::lock_guard<std::mutex> hold(deviceLock);
            if (device != 0 && devicePaused.load()) {
                SDL_CloseAudioDevice(device);
                device = 0;
            }
        }
        notice.lock();
    }
}

}  // namespace

bool OpenSdlAudioDevice(uint32_t& rate, AudioFillProc fill) {
    std::lock_guard<std::mutex> hold(deviceLock);
    if (subsystemUp) {
        rate = deviceRate;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    deviceRate = 44100;
    deviceFill = fill;
    if (!OpenDevice()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    subsystemUp = true;
    keeperStopping = false;
    pauseNoticed = false;
    keeper = std::thread(Keep);
    rate = deviceRate;
    return true;
}

bool ResumeSdlAudioDevice() {
    std::lock_guard<std::mutex> hold(deviceLock);
    if (!subsystemUp) return false;
    // Closed in a long silence. Should it fail to open now (another program may have taken the
    // device meanwhile), this sound is lost, as a device unplugged would lose it.
    if (device == 0) return OpenDevice();
    // Under the device's own lock, so that a fill pausing it at this moment comes wholly before.
    SDL_LockAudioDevice(device);
    devicePaused.store(false);
    SDL_PauseAudioDevice(device, 0);
    SDL_UnlockAudioDevice(device);
    return true;
}

bool IsSdlAudioDeviceOpen() {
    std::lock_guard<std::mutex> hold(deviceLock);
    return device != 0;
}

void CloseSdlAudioDevice() {
    {
        std::lock_guard<std::mutex> hold(noticeLock);
        keeperStopping = true;
    }
    noticed.notify_one();
    if (keeper.joinable()) keeper.join();
    std::lock_guard<std::mutex> hold(deviceLock);
    if (!subsystemUp) return;
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    subsystemUp = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat
