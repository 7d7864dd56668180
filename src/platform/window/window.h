// The window manager: window classes, the window tree, the message queue and loop, Send and
// Post, timers, focus, activation, capture, enabling, painting and input. Everything here runs
// on the window thread except PostMessage, which any thread may call.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gdi/cursor_images.h"
#include "platform/types.h"

namespace plat {

// ---- Handles and basic types ---------------------------------------------------------------

struct WindowObject;         // never dereferenced by callers
using HWND = WindowObject*;  // null = no window
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using HMENU = uintptr_t;  // a child window's identifier, as CreateWindow takes it
struct InstanceObject;
using HINSTANCE = InstanceObject*;
struct CursorObject;
using HCURSOR = CursorObject*;
struct IconObject;
using HICON = IconObject*;

using WNDPROC = LRESULT (*)(HWND, uint32_t, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, uint32_t msg, uintptr_t id, uint32_t time);

constexpr uint16_t LOWORD(uintptr_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}
constexpr uint16_t HIWORD(uintptr_t v) {
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(uint16_t lo, uint16_t hi) {
    return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16);
}
constexpr LPARAM MAKELPARAM(uint16_t lo, uint16_t hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16));
}
// Mouse coordinates in lParam are signed 16-bit (negative left of or above a capturing window).
constexpr int32_t GET_X_LPARAM(LPARAM l) {
    return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)));
}
constexpr int32_t GET_Y_LPARAM(LPARAM l) {
    return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l)));
}

// ---- Messages ------------------------------------------------------------------------------
// Our own numbers. The game uses private numbers (300-306, 311-313, 315, 573-581, 1156, 1574,
// 1580, 1690-1693, 8787, 47232, 767676) and the movie layer MM_MCINOTIFY (953); ours start at
// 0x10000 so that they never meet. Controls take 0x10400-0x107FF, dialogs 0x10800-0x108FF.
constexpr uint32_t WM_NULL = 0;
constexpr uint32_t WM_PLATFORM_FIRST = 0x10000;
constexpr uint32_t WM_CREATE = 0x10001;
constexpr uint32_t WM_DESTROY = 0x10002;
constexpr uint32_t WM_NCDESTROY = 0x10003;
constexpr uint32_t WM_MOVE = 0x10004;
constexpr uint32_t WM_SIZE = 0x10005;
constexpr uint32_t WM_ACTIVATE = 0x10006;
constexpr uint32_t WM_SETFOCUS = 0x10007;
constexpr uint32_t WM_KILLFOCUS = 0x10008;
constexpr uint32_t WM_ENABLE = 0x10009;
constexpr uint32_t WM_SETTEXT = 0x1000A;
constexpr uint32_t WM_GETTEXT = 0x1000B;
constexpr uint32_t WM_GETTEXTLENGTH = 0x1000C;
constexpr uint32_t WM_PAINT = 0x1000D;
constexpr uint32_t WM_CLOSE = 0x1000E;
constexpr uint32_t WM_QUIT = 0x1000F;
constexpr uint32_t WM_ERASEBKGND = 0x10010;
constexpr uint32_t WM_SHOWWINDOW = 0x10011;
constexpr uint32_t WM_ACTIVATEAPP = 0x10012;
constexpr uint32_t WM_SETCURSOR = 0x10013;
constexpr uint32_t WM_CAPTURECHANGED = 0x10014;
constexpr uint32_t WM_SYSCOMMAND = 0x10015;
constexpr uint32_t WM_COMMAND = 0x10016;
constexpr uint32_t WM_TIMER = 0x10017;
constexpr uint32_t WM_DRAWITEM = 0x10018;
constexpr uint32_t WM_MEASUREITEM = 0x10019;
constexpr uint32_t WM_SETFONT = 0x1001A;
constexpr uint32_t WM_GETFONT = 0x1001B;
constexpr uint32_t WM_INITDIALOG = 0x1001C;
constexpr uint32_t WM_QUERYNEWPALETTE = 0x1001D;
constexpr uint32_t WM_PALETTECHANGED = 0x1001E;
constexpr uint32_t WM_CTLCOLOREDIT = 0x1001F;
constexpr uint32_t WM_CTLCOLORLISTBOX = 0x10020;
constexpr uint32_t WM_CTLCOLORSTATIC = 0x10021;
constexpr uint32_t WM_CTLCOLORBTN = 0x10022;
constexpr uint32_t WM_GETDLGCODE = 0x10023;
constexpr uint32_t WM_VKEYTOITEM = 0x10024;  // a list asks its parent about a key (controls.h)
constexpr uint32_t WM_ENDSESSION = 0x10025;  // the session ends: SIGINT or SIGTERM (termination_signals.h)
constexpr uint32_t WM_KEYDOWN = 0x10100;
constexpr uint32_t WM_KEYUP = 0x10101;
constexpr uint32_t WM_CHAR = 0x10102;
constexpr uint32_t WM_SYSKEYDOWN = 0x10103;
constexpr uint32_t WM_SYSKEYUP = 0x10104;
constexpr uint32_t WM_SYSCHAR = 0x10105;
constexpr uint32_t WM_MOUSEMOVE = 0x10200;
constexpr uint32_t WM_LBUTTONDOWN = 0x10201;
constexpr uint32_t WM_LBUTTONUP = 0x10202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x10203;
constexpr uint32_t WM_RBUTTONDOWN = 0x10204;
constexpr uint32_t WM_RBUTTONUP = 0x10205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x10206;
constexpr uint32_t WM_MBUTTONDOWN = 0x10207;
constexpr uint32_t WM_MBUTTONUP = 0x10208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x10209;
constexpr uint32_t WM_KEYFIRST = WM_KEYDOWN;
constexpr uint32_t WM_KEYLAST = WM_SYSCHAR;
constexpr uint32_t WM_MOUSEFIRST = WM_MOUSEMOVE;
constexpr uint32_t WM_MOUSELAST = WM_MBUTTONDBLCLK;
constexpr uint32_t WM_CONTROL_FIRST = 0x10400;  // controls' own messages (BM_, LB_, EM_, ...)
constexpr uint32_t WM_DIALOG_FIRST = 0x10800;   // dialog messages (DM_...)

