// Multimedia timers: periodic or one-shot callbacks at millisecond periods. Every callback runs
// on one platform timer thread, one at a time; on the virtual clock they run on the thread that
// advances the clock, at their exact moments.
#pragma once

#include <cstdint>

namespace plat {

using MultimediaTimerProc = void (*)(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t dw1, uintptr_t dw2);

constexpr uint32_t MMTIMER_ONESHOT = 0;
constexpr uint32_t MMTIMER_PERIODIC = 1;

constexpr uint32_t MMTIMER_OK = 0;
constexpr uint32_t MMTIMER_INVALID = 11;

// Starts a timer that calls proc(id, 0, user, 0, 0) every delay ms (or once); the resolution is
// a hint. Returns a nonzero id, never reused, or 0 when the timer cannot start (a delay of 0
// or above 1000000 ms, no routine).
uint32_t SetMultimediaTimer(uint32_t delayMs, uint32_t resolutionMs, MultimediaTimerProc proc, uintptr_t user,
                            uint32_t type);

// Stops a timer: no callback of it starts afterwards, and a callback of it running on another
// thread has finished when this returns. May be called from inside the timer's own callback.
// MMTIMER_OK, or MMTIMER_INVALID for an unknown id.
uint32_t KillMultimediaTimer(uint32_t id);

}  // namespace plat
