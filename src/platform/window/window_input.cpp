// Keyboard and mouse input: the input queue fed by PushInput, routing when a message is taken
// (keys to the focus window of that moment, mouse to the capture or the window under the
// cursor), key repeat and double clicks on the platform clock, key state, WM_CHAR.
#include <array>
#include <cstdlib>
#include <deque>

#include "platform/gdi/rect.h"
#include "platform/system/clock.h"
#include "platform/window/input.h"
#include "platform/window/window_internal.h"

namespace plat {
namespace {

// Turns backend events from PushInput into a queue of raw key and mouse entries and hands them out
// as window messages through TakeInput. The target is resolved only when an entry is taken: keys
// go to the focus or active window, mouse input to the capture window or the window under the
// cursor, and entries nobody can take are dropped. Two key tables are kept, keyDown changing on
// arrival and keySeen as messages are taken, so GetKeyState matches the message in hand while
// GetAsyncKeyState is live. TakeInput also generates key repeat, sends WM_SETCURSOR, activates on
// presses and detects double clicks; TranslateMessage posts characters.
struct RawInput {
    uint32_t message;
    uint32_t vk;      // keys
    LPARAM keyParam;  // keys
    POINT pt;         // mouse, desktop
    WPARAM buttons;   // mouse: MK_ flags at the time
    uint32_t time;
};

std::deque<RawInput> inputQueue;
std::array<bool, 256> keyDown{};       // as the input arrived
// Updated by NoteKeyTaken as key entries leave the queue, dropped ones included, so GetKeyState
// and TranslateMessage see the state matching the message in hand.
std::array<bool, 256> keySeen{};       // as of the messages taken so far
// A swallowed down is never queued, and its matching up is dropped too.
std::array<bool, 256> keySwallowed{};  // downs used by the system (Alt+Enter, Alt+F4)
bool capsLock = false;
POINT cursor{0, 0};
HCURSOR currentCursor = nullptr;

// Last non-swallowed key pressed, zero when none repeats; repeatDueMs is on the NowMs clock.
uint32_t repeatVk = 0;
uint64_t repeatDueMs = 0;

struct Click {
    bool valid = false;
    HWND window = nullptr;
    uint32_t downMessage = 0;
    POINT pt{};
    uint32_t time = 0;
};
Click lastClick;

uint32_t Now32() {
    return GetTickCount();
}

// Read from the arrival-time table, so a mouse entry carries the buttons and modifiers held when
// it was queued.
WPARAM MouseKeys() {
    WPARAM k = 0;
    if (keyDown[VK_LBUTTON]) k |= MK_LBUTTON;
    if (keyDown[VK_RBUTTON]) k |= MK_RBUTTON;
    if (keyDown[VK_MBUTTON]) k |= MK_MBUTTON;
    if (keyDown[VK_SHIFT]) k |= MK_SHIFT;
    if (keyDown[VK_CONTROL]) k |= MK_CONTROL;
    return k;
}

LPARAM KeyParam(uint32_t vk, bool previouslyDown, bool releasing) {
    // Repeat count 1, the low byte of vk in bits 16 to 23, and bit 29 while Alt is held.
    LPARAM l = 1 | (static_cast<LPARAM>(vk & 0xFF) << 16);
    if (keyDown[VK_MENU]) l |= LPARAM{1} << 29;
    if (previouslyDown) l |= KEY_PREVIOUSLY_DOWN;
    if (releasing) l |= KEY_RELEASED;
    return l;
}

bool SystemKey(uint32_t vk) {
    // Alt+X gives WM_SYSKEYDOWN, while Ctrl+Alt+X gives WM_KEYDOWN.
    return (keyDown[VK_MENU] || vk == VK_MENU) && !keyDown[VK_CONTROL];
}

void QueueKey(uint32_t vk, bool down, bool repeat) {
    uint32_t msg = SystemKey(vk) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    inputQueue.push_back(RawInput{msg, vk, KeyParam(vk, down ? repeat : true, !down), cursor, 0, Now32()});
}

void QueueMouse(uint32_t msg) {
    // Consecutive moves merge into the newest one at the back, so only the latest position waits;
    // a move after a button entry starts a new entry.
    if (msg == WM_MOUSEMOVE && !inputQueue.empty() && inputQueue.back().message == WM_MOUSEMOVE) {
        inputQueue.back().pt = cursor;
        inputQueue.back().time = Now32();
        return;
    }
    inputQueue.push_back(RawInput{msg, 0, 0, cursor, MouseKeys(), Now32()});
}

void PostClose() {
    // Nothing is posted when there is neither an active window nor a visible top-level window.
    HWND target = GetActiveWindow();
    if (!target) {
        for (HWND t : wm::TopLevel())
            if (IsWindowVisible(t)) {
                target = t;
                break;
            }
    }
    if (target) PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void MoveCursor(int32_t x, int32_t y) {
    const Surface& d = GetDesktopSurface();
    // max(0, ...) keeps the std::clamp range valid on an empty desktop, pinning the cursor at 0.
    cursor.x = std::clamp(x, 0, std::max(0, d.width - 1));
    cursor.y = std::clamp(y, 0, std::max(0, d.height - 1));
}

bool InRange(uint32_t msg, uint32_t minMsg, uint32_t maxMsg) {
    return (minMsg == 0 && maxMsg == 0) || (msg >= minMsg && msg <= maxMsg);
}

bool ForWindow(HWND target, HWND filter) {
    return !filter || target == filter || IsChild(filter, target);
}

uint32_t DoubleClickOf(uint32_t down) {
    return down + 2;  // WM_xBUTTONDOWN, UP, DBLCLK are consecutive
}

// Turns a press into a double click when it is the second within the time and the box, on
// the same window with the same button, and the window's class asks for double clicks.
uint32_t ClassifyPress(HWND target, uint32_t down, POINT pt, uint32_t time) {
    // Unsigned subtraction keeps the interval right across the tick counter wrap: 0xFFFFFFF0 to
    // 0x10 gives 0x20.
    bool second = lastClick.valid && lastClick.window == target && lastClick.downMessage == down &&
                  time - lastClick.time < DOUBLE_CLICK_MS &&
                  std::abs(pt.x - lastClick.pt.x) <= DOUBLE_CLICK_BOX / 2 &&
                  std::abs(pt.y - lastClick.pt.y) <= DOUBLE_CLICK_BOX / 2;
    if (second) {
        // The pair is used up even without CS_DBLCLKS, so a third press starts a new pair.
        lastClick.valid = false;
        wm::Window* w = wm::Get(target);
        if (w && w->cls && (w->cls->wc.style & CS_DBLCLKS)) return DoubleClickOf(down);
        return down;
    }
    lastClick = Click{true, target, down, pt, time};
    return down;
}

void NoteKeyTaken(const RawInput& in) {
    if (in.message >= WM_KEYFIRST && in.message <= WM_KEYLAST) {
        // Downs mark the key held; any other key-range message releases it.
        keySeen[in.vk & 0xFF] = in.message == WM_KEYDOWN || in.message == WM_SYSKEYDOWN;
    }
}

}  // namespace

namespace wm {

bool TakeInput(MSG* msg, HWND filter, uint32_t minMsg, uint32_t maxMsg, bool remove) {
    // A held key repeats when its time comes and nothing else is waiting.
    if (inputQueue.empty() && repeatVk && NowMs() >= repeatDueMs) {
        uint64_t now = NowMs();
        repeatDueMs += KEY_REPEAT_INTERVAL_MS;
        // A due time still more than four intervals behind is moved one interval past now, so a
        // stalled loop gets no burst of repeats; each call queues at most one repeat.
        if (repeatDueMs + 4 * KEY_REPEAT_INTERVAL_MS < now) repeatDueMs = now + KEY_REPEAT_INTERVAL_MS;
        QueueKey(repeatVk, true, true);
    }
    while (!inputQueue.empty()) {
        RawInput in = inputQueue.front();
        bool isKey = in.message >= WM_KEYFIRST && in.message <= WM_KEYLAST;
        HWND target = nullptr;
        if (isKey) {
            // Keys go to the focus, or to the active window when nothing has focus.
            target = GetFocus() ? GetFocus() : GetActiveWindow();
        } else {
            target = CaptureWindow() ? CaptureWindow() : WindowFromPoint(in.pt);
        }
        Window* w = Get(target);
        // The capture window takes input even when it or an ancestor is disabled.
        bool deliverable = w && !w->destroying && (CaptureWindow() == target ? true : IsEnabledChain(*w));
        if (!deliverable) {
            // Nobody takes it (or a disabled window would): it is used up.
            inputQueue.pop_front();
            NoteKeyTaken(in);
            continue;
        }
        // An unwanted front entry ends the search; entries behind it are not looked at, so input
        // keeps its order.
        if (!InRange(in.message, minMsg, maxMsg) || !ForWindow(target, filter)) return false;
        // A peek gives zero wParam and lParam and has no side effects, so a press is not yet
        // classified as a double click.
        if (!remove) {
            *msg = MSG{target, in.message, 0, 0, in.time, in.pt};
            return true;
        }
        inputQueue.pop_front();
        NoteKeyTaken(in);
        if (isKey) {
            *msg = MSG{target, in.message, in.vk, in.keyParam, in.time, in.pt};
            return true;
        }
        uint32_t message = in.message;
        // The cursor shape is settled first (not under capture); lParam's high word carries the
        // low 16 bits of the mouse message.
        if (CaptureWindow() != target) {
            SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                        MAKELPARAM(HTCLIENT, static_cast<uint16_t>(message & 0xFFFF)));
        }
        // A WM_SETCURSOR handler may destroy the target; the entry is already removed, so it is
        // lost and the next one is tried.
        if (!IsLive(target)) continue;
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
            // A press activates its top-level window first; if that destroys the target, the press
            // is lost.
            HWND top = TopLevelOf(target);
            if (top && GetActiveWindow() != top) {
                SetActiveWindow(top);
                if (!IsLive(target)) continue;
            }
            message = ClassifyPress(target, message, in.pt, in.time);
        }
        POINT p = in.pt;
        // lParam holds client coordinates as two 16-bit halves, so points above or left of the
        // client area, as under capture, become negative 16-bit values.
        ScreenToClient(target, &p);
        *msg = MSG{
            target,     message,
            in.buttons, MAKELPARAM(static_cast<uint16_t>(p.x & 0xFFFF), static_cast<uint16_t>(p.y & 0xFFFF)),
            in.time,    in.pt};
        return true;
    }
    return false;
}

uint64_t NextInputDueMs() {
    return repeatVk ? repeatDueMs : UINT64_MAX;
}

void ResetInput() {
    inputQueue.clear();
    keyDown.fill(false);
    keySeen.fill(false);
    keySwallowed.fill(false);
    capsLock = false;
    repeatVk = 0;
    lastClick = Click{};
    cursor = POINT{0, 0};
}

void SetDesktopCursor(HCURSOR c) {
    currentCursor = c;
    if (Backend().showCursor) Backend().showCursor(GetCursorShape(c));
}

}  // namespace wm

