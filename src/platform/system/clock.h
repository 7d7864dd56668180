// The platform clock: the one source of time for window timers, multimedia timers, the tick
// count, double clicks, music and movies. Real monotonic time in play; a virtual clock in
// tests that moves only when the test advances it.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

// Milliseconds since the clock started; wraps at 2^32 like a tick count.
uint32_t GetTickCount();
// Microseconds since the clock started.
uint64_t ClockMicros();

// Waits a little: 1 ms of real time, or on the virtual clock 1 ms of virtual time with every
// scheduled clock user that falls due run first.
void ShortWait();
// Sleeps for ms of platform time (virtual time is advanced, not slept).
void ClockSleep(uint32_t ms);

// Switches to (or back from) the virtual clock. Switching resets the virtual time to 0.
void UseVirtualClock(bool on);
bool IsVirtualClock();

// Something driven by time that must run at exact moments on the virtual clock (multimedia
// timers, the music stream, movies). nextDue returns the next moment it wants to run, in clock
// microseconds, or UINT64_MAX for none; run is called with the clock standing at that moment
// and must move its next due moment past it.
// On the real clock schedulers are never called: their owners run their own threads.
struct ClockScheduler {
    std::function<uint64_t()> nextDue;
    std::function<void(uint64_t nowMicros)> run;
};
int AddClockScheduler(ClockScheduler scheduler);  // returns an id > 0
void RemoveClockScheduler(int id);

// Advances the virtual clock by micros, stopping at every scheduled moment on the way in
// time order to run what falls due. Does nothing on the real clock.
void AdvanceVirtualClock(uint64_t micros);

}  // namespace plat
