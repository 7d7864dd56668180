/*
 * Registers three window classes that share one procedure, which logs chosen messages as
 * "name:MESSAGE" into a single static Recorder and lets a test's action answer a message before
 * DefWindowProc. RegisterRecorderClasses must run before windows are made, since it also empties
 * the recorder. MakeWindow creates windows of these classes, and Pump delivers their queued
 * messages.
 */
#include "window_recorder.h"

#include "support/platform_harness.h"

namespace window_test {

Recorder& Rec() {
    // A function-local static, so every window and test shares the one recorder, built on first
    // use.
    static Recorder r;
    return r;
}

const char* MessageName(uint32_t msg) {
    switch (msg) {
        case WM_CREATE:
            return "CREATE";
        case WM_DESTROY:
            return "DESTROY";
        case WM_NCDESTROY:
            return "NCDESTROY";
        case WM_SIZE:
            return "SIZE";
        case WM_MOVE:
            return "MOVE";
        case WM_SHOWWINDOW:
            return "SHOWWINDOW";
        case WM_ACTIVATE:
            return "ACTIVATE";
        case WM_ACTIVATEAPP:
            return "ACTIVATEAPP";
        case WM_SETFOCUS:
            return "SETFOCUS";
        case WM_KILLFOCUS:
            return "KILLFOCUS";
        case WM_ENABLE:
            return "ENABLE";
        case WM_PAINT:
            return "PAINT";
        case WM_ERASEBKGND:
            return "ERASEBKGND";
        case WM_TIMER:
            return "TIMER";
        case WM_KEYDOWN:
            return "KEYDOWN";
        case WM_KEYUP:
            return "KEYUP";
        case WM_CHAR:
            return "CHAR";
        case WM_SYSKEYDOWN:
            return "SYSKEYDOWN";
        case WM_SYSKEYUP:
            return "SYSKEYUP";
        case WM_MOUSEMOVE:
            return "MOUSEMOVE";
        case WM_LBUTTONDOWN:
            return "LDOWN";
        case WM_LBUTTONUP:
            return "LUP";
        case WM_LBUTTONDBLCLK:
            return "LDBL";
        case WM_RBUTTONDOWN:
            return "RDOWN";
        case WM_RBUTTONUP:
            return "RUP";
        case WM_CAPTURECHANGED:
            return "CAPTURECHANGED";
        case WM_SETCURSOR:
            return "SETCURSOR";
        case WM_SYSCOMMAND:
            return "SYSCOMMAND";
        case WM_CLOSE:
            return "CLOSE";
        case WM_QUERYNEWPALETTE:
            return "QUERYNEWPALETTE";
        // Unlisted messages all log as "OTHER", so they cannot be told apart in the log.
        default:
            return "OTHER";
    }
}

namespace {

LRESULT RecorderProc(HWND h, uint32_t msg, WPARAM w, LPARAM l) {
    Recorder& r = Rec();
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
        // Names are only known from WM_CREATE on, so any earlier logged message shows as "?". A
        // null title is stored as "".
        r.names[h] = cs->lpszName ? cs->lpszName : "";
    }
    if (r.logged.count(msg)) r.log.push_back(r.Name(h) + ":" + MessageName(msg));
    LRESULT result = 0;
    if (r.act) {
        // Copying keeps the running callable alive if it assigns r.act during the call. Destroying
        // a std::function while it runs is undefined behaviour.
        auto act = r.act;  // the action may replace itself
        // When the action returns true, its result is returned and DefWindowProc is skipped.
        // Otherwise the result is dropped.
        if (act(h, msg, w, l, result)) return result;
    }
    return DefWindowProc(h, msg, w, l);
}

}  // namespace

void RegisterRecorderClasses(HBRUSH brush) {
    // Clears the log, the logged set, the names and the action, so each test starts from an empty
    // recorder.
    Rec() = Recorder{};
    const struct {
        const char* name;
        uint32_t style;
    } kinds[] = {{"Rec", 0}, {"RecDbl", CS_DBLCLKS}, {"RecOwn", CS_OWNDC}};
    for (auto& k : kinds) {
        WNDCLASS wc;
        wc.style = k.style;
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetProgramInstance();
        wc.hbrBackground = brush;
        wc.lpszClassName = k.name;
        RegisterClass(&wc);
    }
}

HWND MakeWindow(const char* name, uint32_t style, int32_t x, int32_t y, int32_t w, int32_t h, HWND parent,
                const char* cls, HMENU id) {
    // For a child window, the id passed as the menu handle serves as its control id.
    return CreateWindow(cls, name, style, x, y, w, h, parent, id, GetProgramInstance(), nullptr);
}

void Pump() {
    testing_support::DispatchReady();
}

}  // namespace window_test
