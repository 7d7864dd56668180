/*
 * Implements auto-reset events as a flag under a mutex, with a condition variable. SetEvent sets
 * the flag and wakes one waiter, and a successful wait consumes the flag.
 */
#include "platform/system/events.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>

#include "platform/system/clock.h"

namespace plat {

struct EventObject {
    std::string name;
    std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
};

namespace {

// Takes the signal if there is one, resetting the event.
bool TakeSignal(EventObject& event) {
    std::lock_guard<std::mutex> hold(event.lock);
    if (!event.signalled) return false;
    event.signalled = false;
    return true;
}

}  // namespace

HEVENT CreateEvent(bool signalled, const char* name) {
    auto* event = new (std::nothrow) EventObject;
    if (!event) return nullptr;
    event->name = name ? name : "";
    event->signalled = signalled;
    return event;
}

bool SetEvent(HEVENT event) {
    if (!event) return false;
    {
        std::lock_guard<std::mutex> hold(event->lock);
        event->signalled = true;
    }
    event->changed.notify_one();
    return true;
}

uint32_t WaitForSingleObject(HEVENT event, uint32_t milliseconds) {
    if (!event) return WAIT_FAILED;
    if (IsVirtualClock()) {
        // Each pass checks, then advances 1 ms of virtual time: a 3 ms wait checks up to four
        // times, and a 0 ms wait checks once.
        for (uint32_t waited = 0;; ++waited) {
            if (TakeSignal(*event)) return WAIT_OBJECT_0;
            if (waited >= milliseconds) return WAIT_TIMEOUT;
            ShortWait();
        }
    }
    std::unique_lock<std::mutex> hold(event->lock);
    // The predicate covers wakeups with no signal, and the reset below happens under the same
    // lock, so one signal releases one waiter.
    if (!event->changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                 [&] { return event->signalled; }))
        return WAIT_TIMEOUT;
    event->signalled = false;
    return WAIT_OBJECT_0;
}

bool CloseEvent(HEVENT event) {
    if (!event) return false;
    delete event;
    return true;
}

}  // namespace plat