// WM_SIZE wParam
constexpr WPARAM SIZE_RESTORED = 0;
// WM_ACTIVATE wParam low word
constexpr uint16_t WA_INACTIVE = 0;
constexpr uint16_t WA_ACTIVE = 1;
constexpr uint16_t WA_CLICKACTIVE = 2;
// WM_SYSCOMMAND wParam
constexpr WPARAM SC_CLOSE = 0xF060;
// WM_SETCURSOR lParam low word: where the mouse is
constexpr uint16_t HTCLIENT = 1;
// Mouse message wParam: buttons and modifier keys held
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// ---- Virtual keys --------------------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A', '0'); keys that have an ASCII
// control character use it; the others are our own numbers. All are below 256.
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_CANCEL = 0x03;  // Ctrl+Break
constexpr uint32_t VK_SHIFT = 0x80;
constexpr uint32_t VK_CONTROL = 0x81;
constexpr uint32_t VK_MENU = 0x82;  // Alt
constexpr uint32_t VK_PAUSE = 0x83;
constexpr uint32_t VK_CAPITAL = 0x84;
constexpr uint32_t VK_PRIOR = 0x85;  // Page Up
constexpr uint32_t VK_NEXT = 0x86;   // Page Down
constexpr uint32_t VK_END = 0x87;
constexpr uint32_t VK_HOME = 0x88;
constexpr uint32_t VK_LEFT = 0x89;
constexpr uint32_t VK_UP = 0x8A;
constexpr uint32_t VK_RIGHT = 0x8B;
constexpr uint32_t VK_DOWN = 0x8C;
constexpr uint32_t VK_INSERT = 0x8D;
constexpr uint32_t VK_DELETE = 0x8E;
constexpr uint32_t VK_NUMPAD0 = 0x90;  // to VK_NUMPAD9 = 0x99
constexpr uint32_t VK_MULTIPLY = 0x9A;
constexpr uint32_t VK_ADD = 0x9B;
constexpr uint32_t VK_SUBTRACT = 0x9C;
constexpr uint32_t VK_DECIMAL = 0x9D;
constexpr uint32_t VK_DIVIDE = 0x9E;
constexpr uint32_t VK_F1 = 0xA0;
constexpr uint32_t VK_F2 = 0xA1;
constexpr uint32_t VK_F3 = 0xA2;
constexpr uint32_t VK_F4 = 0xA3;
constexpr uint32_t VK_F5 = 0xA4;
constexpr uint32_t VK_F6 = 0xA5;
constexpr uint32_t VK_F7 = 0xA6;
constexpr uint32_t VK_F8 = 0xA7;
constexpr uint32_t VK_F9 = 0xA8;
constexpr uint32_t VK_F10 = 0xA9;
constexpr uint32_t VK_F11 = 0xAA;
constexpr uint32_t VK_F12 = 0xAB;
constexpr uint32_t VK_OEM_MINUS = 0xB0;
constexpr uint32_t VK_OEM_PLUS = 0xB1;
constexpr uint32_t VK_OEM_COMMA = 0xB2;
constexpr uint32_t VK_OEM_PERIOD = 0xB3;
constexpr uint32_t VK_OEM_1 = 0xB4;  // ;:
constexpr uint32_t VK_OEM_2 = 0xB5;  // /?
constexpr uint32_t VK_OEM_3 = 0xB6;  // `~
constexpr uint32_t VK_OEM_4 = 0xB7;  // [{
constexpr uint32_t VK_OEM_5 = 0xB8;  // \|
constexpr uint32_t VK_OEM_6 = 0xB9;  // ]}
constexpr uint32_t VK_OEM_7 = 0xBA;  // '"
constexpr uint32_t VK_LBUTTON = 0xC0;
constexpr uint32_t VK_RBUTTON = 0xC1;
constexpr uint32_t VK_MBUTTON = 0xC2;

