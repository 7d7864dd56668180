/*
 * Provides the platform's time: ClockMicros reads either steady real time since program start or a
 * virtual counter. AdvanceVirtualClock moves that counter, running the registered schedulers at
 * their due moments in time order.
 */
#include "platform/system/clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace plat {
namespace {

std::atomic<bool> virtualOn{false};
std::atomic<uint64_t> virtualNow{0};
// Captured at static initialization, so real time counts from program start.
const auto realStart = std::chrono::steady_clock::now();

std::mutex schedulersLock;
std::map<int, ClockScheduler> schedulers;
int nextSchedulerId = 1;

uint64_t RealMicros() {
    auto d = std::chrono::steady_clock::now() - realStart;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

// The earliest due moment among the schedulers, with the scheduler to run then.
bool EarliestDue(uint64_t limit, uint64_t& due, ClockScheduler& which) {
    std::lock_guard<std::mutex> hold(schedulersLock);
    bool found = false;
    // Map order is id order, and the strict comparison keeps the lowest id among equal due
    // moments.
    for (auto& [id, s] : schedulers) {
        uint64_t t = s.nextDue ? s.nextDue() : UINT64_MAX;
        if (t <= limit && (!found || t < due)) {
            due = t;
            // Copied out, so run is called after schedulersLock is released and may add or remove
            // schedulers.
            which = s;
            found = true;
        }
    }
    return found;
}

}  // namespace

uint64_t ClockMicros() {
    return virtualOn ? virtualNow.load() : RealMicros();
}

uint32_t GetTickCount() {
    // Truncated to 32 bits, so it wraps after about 49.7 days.
    return static_cast<uint32_t>(ClockMicros() / 1000);
}

void UseVirtualClock(bool on) {
    virtualNow = 0;
    virtualOn = on;
}

bool IsVirtualClock() {
    return virtualOn;
}

int AddClockScheduler(ClockScheduler scheduler) {
    std::lock_guard<std::mutex> hold(schedulersLock);
    int id = nextSchedulerId++;
    schedulers.emplace(id, std::move(scheduler));
    return id;
}

void RemoveClockScheduler(int id) {
    std::lock_guard<std::mutex> hold(schedulersLock);
    schedulers.erase(id);
}

void AdvanceVirtualClock(uint64_t micros) {
    if (!virtualOn) return;
    const uint64_t target = virtualNow + micros;
    // Run due work in time order; a run may schedule more work before target.
    for (;;) {
        uint64_t due = 0;
        ClockScheduler which;
        if (!EarliestDue(target, due, which)) break;
        // An overdue moment runs at the current time; the clock never moves back.
        if (due > virtualNow) virtualNow = due;
        // run must move its nextDue past this moment, or the loop picks it again forever.
        which.run(virtualNow);
    }
    virtualNow = target;
}

void ShortWait() {
    ClockSleep(1);
}

void ClockSleep(uint32_t ms) {
    if (virtualOn) {
        AdvanceVirtualClock(uint64_t{ms} * 1000);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

}  // namespace plat
