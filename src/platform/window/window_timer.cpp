// Window timers on the platform clock. WM_TIMER is made when the queue has nothing else, from
// the first due timer, which is then rescheduled from that moment: a late timer fires once,
// not once per missed period.
#include <algorithm>
#include <vector>

#include "platform/system/clock.h"
#include "platform/window/window_internal.h"

namespace plat {
namespace {

// hwnd is null for thread timers. dueMs is absolute, on the NowMs clock.
struct Timer {
    HWND hwnd;
    uintptr_t id;
    uint32_t interval;
    uint64_t dueMs;
    TIMERPROC proc;
};

std::vector<Timer> timers;
// Each thread timer takes the next number from this counter, and the id passed by the caller is
// ignored.
uintptr_t nextThreadTimerId = 0x7F00;

// Shorter intervals are raised to this value: 0 or 5 becomes 10.
constexpr uint32_t MIN_INTERVAL_MS = 10;

}  // namespace

namespace wm {

void KillWindowTimers(HWND hwnd) {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

uint64_t NextTimerDueMs() {
    uint64_t due = UINT64_MAX;
    for (const Timer& t : timers)
        due = std::min(due, t.dueMs);
    return due;
}

bool TakeDueTimer(MSG* msg, HWND filter) {
    uint64_t now = NowMs();
    Timer* first = nullptr;
    for (Timer& t : timers) {
        if (t.dueMs > now) continue;
        // A filter admits the window and its descendants only, so thread timers never pass it.
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
        if (!first || t.dueMs < first->dueMs) first = &t;
    }
    if (!first) return false;
    // The timer restarts from now. For example, interval 100, due at 1000 and taken at 1350 means
    // it fires once and is next due at 1450.
    first->dueMs = now + first->interval;
    *msg = MSG{
        first->hwnd, WM_TIMER, first->id, reinterpret_cast<LPARAM>(first->proc), static_cast<uint32_t>(now),
        {}};
    return true;
}

void ResetTimers() {
    timers.clear();
}

}  // namespace wm

uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t elapseMs, TIMERPROC proc) {
    if (hwnd && !wm::IsLive(hwnd)) return 0;
    if (!hwnd) id = nextThreadTimerId++;
    uint32_t interval = std::max(elapseMs, MIN_INTERVAL_MS);
    uint64_t due = wm::NowMs() + interval;
    for (Timer& t : timers) {
        if (t.hwnd == hwnd && t.id == id) {
            // The same window and id replaces the timer and restarts its countdown.
            t = Timer{hwnd, id, interval, due, proc};
            // A window timer with id 0 reports 1, but it is stored as 0.
            return hwnd ? (id ? id : 1) : id;
        }
    }
    timers.push_back(Timer{hwnd, id, interval, due, proc});
    return hwnd ? (id ? id : 1) : id;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return false;
    timers.erase(it);
    return true;
}

}  // namespace plat
