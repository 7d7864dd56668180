// Focus, activation, mouse capture and enabling.
#include <algorithm>

#include "platform/window/window_internal.h"

namespace plat {
namespace {

// Holds the one focus window, active top-level window and capture window, plus whether the
// application is active, and sends the messages that announce each change. SetFocus first
// activates the target's top-level window, and SetActiveWindow drops a focus lying outside the
// newly active window. Every SendMessage can run a handler that changes these handles or destroys
// windows, so the code re-reads them and checks IsLive after each send.
HWND focus = nullptr;
HWND active = nullptr;
HWND capture = nullptr;
bool appActive = false;

bool Within(HWND hwnd, HWND root) {
    return hwnd && (hwnd == root || IsChild(root, hwnd));
}

// A window can be activated only if it is visible, enabled and not being destroyed.
bool Activatable(HWND h) {
    wm::Window* w = wm::Get(h);
    return w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

}  // namespace

namespace wm {

HWND CaptureWindow() {
    return capture;
}
HWND FocusWindow() {
    return focus;
}
HWND ActiveWindow() {
    return active;
}

void SetAppActive(bool on) {
    if (appActive == on) return;
    appActive = on;
    // Iterates over a copy, since WM_ACTIVATEAPP handlers may create or destroy top-level windows.
    for (HWND t : std::vector<HWND>(TopLevel()))
        SendMessage(t, WM_ACTIVATEAPP, on ? 1 : 0, 0);
}

void ActivateOnShow(HWND hwnd) {
    if (Activatable(hwnd)) SetActiveWindow(hwnd);
}

// The successor is the lost window's owner if that can be activated, else the first other
// activatable top-level window; with none, activation and any focus inside the lost window are
// cleared.
void ActivateAfterLoss(HWND lost) {
    Window* w = Get(lost);
    HWND next = nullptr;
    if (w && w->owner && Activatable(w->owner)) next = w->owner;
    for (HWND t : TopLevel()) {
        if (next) break;
        if (t != lost && Activatable(t)) next = t;
    }
    if (next) {
        SetActiveWindow(next);
    } else {
        HWND old = active;
        active = nullptr;
        if (old) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
        if (focus && Within(focus, lost)) {
            HWND f = focus;
            focus = nullptr;
            SendMessage(f, WM_KILLFOCUS, 0, 0);
        }
    }
}

void ForgetWindow(HWND hwnd, bool destroying) {
    // Capture goes only on destruction; a window that is merely hidden keeps it.
    if (destroying && Within(capture, hwnd)) capture = nullptr;
    if (Within(focus, hwnd)) {
        HWND f = focus;
        Window* w = Get(hwnd);
        // A hidden child passes the focus to its parent; otherwise activation decides.
        HWND to = (!destroying && w && w->parent) ? w->parent : nullptr;
        // Cleared before WM_KILLFOCUS so that its handler sees no focus.
        focus = nullptr;
        SendMessage(f, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
        if (to && IsLive(to)) {
            focus = to;
            SendMessage(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(f), 0);
        }
    }
    if (active == hwnd) ActivateAfterLoss(hwnd);
}

void ResetFocus() {
    focus = active = capture = nullptr;
    appActive = false;
}

}  // namespace wm

HWND SetFocus(HWND hwnd) {
    HWND old = focus;
    if (!hwnd) {
        focus = nullptr;
        if (old) SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    wm::Window* w = wm::Get(hwnd);
    if (!w || w->destroying || !wm::IsEnabledChain(*w)) return nullptr;
    HWND top = wm::TopLevelOf(hwnd);
    // Activation runs handlers that may destroy hwnd or move the focus, hence the liveness recheck
    // and the fresh read of old.
    if (top != active) {
        SetActiveWindow(top);
        if (!wm::IsLive(hwnd)) return nullptr;
        old = focus;
    }
    if (old == hwnd) return old;
    focus = hwnd;
    if (old && wm::IsLive(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // Skipped if the WM_KILLFOCUS handler moved the focus elsewhere; old is still returned.
    if (focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    return focus;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND top = wm::TopLevelOf(hwnd);
    if (!top) return nullptr;
    HWND old = active;
    if (top == old) return old;
    active = top;
    if (old && wm::IsLive(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    if (focus && !Within(focus, top)) {
        HWND f = focus;
        focus = nullptr;
        if (wm::IsLive(f)) SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    // Stops here if a handler of the messages above activated another window or destroyed top.
    if (active != top || !wm::IsLive(top)) return old;
    wm::SetAppActive(true);
    BringWindowToTop(top);
    SendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    // The newly active window may realise its palette now.
    if (active == top) SendMessage(top, WM_QUERYNEWPALETTE, 0, 0);
    return old;
}

HWND GetActiveWindow() {
    return active;
}

bool SetForegroundWindow(HWND hwnd) {
    // The second test covers a start with nothing active, where SetActiveWindow returns null
    // although top did become active.
    return SetActiveWindow(hwnd) != nullptr || active == wm::TopLevelOf(hwnd);
}

HWND SetCapture(HWND hwnd) {
    HWND old = capture;
    if (!wm::IsLive(hwnd)) return old;
    capture = hwnd;
    if (old && old != hwnd && wm::IsLive(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

bool ReleaseCapture() {
    HWND old = capture;
    capture = nullptr;
    if (old && wm::IsLive(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture() {
    return capture;
}

bool EnableWindow(HWND hwnd, bool enable) {
    wm::Window* w = wm::Get(hwnd);
    if (!w) return false;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // An unchanged state sends no WM_ENABLE; enabling an already enabled window returns false.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // Disabling takes away focus and capture held by the window or any of its descendants.
        if (Within(focus, hwnd)) SetFocus(nullptr);
        if (Within(capture, hwnd)) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

}  // namespace plat
