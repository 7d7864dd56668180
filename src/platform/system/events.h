// Auto-reset events: one waiter is released per signal, and the event resets as it releases it.
// Safe to signal from any thread. On the virtual clock a timed wait advances virtual time in
// short waits (running what falls due, which may signal the event) instead of blocking, so a
// test never hangs on an event that nobody signals.
#pragma once

#include <cstdint>

namespace plat {

struct EventObject;
using HEVENT = EventObject*;

constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 1;
constexpr uint32_t WAIT_FAILED = UINT32_MAX;

// An auto-reset event, signalled or not; the name only labels it. Null on failure.
HEVENT CreateEvent(bool signalled, const char* name);
bool SetEvent(HEVENT event);
// WAIT_OBJECT_0 when the event is (or becomes) signalled within milliseconds of platform time,
// then it is reset; WAIT_TIMEOUT when the time runs out; WAIT_FAILED for a null event.
uint32_t WaitForSingleObject(HEVENT event, uint32_t milliseconds);
// Frees the event; nobody may wait on it any more.
bool CloseEvent(HEVENT event);

}  // namespace plat