void PushInput(const InputEvent& e) {
    switch (e.kind) {
        case InputKind::KeyDown: {
            uint32_t vk = e.vk & 0xFF;
            // Ctrl+Pause becomes VK_CANCEL; the key-up maps Pause back while VK_CANCEL is held,
            // even if Ctrl went up first.
            if (vk == VK_PAUSE && keyDown[VK_CONTROL]) vk = VK_CANCEL;
            // Repeats from the backend are ignored; repeat is generated in TakeInput.
            if (keyDown[vk]) return;
            keyDown[vk] = true;
            if (vk == VK_CAPITAL) capsLock = !capsLock;
            // Alt+Enter and Alt+F4 act at once and are neither queued nor repeated.
            if (keyDown[VK_MENU] && vk == VK_RETURN) {
                keySwallowed[vk] = true;
                if (wm::Backend().toggleFullScreen) wm::Backend().toggleFullScreen();
                return;
            }
            if (keyDown[VK_MENU] && vk == VK_F4) {
                keySwallowed[vk] = true;
                PostClose();
                return;
            }
            QueueKey(vk, true, false);
            // The newest press takes over repeating, starting after KEY_REPEAT_DELAY_MS.
            repeatVk = vk;
            repeatDueMs = wm::NowMs() + KEY_REPEAT_DELAY_MS;
            return;
        }
        case InputKind::KeyUp: {
            uint32_t vk = e.vk & 0xFF;
            if (vk == VK_PAUSE && keyDown[VK_CANCEL]) vk = VK_CANCEL;
            if (!keyDown[vk]) return;
            // Only releasing the repeating key stops repetition.
            if (repeatVk == vk) repeatVk = 0;
            if (keySwallowed[vk]) {
                keySwallowed[vk] = false;
                keyDown[vk] = false;
                return;
            }
            QueueKey(vk, false, true);
            keyDown[vk] = false;
            return;
        }
        case InputKind::MouseMove:
            MoveCursor(e.x, e.y);
            QueueMouse(WM_MOUSEMOVE);
            return;
        case InputKind::ButtonDown:
        case InputKind::ButtonUp: {
            MoveCursor(e.x, e.y);
            bool down = e.kind == InputKind::ButtonDown;
            uint32_t vk = e.button == MouseButton::Left    ? VK_LBUTTON
                          : e.button == MouseButton::Right ? VK_RBUTTON
                                                           : VK_MBUTTON;
            uint32_t base = e.button == MouseButton::Left    ? WM_LBUTTONDOWN
                            : e.button == MouseButton::Right ? WM_RBUTTONDOWN
                                                             : WM_MBUTTONDOWN;
            // Set before queueing, so MouseKeys includes a pressed button and leaves out a
            // released one.
            keyDown[vk] = down;
            QueueMouse(down ? base : base + 1);
            return;
        }
        case InputKind::CloseRequest:
            PostClose();
            return;
        case InputKind::AppActive:
            wm::SetAppActive(true);
            return;
        case InputKind::AppInactive:
            // Keys held when the program loses the keyboard would stay down for ever.
            for (uint32_t vk = 0; vk < 256; ++vk)
                if (keyDown[vk] && vk != VK_LBUTTON && vk != VK_RBUTTON && vk != VK_MBUTTON)
                    PushInput(InputEvent{InputKind::KeyUp, vk});
            wm::SetAppActive(false);
            return;
    }
}

