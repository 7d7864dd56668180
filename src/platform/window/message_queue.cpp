// Sending and posting, the message queue and the loop functions, and the default window
// procedure.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/gdi/brush.h"
#include "platform/gdi/surface.h"
#include "platform/system/clock.h"
#include "platform/window/input.h"
#include "platform/window/window_internal.h"

namespace plat {
namespace {

std::mutex queueLock;  // guards posted, quit and wakeBackend: other threads post
std::condition_variable queueWake;
// Posted messages, oldest first; TakePosted scans from the front.
std::deque<MSG> posted;
// WM_QUIT is kept as a flag and a code rather than a queue entry. It is returned only when no
// posted message matches, and a second PostQuitMessage only replaces the code.
bool quitPending = false;
int32_t quitCode = 0;
// This is a copy of backend.wake kept under the lock, so WakeWaiter on another thread reads this
// copy, not backend.
std::function<void()> wakeBackend;

std::function<void()> idleHook;
DisplayBackend backend;
// The time of the last message PeekMessage removed; GetMessageTime returns it.
uint32_t lastMessageTime = 0;

bool InRange(uint32_t msg, uint32_t minMsg, uint32_t maxMsg) {
    // Both bounds 0 means no message filter; otherwise the range includes both ends.
    return (minMsg == 0 && maxMsg == 0) || (msg >= minMsg && msg <= maxMsg);
}

bool ForWindow(HWND target, HWND filter) {
    // A target passes when there is no filter, when it is the filter window itself, or when it
    // descends from the filter window.
    return !filter || target == filter || IsChild(filter, target);
}

// Returns the first queued message that passes both filters. Entries for dead windows before it
// are erased even when only peeking. WM_QUIT ignores the filters.
bool TakePosted(MSG* msg, HWND filter, uint32_t minMsg, uint32_t maxMsg, bool remove) {
    std::lock_guard<std::mutex> hold(queueLock);
    for (auto it = posted.begin(); it != posted.end();) {
        // Messages for windows that went are dropped here.
        if (it->hwnd && !wm::IsLive(it->hwnd)) {
            it = posted.erase(it);
            continue;
        }
        if (InRange(it->message, minMsg, maxMsg) && ForWindow(it->hwnd, filter)) {
            *msg = *it;
            // Erasing invalidates it, which is why the function returns straight after.
            if (remove) posted.erase(it);
            return true;
        }
        ++it;
    }
    if (quitPending) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, GetTickCount(), {}};
        if (remove) quitPending = false;
        return true;
    }
    return false;
}

// WM_PAINT is produced, never queued, and so is never removed here. It keeps coming back until the
// window's painting (BeginPaint validates it) leaves nothing to repaint.
bool TakePaint(MSG* msg, HWND filter, uint32_t minMsg, uint32_t maxMsg) {
    if (!InRange(WM_PAINT, minMsg, maxMsg)) return false;
    HWND h = wm::FindWindowToPaint();
    if (!h || !ForWindow(h, filter)) return false;
    *msg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), {}};
    return true;
}

// A program that never runs out of messages (timers due back to back) still shows its desktop
// about sixty times a second.
void PresentIfDue() {
    static uint64_t lastPresentMs = 0;
    if (IsVirtualClock() || !backend.present) return;
    uint64_t now = wm::NowMs();
    // The desktop is presented at most every 16 ms, and only when it has changed since the last
    // present.
    if (now - lastPresentMs < 16) return;
    lastPresentMs = now;
    if (TakeDesktopChanged()) backend.present();
}