// Key message lParam: repeat count (bits 0-15), scan code (16-23), Alt held (29), key was
// down before (30), key being released (31).
constexpr LPARAM KEY_PREVIOUSLY_DOWN = LPARAM{1} << 30;
constexpr LPARAM KEY_RELEASED = LPARAM{1} << 31;

// GetKeyState: the high bit (the value is negative) while the key is down.
int16_t GetKeyState(uint32_t vk);
int16_t GetAsyncKeyState(uint32_t vk);

// ---- Styles --------------------------------------------------------------------------------
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_DBLCLKS = 0x0008;
constexpr uint32_t CS_OWNDC = 0x0020;
constexpr uint32_t CS_BYTEALIGNCLIENT = 0x1000;  // accepted, no effect
constexpr uint32_t CS_BYTEALIGNWINDOW = 0x2000;  // accepted, no effect
constexpr uint32_t CS_GLOBALCLASS = 0x4000;

constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;  // a one-pixel black frame around the client area
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_GROUP = 0x00020000;
// The low 16 bits of a style belong to the window's class (BS_, LBS_, ES_, SS_, DS_ ...).

// ---- Window classes ------------------------------------------------------------------------
struct WNDCLASS {
    uint32_t style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int32_t cbClsExtra = 0;
    int32_t cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;  // null: no erasing
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// Class names match without regard to case. A class registered with a null instance (the
// system classes: "button", "edit", "listbox", "static") is found for every instance.
ATOM RegisterClass(const WNDCLASS* wc);  // 0 on failure (no name or procedure, or taken)
bool UnregisterClass(const char* className, HINSTANCE instance);
// Fills *wc with the class; its lpszClassName stays valid while the class is registered.
bool GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);

// ---- Windows -------------------------------------------------------------------------------
struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int32_t cy, cx, y, x;
    uint32_t style;
    const char* lpszName;
    const char* lpszClass;
    uint32_t dwExStyle;
};

// parent is the parent of a WS_CHILD window (which then gets identifier id) and the owner of
// a pop-up. Coordinates are the parent's client coordinates for a child, desktop coordinates
// otherwise. WM_CREATE (lParam: CREATESTRUCT*) runs inside the call; -1 from it, or the window
// destroyed during it, makes the call return null.
HWND CreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                    int32_t y, int32_t width, int32_t height, HWND parent, HMENU id, HINSTANCE instance,
                    void* param);
HWND CreateWindow(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                  int32_t width, int32_t height, HWND parent, HMENU id, HINSTANCE instance, void* param);
// Destroys the owned pop-ups first, then sends WM_DESTROY, then destroys the children; a
// window destroyed twice (or inside its own WM_DESTROY) gets WM_DESTROY once.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);         // exists and is not yet destroyed
bool IsWindowVisible(HWND hwnd);  // it and all its ancestors are visible
bool IsWindowEnabled(HWND hwnd);
bool IsChild(HWND parent, HWND hwnd);  // hwnd is a descendant of parent