int16_t GetKeyState(uint32_t vk) {
    vk &= 0xFF;
    // High bit from keySeen, the state as of the messages taken; the low bit is the Caps Lock
    // toggle.
    int16_t v = keySeen[vk] ? static_cast<int16_t>(0x8000) : 0;
    if (vk == VK_CAPITAL && capsLock) v |= 1;
    // Mouse buttons report the live arrival-time state instead.
    if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON)
        v = keyDown[vk] ? static_cast<int16_t>(0x8000) : 0;
    return v;
}

int16_t GetAsyncKeyState(uint32_t vk) {
    return keyDown[vk & 0xFF] ? static_cast<int16_t>(0x8000) : 0;
}

namespace {

int32_t CharForKey(uint32_t vk, bool shift, bool ctrl) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl+letter gives a control code, Ctrl+A being 1; Shift and Caps Lock cancel each other
        // for case.
        if (ctrl) return static_cast<int32_t>(vk - 'A' + 1);
        bool upper = shift != capsLock;
        return static_cast<int32_t>(upper ? vk : vk - 'A' + 'a');
    }
    // With Ctrl held, only letters make a character.
    if (ctrl) return -1;
    // Shift+digit indexes the string by digit, so Shift+1 gives '!'; numpad digits ignore Shift.
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int32_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<int32_t>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_BACK:
            return '\b';
        case VK_TAB:
            return '\t';
        case VK_ESCAPE:
            return 27;
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        case VK_OEM_MINUS:
            return shift ? '_' : '-';
        case VK_OEM_PLUS:
            return shift ? '+' : '=';
        case VK_OEM_COMMA:
            return shift ? '<' : ',';
        case VK_OEM_PERIOD:
            return shift ? '>' : '.';
        case VK_OEM_1:
            return shift ? ':' : ';';
        case VK_OEM_2:
            return shift ? '?' : '/';
        case VK_OEM_3:
            return shift ? '~' : '`';
        case VK_OEM_4:
            return shift ? '{' : '[';
        case VK_OEM_5:
            return shift ? '|' : '\\';
        case VK_OEM_6:
            return shift ? '}' : ']';
        case VK_OEM_7:
            return shift ? '"' : '\'';
        default:
            return -1;
    }
}

}  // namespace

bool TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
    // Shift and Ctrl come from keySeen, as of the message being translated, not the live state.
    int32_t c = CharForKey(static_cast<uint32_t>(msg->wParam), keySeen[VK_SHIFT], keySeen[VK_CONTROL]);
    if (c < 0) return false;
    // The character carries the key's own lParam; a system key gives WM_SYSCHAR.
    PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(c),
                msg->lParam);
    return true;
}

bool GetCursorPos(POINT* point) {
    if (!point) return false;
    *point = cursor;
    return true;
}

bool SetCursorPos(int32_t x, int32_t y) {
    MoveCursor(x, y);
    QueueMouse(WM_MOUSEMOVE);
    return true;
}

HCURSOR GetCursor() {
    return currentCursor;
}

HCURSOR SetCursor(HCURSOR c) {
    HCURSOR old = currentCursor;
    // The backend is told only when the cursor changes.
    if (c != currentCursor) wm::SetDesktopCursor(c);
    return old;
}

}  // namespace plat
