#include "platform/sound/multimedia_timer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/system/clock.h"

namespace plat {
namespace {

constexpr uint32_t MAX_DELAY_MS = 1000000;

struct Timer {
    uint64_t periodMicros;
    uint64_t dueMicros;
    MultimediaTimerProc proc;
    uintptr_t user;
    bool periodic;
};

// The one timer service. Callbacks are serialised: `running` names the timer whose callback
// runs now (0 for none) and `runner` the thread that runs it.
struct TimerService {
    std::mutex lock;
    std::condition_variable changed;
    std::map<uint32_t, Timer> timers;
    uint32_t nextId = 1;
    uint32_t running = 0;
    std::thread::id runner;
    bool stopping = false;
    std::thread thread;
    int scheduler = 0;

    ~TimerService() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }

    // The earliest timer due at or before limit.
    std::map<uint32_t, Timer>::iterator EarliestDue(uint64_t limit) {
        auto best = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->second.dueMicros <= limit &&
                (best == timers.end() || it->second.dueMicros < best->second.dueMicros))
                best = it;
        }
        return best;
    }

    // Runs the callback of the earliest timer due by now, if any; hold is locked on entry and exit.
    bool RunOneDue(std::unique_lock<std::mutex>& hold, uint64_t now) {
        auto it = EarliestDue(now);
        if (it == timers.end()) return false;
        uint32_t id = it->first;
        Timer t = it->second;
        if (t.periodic) {
            // A late periodic timer is not run again to catch up: it resumes one period on.
            it->second.dueMicros = t.dueMicros + t.periodMicros;
            if (it->second.dueMicros <= now && !IsVirtualClock()) it->second.dueMicros = now + t.periodMicros;
        } else {
            timers.erase(it);
        }
        running = id;
        runner = std::this_thread::get_id();
        hold.unlock();
        t.proc(id, 0, t.user, 0, 0);
        hold.lock();
        running = 0;
        changed.notify_all();
        return true;
    }

    void ThreadMain() {
        std::unique_lock<std::mutex> hold(lock);
        while (!stopping) {
            if (IsVirtualClock()) {
                // The clock's schedulers run the timers; look again now and then in case it switches.
                changed.wait_for(hold, std::chrono::milliseconds(20));
                continue;
            }
            uint64_t now = ClockMicros();
            if (RunOneDue(hold, now)) continue;
            auto next = EarliestDue(UINT64_MAX);
            if (next == timers.end()) {
                changed.wait(hold);
            } else {
                changed.wait_for(hold, std::chrono::microseconds(next->second.dueMicros - now));
            }
        }
    }

    uint64_t NextDue() {
        std::lock_guard<std::mutex> hold(lock);
        auto next = EarliestDue(UINT64_MAX);
        return next == timers.end() ? UINT64_MAX : next->second.dueMicros;
    }

    void RunVirtual(uint64_t now) {
        std::unique_lock<std::mutex> hold(lock);
        RunOneDue(hold, now);
    }
};

TimerService& Service() {
    static TimerService service;
    static std::once_flag started;
    std::call_once(started, [] {
        service.scheduler = AddClockScheduler(
            {[] { return service.NextDue(); }, [](uint64_t now) { service.RunVirtual(now); }});
        service.thread = std::thread([] { service.ThreadMain(); });
    });
    return service;
}

}  // namespace

uint32_t SetMultimediaTimer(uint32_t delayMs, uint32_t resolutionMs, MultimediaTimerProc proc, uintptr_t user,
                            uint32_t type) {
    (void)resolutionMs;
    if (delayMs == 0 || delayMs > MAX_DELAY_MS || proc == nullptr) return 0;
    TimerService& s = Service();
    uint32_t id;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        id = s.nextId++;
        if (s.nextId == 0) s.nextId = 1;
        uint64_t period = uint64_t{delayMs} * 1000;
        s.timers[id] = Timer{period, ClockMicros() + period, proc, user, type == MMTIMER_PERIODIC};
    }
    s.changed.notify_all();
    return id;
}

uint32_t KillMultimediaTimer(uint32_t id) {
    TimerService& s = Service();
    std::unique_lock<std::mutex> hold(s.lock);
    // A one-shot timer leaves the table when its callback starts.
    if (s.timers.erase(id) == 0 && s.running != id) return MMTIMER_INVALID;
    // Wait for its callback in progress, unless that callback is the caller.
    s.changed.wait(hold, [&] { return s.running != id || s.runner == std::this_thread::get_id(); });
    s.changed.notify_all();
    return MMTIMER_OK;
}

}  // namespace plat
