// SIGINT (Ctrl+C in the terminal) and SIGTERM as a request to end, not a kill: the program then
// ends through its own shut-down path (sound closed, windows destroyed, the usual reports).
// The handler does only what a handler may: it raises a flag and wakes a thread of the
// platform, which posts WM_ENDSESSION (wParam 1, lParam 0) to the window with the thread-safe
// posting. The window's procedure decides how to end.
#pragma once

#include "platform/window/window.h"

namespace plat {

// From now on each SIGINT or SIGTERM posts WM_ENDSESSION to window (signals that come close
// together may post once). A second call changes the window. False when the handlers cannot be
// installed.
bool PostEndSessionOnSignals(HWND window);
// The signals' earlier actions come back; the platform's thread ends. Nothing when not started.
void StopEndSessionOnSignals();

// For tests: blocks until every signal taken so far has been posted (a wait for the platform's
// thread, never a sleep).
void WaitForSignalsPosted();

}  // namespace plat