HWND GetDesktopWindow();    // covers the virtual desktop; parent of no window
HWND GetParent(HWND hwnd);  // the parent of a child, else the owner
constexpr uint32_t GW_HWNDNEXT = 2;
constexpr uint32_t GW_HWNDPREV = 3;
constexpr uint32_t GW_OWNER = 4;
constexpr uint32_t GW_CHILD = 5;
HWND GetWindow(HWND hwnd, uint32_t relation);
HWND GetDlgItem(HWND parent, int32_t id);
// The first top-level window, top of the z-order first, with this class (any when null) and
// this title (any when null); names match without regard to case.
HWND FindWindow(const char* className, const char* title);
int32_t GetClassName(HWND hwnd, char* buffer, int32_t size);  // copies at most size-1 chars
int32_t GetDlgCtrlID(HWND hwnd);

constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWNOACTIVATE = 4;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_SHOWNA = 8;
bool ShowWindow(HWND hwnd, int32_t how);  // returns whether it was visible before
// Sends WM_PAINT at once when the window has something to repaint.
bool UpdateWindow(HWND hwnd);
bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(uintptr_t{1});
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;
constexpr uint32_t SWP_NOREDRAW = 0x0008;
constexpr uint32_t SWP_NOACTIVATE = 0x0010;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr uint32_t SWP_HIDEWINDOW = 0x0080;
bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t flags);
bool BringWindowToTop(HWND hwnd);

bool GetWindowRect(HWND hwnd, RECT* rect);  // desktop coordinates, frame included
bool GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height) of the client area
bool ClientToScreen(HWND hwnd, POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);
HWND WindowFromPoint(POINT desktopPoint);  // the deepest visible window there, or null

bool SetWindowText(HWND hwnd, const char* text);
int32_t GetWindowText(HWND hwnd, char* buffer, int32_t size);  // copies at most size-1 chars
int32_t GetWindowTextLength(HWND hwnd);

// Window longs. Non-negative offsets address the class's window extra bytes.
constexpr int32_t GWL_WNDPROC = -4;
constexpr int32_t GWL_HINSTANCE = -6;
constexpr int32_t GWL_HWNDPARENT = -8;
constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
constexpr int32_t GWL_USERDATA = -21;
constexpr int32_t GWL_ID = -12;
intptr_t GetWindowLong(HWND hwnd, int32_t index);
intptr_t SetWindowLong(HWND hwnd, int32_t index, intptr_t value);  // returns the old value

// ---- Messages, the queue and the loop ------------------------------------------------------
struct MSG {
    HWND hwnd;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t time;  // tick count when posted
    POINT pt;       // cursor position in desktop coordinates when posted
};

// A direct, re-entrant call of the window's procedure; 0 for a window that no longer exists.
LRESULT SendMessage(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
// Any thread. FIFO. A null window posts to the window thread's queue itself (GetMessage
// returns it with a null hwnd). Messages for a window that is gone are dropped, including
// those already queued when it goes.
bool PostMessage(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int32_t exitCode);

// Order of retrieval: posted messages, then input (keys to the focus window as it is at this
// moment, mouse to the capture or the window under the cursor), then WM_PAINT, then WM_TIMER.
// Returns 0 on WM_QUIT (msg->wParam holds the code), -1 on a bad call, else 1. Waits while
// there is nothing: on the real clock for input, posts and timers; on the virtual clock by
// calling the idle hook (and failing loudly without one, since nothing else could wake it).
int32_t GetMessage(MSG* msg, HWND filter, uint32_t minMsg, uint32_t maxMsg);
constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;
bool PeekMessage(MSG* msg, HWND filter, uint32_t minMsg, uint32_t maxMsg, uint32_t removeFlags);
bool TranslateMessage(const MSG* msg);  // posts WM_CHAR for a key that makes a character
LRESULT DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
uint32_t GetMessageTime();  // the time of the message last retrieved

// A modal loop (message boxes, dialogs): takes, translates and dispatches messages until done()
// is true. A WM_QUIT taken meanwhile ends it and is posted again for the outer loop; the
// result is then false.
bool RunModalLoop(const std::function<bool()>& done);
// The same, with takeOver seeing each message first (a dialog's Enter and Escape); a message it
// answers true for is neither translated nor dispatched.
bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(const MSG&)>& takeOver);

