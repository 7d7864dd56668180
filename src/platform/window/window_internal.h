// The window manager's own records, shared by its source files. Window thread only, except
// where a function says otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/window/display_backend.h"
#include "platform/window/window.h"

namespace plat::wm {

struct WindowClass {
    std::string name;
    WNDCLASS wc{};  // wc.lpszClassName points into name
    ATOM atom = 0;
};

struct Window {
    HWND handle = nullptr;  // a unique number, never reused, not an address
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    std::string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    RECT rect{};                 // the frame: the parent's client coordinates for a child, else desktop
    HWND parent = nullptr;       // children only
    HWND owner = nullptr;        // top-level windows only
    std::vector<HWND> children;  // top of the z-order first
    intptr_t id = 0;
    HINSTANCE instance = nullptr;
    intptr_t userData = 0;
    std::vector<uint8_t> extra;

    bool destroying = false;  // DestroyWindow has begun
    bool destroyed = false;   // gone: every later message is dropped

    RECT update{};  // client coordinates; empty = nothing to repaint
    bool updateErase = false;
    bool framePending = false;  // the border still needs drawing
    HDC ownDC = nullptr;
};

// Window records. Find gives the record of a window that exists (not destroyed) or null.
std::shared_ptr<Window> Find(HWND hwnd);
Window* Get(HWND hwnd);
bool IsLive(HWND hwnd);  // any thread
void AddWindow(std::shared_ptr<Window> w);
void RemoveWindow(HWND hwnd);
std::vector<HWND> AllWindows();  // every window that exists, in no particular order

// The z-order of top-level windows, top first.
std::vector<HWND>& TopLevel();
bool IsTopLevel(const Window& w);
HWND TopLevelOf(HWND hwnd);

// Geometry in desktop coordinates.
RECT FrameOnDesktop(const Window& w);
RECT ClientOnDesktop(const Window& w);
int32_t BorderWidth(const Window& w);
bool IsVisibleChain(const Window& w);  // it and its ancestors are visible
bool IsEnabledChain(const Window& w);  // it and its ancestors are enabled
// The visible part of a desktop rectangle belonging to w (ancestors clip, windows above cut).
std::vector<RECT> VisibleParts(const Window& w, const RECT& desktopRect);

// Painting bookkeeping (window_paint.cpp).
void InvalidateAll(Window& w, bool erase);                         // itself and its children, frame included
void InvalidateDesktopArea(const RECT& desktopRect, HWND except);  // exposed area
void RefreshOwnDCs();  // after the geometry or the z-order changed
HWND FindWindowToPaint();
void FreeWindowDCs(Window& w);
void FreeRetiredDCs();

// Timers (window_timer.cpp).
void KillWindowTimers(HWND hwnd);
bool TakeDueTimer(MSG* msg, HWND filter);  // makes the WM_TIMER of the first due timer
uint64_t NextTimerDueMs();                 // UINT64_MAX: none
void ResetTimers();

// Focus, activation, capture (window_focus.cpp).
// The window is being hidden or destroyed: focus, activation (and on destruction capture)
// leave it and its children.
void ForgetWindow(HWND hwnd, bool destroying);
HWND CaptureWindow();
HWND FocusWindow();
HWND ActiveWindow();
void SetAppActive(bool active);
void ActivateAfterLoss(HWND lost);
void ResetFocus();
void ActivateOnShow(HWND hwnd);

// Input (window_input.cpp).
bool TakeInput(MSG* msg, HWND filter, uint32_t minMsg, uint32_t maxMsg, bool remove);
uint64_t NextInputDueMs();  // a key repeat; UINT64_MAX: none
void ResetInput();

// Messages (message_queue.cpp).
LRESULT Deliver(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
void WakeWaiter();  // any thread
void ResetQueue();
const DisplayBackend& Backend();
void SetDesktopCursor(HCURSOR cursor);
uint64_t NowMs();

// Classes (window_class.cpp).
std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE instance);
void ResetClasses();

}  // namespace plat::wm