// Nothing to retrieve: wait for something, or on the virtual clock let the test act.
void WaitForWork() {
    // On the virtual clock the idle hook stands in for waiting. If the hook changes nothing,
    // GetMessage finds nothing and calls it again at once.
    if (IsVirtualClock()) {
        if (!idleHook) {
            std::fprintf(stderr,
                         "GetMessage: nothing to do, the clock is virtual and no idle hook is set: "
                         "this would wait forever\n");
            std::abort();
        }
        idleHook();
        return;
    }
    // The desktop is shown before sleeping, so the latest drawing is visible during the wait.
    if (backend.present && TakeDesktopChanged()) backend.present();
    uint64_t due = std::min(wm::NextTimerDueMs(), wm::NextInputDueMs());
    uint64_t now = wm::NowMs();
    // With no timer or input due, the wait has no limit; otherwise it lasts until the earliest due
    // time, at most 1,000,000 ms. Example: due 1050, now 1000 gives a 50 ms wait.
    uint32_t timeout = due == UINT64_MAX
                           ? UINT32_MAX
                           : static_cast<uint32_t>(due > now ? std::min<uint64_t>(due - now, 1000000) : 0);
    // Something is already due, so return and let PeekMessage take it.
    if (timeout == 0) return;
    // The queue is checked under the lock before the backend sleeps. Posts made after that wake
    // the backend through WakeWaiter, which calls its wake function.
    if (backend.waitForInput) {
        {
            std::lock_guard<std::mutex> hold(queueLock);
            if (!posted.empty() || quitPending) return;
        }
        backend.waitForInput(timeout);
        return;
    }
    // PostMessage and PostQuitMessage notify this condition variable, and the predicate covers
    // wakeups that come early or before the wait begins.
    std::unique_lock<std::mutex> hold(queueLock);
    auto ready = [] { return !posted.empty() || quitPending; };
    if (timeout == UINT32_MAX) {
        queueWake.wait(hold, ready);
    } else {
        queueWake.wait_for(hold, std::chrono::milliseconds(timeout), ready);
    }
}

}  // namespace

namespace wm {

LRESULT Deliver(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hwnd);  // keeps the record alive while its procedure runs
    // A destroyed window, or one without a procedure, gives 0.
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

void WakeWaiter() {
    // The wake function is copied under the lock and called after releasing it, so the backend's
    // wake runs without the queue lock held.
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> hold(queueLock);
        wake = wakeBackend;
    }
    queueWake.notify_all();
    if (wake) wake();
}

// Clears the queue, the quit flag and the idle hook; wakeBackend stays as SetDisplayBackend set
// it.
void ResetQueue() {
    std::lock_guard<std::mutex> hold(queueLock);
    posted.clear();
    quitPending = false;
    quitCode = 0;
    idleHook = nullptr;
}

const DisplayBackend& Backend() {
    return backend;
}

uint64_t NowMs() {
    return ClockMicros() / 1000;
}

}  // namespace wm

// Only wakeBackend is written under the lock; backend itself is replaced and read without it.
void SetDisplayBackend(DisplayBackend b) {
    backend = std::move(b);
    std::lock_guard<std::mutex> hold(queueLock);
    wakeBackend = backend.wake;
}

void SetIdleHook(std::function<void()> hook) {
    idleHook = std::move(hook);
}

LRESULT SendMessage(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    return wm::Deliver(hwnd, msg, wParam, lParam);
}

bool PostMessage(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // Posting to a dead window fails at once, and a null hwnd makes a thread message. pt stays
    // zero here; PeekMessage fills it from the cursor at retrieval.
    if (hwnd && !wm::IsLive(hwnd)) return false;
    POINT pt{};
    {
        std::lock_guard<std::mutex> hold(queueLock);
        posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount(), pt});
    }
    wm::WakeWaiter();
    return true;
}

void PostQuitMessage(int32_t exitCode) {
    {
        std::lock_guard<std::mutex> hold(queueLock);
        quitPending = true;
        quitCode = exitCode;
    }
    wm::WakeWaiter();
}

// Polls the backend first, then tries posted messages, input, paint and timers in that order.
// Timers are taken only with PM_REMOVE, so a peek without it never reports a WM_TIMER.
bool PeekMessage(MSG* msg, HWND filter, uint32_t minMsg, uint32_t maxMsg, uint32_t removeFlags) {
    if (!msg) return false;
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (backend.pollInput) backend.pollInput();
    PresentIfDue();
    bool got = TakePosted(msg, filter, minMsg, maxMsg, remove) ||
               wm::TakeInput(msg, filter, minMsg, maxMsg, remove) || TakePaint(msg, filter, minMsg, maxMsg) ||
               (InRange(WM_TIMER, minMsg, maxMsg) && remove && wm::TakeDueTimer(msg, filter));
    // Only a removed message updates GetMessageTime.
    if (got && remove) lastMessageTime = msg->time;
    // pt is always the cursor position at retrieval time, which overwrites any stored value.
    if (got) GetCursorPos(&msg->pt);
    return got;
}

