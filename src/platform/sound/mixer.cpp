/*
 * Keeps a locked list of sources, each an id, a callback and its user pointer. MixAudio zeroes a
 * float stereo accumulator, lets each source add into it in order of addition, then clamps and
 * scales the sum to 16-bit samples. The lock held across the callbacks means a removal waits for
 * any mix in progress.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace plat {
namespace {

struct Source {
    int id;
    MixerSourceProc proc;
    void* user;
};

std::mutex mixerLock;
std::vector<Source> sources;
std::vector<float> accumulator;
// Starts at 1 and only grows, so ids are positive.
int nextSourceId = 1;
uint64_t framesMixed = 0;

}  // namespace

int AddMixerSource(MixerSourceProc proc, void* user) {
    std::lock_guard<std::mutex> hold(mixerLock);
    int id = nextSourceId++;
    sources.push_back({id, proc, user});
    return id;
}

void RemoveMixerSource(int id) {
    std::lock_guard<std::mutex> hold(mixerLock);
    // Waits on mixerLock, so a MixAudio running this source has returned first.
    std::erase_if(sources, [id](const Source& s) { return s.id == id; });
}

bool MixAudio(int16_t* out, uint32_t frames, uint32_t rate) {
    std::lock_guard<std::mutex> hold(mixerLock);
    framesMixed += frames;
    accumulator.assign(size_t{frames} * 2, 0.0f);
    bool sounding = false;
    for (const Source& s : sources)
        sounding |= s.proc(s.user, accumulator.data(), frames, rate);
    for (size_t i = 0; i < accumulator.size(); ++i) {
        // 0.5 gives 16383.5, rounded to 16384; a sum of 1.3 clamps to 32767.
        float v = std::clamp(accumulator[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return sounding;
}

uint64_t MixedFrameCount() {
    std::lock_guard<std::mutex> hold(mixerLock);
    return framesMixed;
}

}  // namespace plat