// Called by GetMessage on the virtual clock whenever it would wait: the test acts there
// (injects input, advances the clock, reads pixels, posts WM_QUIT). Pass an empty function to
// remove it.
void SetIdleHook(std::function<void()> hook);

// ---- Timers --------------------------------------------------------------------------------
// Due times follow the platform clock. A timer due while the queue is empty makes one WM_TIMER
// (wParam id, lParam the TIMERPROC) and is rescheduled from that moment, so timers never pile
// up. Setting an existing (hwnd, id) restarts it; timers die with their window. Intervals
// under 10 ms count as 10 ms.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t elapseMs, TIMERPROC proc);
bool KillTimer(HWND hwnd, uintptr_t id);

// ---- Focus, activation, capture, enabling --------------------------------------------------
// Does nothing (returns null) for a disabled window; otherwise sends WM_KILLFOCUS and
// WM_SETFOCUS and returns the previous focus window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);  // top-level windows; WM_ACTIVATE to both
HWND GetActiveWindow();
bool SetForegroundWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);  // the previous capture window gets WM_CAPTURECHANGED
bool ReleaseCapture();
HWND GetCapture();
// Sends WM_ENABLE only when the state changes; returns whether it was disabled before.
// Disabling takes the focus from the window and its children.
bool EnableWindow(HWND hwnd, bool enable);

// ---- Cursors and icons ---------------------------------------------------------------------
// The shapes (CursorPicture) and their pictures are GDI's (cursor_images.h).
// System cursors and icons: instance null and one of these names.
inline const char* const IDC_ARROW = "#32512";
inline const char* const IDC_WAIT = "#32514";
inline const char* const IDI_APPLICATION = "#32512";
// The program's own cursors ("CrsHand", "CursorXY", "CursorRX", "CursorRY", "CursorRZ",
// "CursorZoom") load by name for any instance; AddCursorResource declares further names.
void AddCursorResource(HINSTANCE instance, const char* name, CursorPicture shape);
HCURSOR LoadCursor(HINSTANCE instance, const char* name);  // null when unknown
bool DestroyCursor(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous cursor
HCURSOR GetCursor();
CursorPicture GetCursorShape(HCURSOR cursor);
HICON LoadIcon(HINSTANCE instance, const char* name);  // any name; icons are never drawn
bool DestroyIcon(HICON icon);
bool GetCursorPos(POINT* point);  // desktop coordinates
bool SetCursorPos(int32_t x, int32_t y);
// Programs have one instance; it is what WinMain receives.
HINSTANCE GetProgramInstance();

// ---- Painting ------------------------------------------------------------------------------
struct PAINTSTRUCT {
    HDC hdc;
    bool fErase;   // the background still needs erasing (WM_ERASEBKGND returned 0)
    RECT rcPaint;  // the part to repaint, client coordinates
};
// rect null = the whole client area. The update region is kept as its bounding rectangle.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase);
// Sends WM_ERASEBKGND when erasing is pending (DefWindowProc fills with the class brush),
// validates the update region and returns a device context clipped to it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A device context for the window's client area (for the whole desktop when hwnd is null),
// clipped to what is visible of it. CS_OWNDC windows keep one for life; ReleaseDC leaves it.
HDC GetDC(HWND hwnd);
int32_t ReleaseDC(HWND hwnd, HDC hdc);

// ---- Message boxes -------------------------------------------------------------------------
constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr uint32_t MB_ICONWARNING = 0x00000030;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
constexpr uint32_t MB_SYSTEMMODAL = 0x00001000;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
// Modal: the owner is disabled while the box is up and timers and posted messages keep
// flowing. A null caption means "Error". With a hook installed the hook answers instead.
int32_t MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags);
using MessageBoxHook =
    std::function<int32_t(HWND owner, const char* text, const char* caption, uint32_t flags)>;
void SetMessageBoxHook(MessageBoxHook hook);  // empty function: no hook

// The system beep switch; there is no beep, the setting is only kept.
constexpr uint32_t SPI_SETBEEP = 0x0002;
constexpr uint32_t SPI_GETBEEP = 0x0001;
bool SystemParametersInfo(uint32_t action, uint32_t param, void* pv, uint32_t winIni);

// ---- The whole layer -----------------------------------------------------------------------
// Destroys every window, timer, class and queued message: back to the state at start. Tests
// call it between cases; the program does not need it.
void ResetWindowManager();

}  // namespace plat