int32_t GetMessage(MSG* msg, HWND filter, uint32_t minMsg, uint32_t maxMsg) {
    // A filter naming a dead window fails with -1 instead of waiting forever.
    if (!msg || (filter && !wm::IsLive(filter))) return -1;
    // WaitForWork may return without anything new, so the peek is retried in a loop.
    while (!PeekMessage(msg, filter, minMsg, maxMsg, PM_REMOVE))
        WaitForWork();
    return msg->message == WM_QUIT ? 0 : 1;
}

bool RunModalLoop(const std::function<bool()>& done) {
    return RunModalLoop(done, nullptr);
}

bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(const MSG&)>& takeOver) {
    MSG m;
    // done() is checked before each message, so a loop that is already done takes nothing.
    while (!done()) {
        int32_t r = GetMessage(&m, nullptr, 0, 0);
        if (r == 0) {
            // The quit is posted again with its code, so the outer GetMessage loop still ends; an
            // error result (-1) ends the loop without reposting.
            PostQuitMessage(static_cast<int32_t>(m.wParam));
            return false;
        }
        if (r < 0) return false;
        if (takeOver && takeOver(m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

uint32_t GetMessageTime() {
    return lastMessageTime;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // A WM_TIMER that carries a TIMERPROC in lParam calls that procedure instead of the window
    // procedure, with the current tick count as time. It is skipped when its window has died
    // since.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (!msg->hwnd || wm::IsLive(msg->hwnd)) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    // Thread messages, which have no window, are dispatched nowhere.
    if (!msg->hwnd) return 0;
    return wm::Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    // keep holds the window record alive while proc runs, as Deliver does.
    auto keep = wm::Find(hwnd);
    return proc(hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    wm::Window* w = wm::Get(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = w->cls ? w->cls->wc.hbrBackground : nullptr;
            // With no class brush the erase stays undone and 0 is returned, which the header says
            // leaves fErase set.
            if (!brush) return 0;
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
            return 1;
        }
        case WM_SETCURSOR: {
            // The parent has the first say.
            if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
            // The class cursor is set only for the window's own client area, and only after the
            // parent declined.
            if (reinterpret_cast<HWND>(wParam) == hwnd &&
                LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT && w->cls && w->cls->wc.hCursor) {
                SetCursor(w->cls->wc.hCursor);
                return 1;
            }
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                HWND f = GetFocus();
                // Focus moves to the window only when it is not already on it or inside it, so a
                // child that has the focus keeps it.
                if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
            }
            return 0;
        case WM_SETTEXT:
            w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
            return 1;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            size_t size = static_cast<size_t>(wParam);
            if (!buffer || size == 0) return 0;
            // Copies at most size-1 bytes and always terminates. Example: size 5 with the title
            // "Hello world" gives "Hell" and returns 4.
            size_t n = std::min(size - 1, w->title.size());
            std::memcpy(buffer, w->title.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->title.size());
        case WM_VKEYTOITEM:
            return -1;  // the list does what it does by default
        default:
            return 0;
    }
}

namespace {
bool beepOn = true;
}

bool SystemParametersInfo(uint32_t action, uint32_t param, void* pv, uint32_t) {
    // Only the beep switch is stored; any other action returns false.
    switch (action) {
        case SPI_SETBEEP:
            beepOn = param != 0;
            return true;
        case SPI_GETBEEP:
            if (!pv) return false;
            *static_cast<int32_t*>(pv) = beepOn ? 1 : 0;
            return true;
        default:
            return false;
    }
}

void ResetWindowManager() {
    for (;;) {
        auto& top = wm::TopLevel();
        if (top.empty()) break;
        HWND h = top.back();
        // DestroyWindow is expected to take the window off the list. When it fails, the entry is
        // popped here so the loop still ends.
        if (!DestroyWindow(h)) top.pop_back();
    }
    // The subsystems are reset only after every top-level window has been destroyed.
    wm::FreeRetiredDCs();
    wm::ResetQueue();
    wm::ResetTimers();
    wm::ResetInput();
    wm::ResetFocus();
    wm::ResetClasses();
    SetMessageBoxHook(nullptr);
    SetCursor(nullptr);
    beepOn = true;
}

}  // namespace plat
