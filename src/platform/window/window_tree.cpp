// Windows: creation and destruction, the tree of parents, children and owners, geometry,
// showing, moving, texts and window longs.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/rect.h"
#include "platform/window/window_internal.h"

namespace plat {
namespace wm {
namespace {

// The lock covers only the registry and nextHandle, not topLevel or the window records.
std::mutex registryLock;  // PostMessage asks from other threads whether a window exists
std::unordered_map<uintptr_t, std::shared_ptr<Window>> registry;
// Handles count up from here and are never reused. The fixed desktop handle sits below this range.
uintptr_t nextHandle = 0x100;
std::vector<HWND> topLevel;

uintptr_t Key(HWND h) {
    return reinterpret_cast<uintptr_t>(h);
}

}  // namespace

// The returned shared pointer keeps the record alive even after RemoveWindow. Get hands out the
// raw pointer of a temporary, so that pointer stays valid only while the registry still holds the
// record.
std::shared_ptr<Window> Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    std::lock_guard<std::mutex> hold(registryLock);
    auto it = registry.find(Key(hwnd));
    return it == registry.end() ? nullptr : it->second;
}

Window* Get(HWND hwnd) {
    return Find(hwnd).get();
}

bool IsLive(HWND hwnd) {
    return Find(hwnd) != nullptr;
}

void AddWindow(std::shared_ptr<Window> w) {
    std::lock_guard<std::mutex> hold(registryLock);
    w->handle = reinterpret_cast<HWND>(nextHandle++);
    registry[Key(w->handle)] = std::move(w);
}

void RemoveWindow(HWND hwnd) {
    // Declared before the guard, so it is destroyed after the unlock: if this was the last
    // reference, the Window is freed outside the lock.
    std::shared_ptr<Window> keep;  // released outside the lock
    std::lock_guard<std::mutex> hold(registryLock);
    auto it = registry.find(Key(hwnd));
    if (it != registry.end()) {
        keep = it->second;
        registry.erase(it);
    }
}

// This is a snapshot, so callers can create or remove windows while walking it.
std::vector<HWND> AllWindows() {
    std::lock_guard<std::mutex> hold(registryLock);
    std::vector<HWND> out;
    out.reserve(registry.size());
    for (auto& [k, w] : registry)
        out.push_back(w->handle);
    return out;
}

std::vector<HWND>& TopLevel() {
    return topLevel;
}

bool IsTopLevel(const Window& w) {
    return !w.parent;
}

// A top-level window gives itself. An unknown handle gives null.
HWND TopLevelOf(HWND hwnd) {
    Window* w = Get(hwnd);
    while (w && w->parent)
        w = Get(w->parent);
    return w ? w->handle : nullptr;
}

int32_t BorderWidth(const Window& w) {
    return (w.style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
}

// A child's rect is relative to its parent's client area. It reaches desktop coordinates through
// the parent's ClientOnDesktop, which recurses up the chain. A missing parent record leaves it
// unshifted.
RECT FrameOnDesktop(const Window& w) {
    RECT r = w.rect;
    if (w.parent) {
        if (Window* p = Get(w.parent)) {
            RECT pc = ClientOnDesktop(*p);
            OffsetRect(&r, pc.left, pc.top);
        }
    }
    return r;
}

RECT ClientOnDesktop(const Window& w) {
    RECT r = FrameOnDesktop(w);
    int32_t b = BorderWidth(w);
    r.left += b;
    r.top += b;
    // The inset is clamped so the client never inverts. For example, frame {10,10,11,11} with a
    // border gives {11,11,11,11}, which is empty.
    r.right = std::max(r.left, r.right - b);
    r.bottom = std::max(r.top, r.bottom - b);
    return r;
}

bool IsVisibleChain(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (!(p->style & WS_VISIBLE) || p->destroyed) return false;
        // A missing parent record ends the walk as visible.
        p = p->parent ? Get(p->parent) : nullptr;
    }
    return true;
}

bool IsEnabledChain(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (p->style & WS_DISABLED) return false;
        p = p->parent ? Get(p->parent) : nullptr;
    }
    return true;
}

// The steps run in order: clip to the surface, cut out visible children under WS_CLIPCHILDREN,
// clip to each ancestor's client, and cut out siblings above at each level that has
// WS_CLIPSIBLINGS. Last, it cuts out the top-level windows above the outermost ancestor. A window
// that cannot be seen gets no parts.
std::vector<RECT> VisibleParts(const Window& w, const RECT& desktopRect) {
    std::vector<RECT> parts;
    if (!IsVisibleChain(w)) return parts;
    parts.push_back(desktopRect);
    const Surface& d = GetDesktopSurface();
    IntersectRects(parts, RECT{0, 0, d.width, d.height});
    if (w.style & WS_CLIPCHILDREN) {
        for (HWND c : w.children)
            if (Window* cw = Get(c); cw && (cw->style & WS_VISIBLE))
                SubtractFromRects(parts, FrameOnDesktop(*cw));
    }
    const Window* level = &w;
    while (level->parent) {
        Window* p = Get(level->parent);
        if (!p) break;
        IntersectRects(parts, ClientOnDesktop(*p));
        // Siblings above clip a child that asks for it; top-level windows always clip.
        if (level->style & WS_CLIPSIBLINGS) {
            for (HWND s : p->children) {
                // Children are listed top first, so only the siblings before this level are above
                // it.
                if (s == level->handle) break;
                if (Window* sw = Get(s); sw && (sw->style & WS_VISIBLE))
                    SubtractFromRects(parts, FrameOnDesktop(*sw));
            }
        }
        level = p;
    }
    for (HWND t : topLevel) {
        if (t == level->handle) break;
        if (Window* tw = Get(t); tw && (tw->style & WS_VISIBLE))
            SubtractFromRects(parts, FrameOnDesktop(*tw));
    }
    return parts;
}

}  // namespace wm

namespace {

using wm::Window;

// Owned windows stay above their owner: after moving a window in the z-order, lift its owned
// windows (and theirs) above it, keeping their order.
void LiftOwned(HWND owner) {
    // Each window directly owned by this one is moved to just before its owner in the list, and
    // the same is then done for each of those windows' own owned windows.
    auto& z = wm::TopLevel();
    std::vector<HWND> owned;
    for (HWND h : z)
        if (Window* w = wm::Get(h); w && w->owner == owner) owned.push_back(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        z.erase(std::find(z.begin(), z.end(), *it));
        auto pos = std::find(z.begin(), z.end(), owner);
        z.insert(pos, *it);
    }
    for (HWND h : owned)
        LiftOwned(h);
}

// A child whose parent record is gone falls back to the top-level list.
std::vector<HWND>& SiblingList(Window& w) {
    if (w.parent)
        if (Window* p = wm::Get(w.parent)) return p->children;
    return wm::TopLevel();
}

// The window is removed from its list and then inserted. HWND_BOTTOM puts it last. HWND_TOP or a
// dead handle puts it first. Otherwise it goes just after insertAfter, or last when insertAfter is
// not in this list.
void PlaceInZOrder(Window& w, HWND insertAfter) {
    auto& list = SiblingList(w);
    auto it = std::find(list.begin(), list.end(), w.handle);
    if (it != list.end()) list.erase(it);
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(w.handle);
    } else if (insertAfter == HWND_TOP || !wm::IsLive(insertAfter)) {
        list.insert(list.begin(), w.handle);
    } else {
        auto after = std::find(list.begin(), list.end(), insertAfter);
        list.insert(after == list.end() ? list.end() : after + 1, w.handle);
    }
    if (!w.parent) {
        // An owned window may not go below its owner.
        if (w.owner) {
            auto self = std::find(list.begin(), list.end(), w.handle);
            auto own = std::find(list.begin(), list.end(), w.owner);
            // The owner being earlier in the list means it is above the window. The owner is
            // looked up again after the erase because that erase invalidates iterators.
            if (own != list.end() && own < self) {
                list.erase(self);
                own = std::find(list.begin(), list.end(), w.owner);
                list.insert(own, w.handle);
            }
        }
        LiftOwned(w.handle);
    }
}

void SendSizeAndMove(Window& w) {
    HWND h = w.handle;
    RECT c{};
    GetClientRect(h, &c);
    // The sizes are cut to 16 bits each, as MAKELPARAM holds them.
    SendMessage(h, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<uint16_t>(c.right), static_cast<uint16_t>(c.bottom)));
    // The WM_SIZE handler may have destroyed the window. WM_MOVE carries the client origin in the
    // parent's client coordinates for a child and in desktop coordinates otherwise. A negative
    // value such as -5 travels as 0xFFFB.
    if (Window* again = wm::Get(h)) {
        POINT p{0, 0};
        ClientToScreen(h, &p);
        if (again->parent) ScreenToClient(again->parent, &p);
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)));
    }
}

// Declared ahead because DestroyTree and FinishDestroy call each other.
void DestroyTree(HWND hwnd);

// The tail of destruction, once WM_DESTROY has been sent: children, then the record.
void FinishDestroy(const std::shared_ptr<Window>& w) {
    // This is a copy, since destroying each child erases it from w->children. Children finish
    // before the parent's WM_NCDESTROY, and the record leaves the registry last.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        DestroyTree(c);
    SendMessage(w->handle, WM_NCDESTROY, 0, 0);
    wm::KillWindowTimers(w->handle);
    wm::FreeWindowDCs(*w);
    auto& list = SiblingList(*w);
    list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
    w->destroyed = true;
    wm::RemoveWindow(w->handle);
}

void DestroyTree(HWND hwnd) {
    auto w = wm::Find(hwnd);
    // The destroying flag stops a second WM_DESTROY when a handler destroys the window again
    // during destruction.
    if (!w || w->destroying) return;
    w->destroying = true;
    // Visibility and frame are captured before hiding, so the uncovered area can be repainted once
    // the window is gone.
    bool wasVisible = wm::IsVisibleChain(*w);
    RECT frame = wm::FrameOnDesktop(*w);
    // Owned pop-ups first, their WM_DESTROY before the owner's.
    std::vector<HWND> owned;
    for (HWND t : wm::TopLevel())
        if (Window* tw = wm::Get(t); tw && tw->owner == hwnd) owned.push_back(t);
    for (HWND o : owned)
        DestroyTree(o);
    // Out of sight first, so that activation and focus move on.
    w->style &= ~WS_VISIBLE;
    wm::ForgetWindow(hwnd, true);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    FinishDestroy(w);
    if (wasVisible) wm::InvalidateDesktopArea(frame, nullptr);
    // Stacking and clipping changed, so every own context is aimed again.
    wm::RefreshOwnDCs();
}

}  // namespace

HWND CreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                    int32_t y, int32_t width, int32_t height, HWND parent, HMENU id, HINSTANCE instance,
                    void* param) {
    auto cls = wm::FindClass(className, instance);
    if (!cls) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (child && !wm::IsLive(parent)) return nullptr;
    if (parent && !wm::IsLive(parent)) return nullptr;
    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->title = title ? title : "";
    // WS_VISIBLE is held back until WM_CREATE, WM_SIZE and WM_MOVE are done, then applied through
    // ShowWindow. Negative widths and heights become 0.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
    if (child) {
        w->parent = parent;
        w->id = static_cast<intptr_t>(id);
    } else if (parent) {
        // The owner of a pop-up is the top-level window of what was passed.
        w->owner = wm::TopLevelOf(parent);
    }
    wm::AddWindow(w);
    HWND h = w->handle;
    if (child) {
        // A new child goes last, under its older siblings. A new top-level window goes to the top.
        wm::Get(parent)->children.push_back(h);  // below its older siblings
    } else {
        PlaceInZOrder(*w, HWND_TOP);
    }

    CREATESTRUCT cs{param, instance,          id,     parent, height, width, y, x, style,
                    title, cls->name.c_str(), exStyle};
    LRESULT r = SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    // A WM_CREATE result of -1 destroys the window and fails the creation.
    if (r == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // Each message sent below may destroy the window, so liveness is checked after each one.
    if (!wm::IsLive(h)) return nullptr;  // destroyed during its creation
    SendSizeAndMove(*w);
    if (!wm::IsLive(h)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    if (!wm::IsLive(h)) return nullptr;
    return h;
}

HWND CreateWindow(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                  int32_t width, int32_t height, HWND parent, HMENU id, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, id, instance, param);
}

bool DestroyWindow(HWND hwnd) {
    auto w = wm::Find(hwnd);
    if (!w) return false;
    // A window already being destroyed reports success without sending anything more.
    if (w->destroying) return true;  // already on its way; WM_DESTROY comes once
    DestroyTree(hwnd);
    return true;
}

bool IsWindow(HWND hwnd) {
    return wm::IsLive(hwnd);
}

bool IsWindowVisible(HWND hwnd) {
    Window* w = wm::Get(hwnd);
    return w && wm::IsVisibleChain(*w);
}

bool IsWindowEnabled(HWND hwnd) {
    Window* w = wm::Get(hwnd);
    // Only the window's own flag counts here, not its ancestors', unlike IsEnabledChain.
    return w && !(w->style & WS_DISABLED);
}

// The result is true for any descendant, not only a direct child, and false when both handles are
// the same.
bool IsChild(HWND parent, HWND hwnd) {
    Window* w = wm::Get(hwnd);
    while (w && w->parent) {
        if (w->parent == parent) return true;
        w = wm::Get(w->parent);
    }
    return false;
}

HWND GetParent(HWND hwnd) {
    Window* w = wm::Get(hwnd);
    if (!w) return nullptr;
    // A child gives its parent. A pop-up gives its owner.
    return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, uint32_t relation) {
    // The desktop's children are the top-level windows, top first.
    if (hwnd == GetDesktopWindow()) {
        auto& top = wm::TopLevel();
        return relation == GW_CHILD && !top.empty() ? top.front() : nullptr;
    }
    Window* w = wm::Get(hwnd);
    if (!w) return nullptr;
    switch (relation) {
        case GW_OWNER:
            return w->owner;
        case GW_CHILD:
            return w->children.empty() ? nullptr : w->children.front();
        case GW_HWNDNEXT:
        // NEXT means lower in the z-order, which is later in the list. For a top-level window the
        // list is the top-level z-order.
        case GW_HWNDPREV: {
            auto& list = SiblingList(*w);
            auto it = std::find(list.begin(), list.end(), hwnd);
            if (it == list.end()) return nullptr;
            if (relation == GW_HWNDNEXT) return (it + 1) == list.end() ? nullptr : *(it + 1);
            return it == list.begin() ? nullptr : *(it - 1);
        }
        default:
            return nullptr;
    }
}

HWND GetDlgItem(HWND parent, int32_t id) {
    Window* p = wm::Get(parent);
    if (!p) return nullptr;
    // Only direct children are searched, and the first match in the z-order wins.
    for (HWND c : p->children)
        if (Window* cw = wm::Get(c); cw && cw->id == id) return c;
    return nullptr;
}

HWND FindWindow(const char* className, const char* title) {
    for (HWND t : wm::TopLevel()) {
        Window* w = wm::Get(t);
        if (!w || w->destroying) continue;
        // Both names match without regard to case. A null name or title matches anything, and the
        // topmost match is returned.
        if (className && (!w->cls || strcasecmp(w->cls->name.c_str(), className) != 0)) continue;
        if (title && strcasecmp(w->title.c_str(), title) != 0) continue;
        return t;
    }
    return nullptr;
}

int32_t GetClassName(HWND hwnd, char* buffer, int32_t size) {
    Window* w = wm::Get(hwnd);
    if (!w || !w->cls || !buffer || size <= 0) return 0;
    // At most size-1 characters are copied, plus a terminator. For example, "Button" with size 4
    // gives "But" and returns 3.
    size_t n = std::min(static_cast<size_t>(size - 1), w->cls->name.size());
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

int32_t GetDlgCtrlID(HWND hwnd) {
    Window* w = wm::Get(hwnd);
    return w ? static_cast<int32_t>(w->id) : 0;
}

bool ShowWindow(HWND hwnd, int32_t how) {
    auto w = wm::Find(hwnd);
    if (!w) return false;
    bool was = (w->style & WS_VISIBLE) != 0;
    bool show = how != SW_HIDE;
    // Showing an already visible top-level window still activates it unless how asks for no
    // activation. The result is always the earlier visibility.
    if (was == show) {
        if (show && how != SW_SHOWNA && how != SW_SHOWNOACTIVATE && !w->parent) wm::ActivateOnShow(hwnd);
        return was;
    }
    // WM_SHOWWINDOW is sent before the style changes. Its handler may destroy the window.
    SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!wm::IsLive(hwnd)) return was;
    if (show) {
        w->style |= WS_VISIBLE;
        if (!w->parent) PlaceInZOrder(*w, HWND_TOP);
        wm::InvalidateAll(*w, true);
        wm::RefreshOwnDCs();
        if (!w->parent && how != SW_SHOWNA && how != SW_SHOWNOACTIVATE) wm::ActivateOnShow(hwnd);
    } else {
        RECT frame = wm::FrameOnDesktop(*w);
        bool seen = wm::IsVisibleChain(*w);
        w->style &= ~WS_VISIBLE;
        // The hidden window and its descendants are excluded from the repaint of what they
        // covered.
        if (seen) wm::InvalidateDesktopArea(frame, hwnd);
        wm::RefreshOwnDCs();
        wm::ForgetWindow(hwnd, false);  // focus, capture and activation leave a hidden window
    }
    return was;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t flags) {
    auto w = wm::Find(hwnd);
    if (!w) return false;
    RECT old = w->rect;
    RECT oldFrame = wm::FrameOnDesktop(*w);
    bool seen = wm::IsVisibleChain(*w);
    RECT r = old;
    // With SWP_NOMOVE x and y are ignored, and with SWP_NOSIZE width and height are ignored. For
    // example, old {10,10,110,60}, SWP_NOSIZE and (20,30) give {20,30,120,80}: moved, not sized.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, width);
        r.bottom = r.top + std::max(0, height);
    }
    bool moved = r.left != old.left || r.top != old.top;
    bool sized = (r.right - r.left) != (old.right - old.left) || (r.bottom - r.top) != (old.bottom - old.top);
    w->rect = r;
    bool restacked = false;
    if (!(flags & SWP_NOZORDER)) {
        // A copy of the order before, to tell whether the restacking changed anything.
        std::vector<HWND> before = SiblingList(*w);
        PlaceInZOrder(*w, insertAfter);
        restacked = before != SiblingList(*w);
    }
    // Both the old area and the window's new place are repainted. SWP_NOACTIVATE only affects the
    // show step below.
    if ((moved || sized || restacked) && seen && !(flags & SWP_NOREDRAW)) {
        wm::InvalidateDesktopArea(oldFrame, hwnd);
        wm::InvalidateAll(*w, true);
    }
    wm::RefreshOwnDCs();
    if (sized || moved) SendSizeAndMove(*w);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return true;
}

bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    // SWP_NOZORDER makes the null insertAfter irrelevant.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(HWND hwnd) {
    // For a child this restacks it among its siblings only.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect) return false;
    if (hwnd == GetDesktopWindow()) {
        const Surface& d = GetDesktopSurface();
        *rect = RECT{0, 0, d.width, d.height};
        return true;
    }
    Window* w = wm::Get(hwnd);
    if (!w) return false;
    *rect = wm::FrameOnDesktop(*w);
    return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return false;
    if (hwnd == GetDesktopWindow()) return GetWindowRect(hwnd, rect);
    Window* w = wm::Get(hwnd);
    if (!w) return false;
    RECT c = wm::ClientOnDesktop(*w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return true;
}

bool ClientToScreen(HWND hwnd, POINT* point) {
    if (!point) return false;
    if (hwnd == GetDesktopWindow()) return true;
    Window* w = wm::Get(hwnd);
    if (!w) return false;
    RECT c = wm::ClientOnDesktop(*w);
    // Conversion adds the client's desktop origin, and ScreenToClient subtracts it. For the
    // desktop handle both leave the point unchanged.
    point->x += c.left;
    point->y += c.top;
    return true;
}

bool ScreenToClient(HWND hwnd, POINT* point) {
    if (!point) return false;
    if (hwnd == GetDesktopWindow()) return true;
    Window* w = wm::Get(hwnd);
    if (!w) return false;
    RECT c = wm::ClientOnDesktop(*w);
    point->x -= c.left;
    point->y -= c.top;
    return true;
}

HWND GetDesktopWindow() {
    // A fixed handle that no window record has.
    return reinterpret_cast<HWND>(uintptr_t{0x10});
}

namespace {

HWND DeepestAt(HWND hwnd, POINT p) {
    Window* w = wm::Get(hwnd);
    if (!w) return nullptr;
    RECT c = wm::ClientOnDesktop(*w);
    // A point on the border, outside the client, belongs to the window itself.
    if (!PtInRect(&c, p)) return hwnd;
    for (HWND ch : w->children) {
        Window* cw = wm::Get(ch);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        RECT f = wm::FrameOnDesktop(*cw);
        // Children are tried top first, so the topmost visible child holding the point wins, and
        // the search continues inside it.
        if (PtInRect(&f, p)) return DeepestAt(ch, p);
    }
    return hwnd;
}

}  // namespace

HWND WindowFromPoint(POINT p) {
    // The topmost visible top-level frame holding the point is the one searched.
    for (HWND t : wm::TopLevel()) {
        Window* w = wm::Get(t);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        RECT f = wm::FrameOnDesktop(*w);
        if (PtInRect(&f, p)) return DeepestAt(t, p);
    }
    return nullptr;
}

bool SetWindowText(HWND hwnd, const char* text) {
    if (!wm::IsLive(hwnd)) return false;
    // The text goes through WM_SETTEXT, so the window procedure decides what is stored. Success is
    // a nonzero reply.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int32_t GetWindowText(HWND hwnd, char* buffer, int32_t size) {
    if (!buffer || size <= 0 || !wm::IsLive(hwnd)) return 0;
    // size, the buffer's capacity, travels as wParam.
    return static_cast<int32_t>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int32_t GetWindowTextLength(HWND hwnd) {
    return static_cast<int32_t>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

intptr_t GetWindowLong(HWND hwnd, int32_t index) {
    Window* w = wm::Get(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<intptr_t>(w->proc);
        case GWL_HINSTANCE:
            return reinterpret_cast<intptr_t>(w->instance);
        case GWL_HWNDPARENT:
            return reinterpret_cast<intptr_t>(w->parent ? w->parent : w->owner);
        case GWL_STYLE:
            return static_cast<intptr_t>(w->style);
        case GWL_EXSTYLE:
            return static_cast<intptr_t>(w->exStyle);
        case GWL_USERDATA:
            return w->userData;
        case GWL_ID:
            return w->id;
        default:
            break;
    }
    // Any other index is a byte offset into the extra bytes. For example, with 6 extra bytes,
    // index 4 reads 2 bytes; bytes 0x34,0x12 give 0x1234. An offset outside the extra bytes gives
    // 0.
    if (index < 0 || static_cast<size_t>(index) >= w->extra.size()) return 0;
    // Extra bytes: as many as fit, up to the size of a long, little-endian.
    intptr_t v = 0;
    size_t n = std::min(sizeof v, w->extra.size() - static_cast<size_t>(index));
    for (size_t i = 0; i < n; ++i)
        v |= static_cast<intptr_t>(w->extra[index + i]) << (8 * i);
    return v;
}

intptr_t SetWindowLong(HWND hwnd, int32_t index, intptr_t value) {
    Window* w = wm::Get(hwnd);
    if (!w) return 0;
    // The old value is read before any change, for every index.
    intptr_t old = GetWindowLong(hwnd, index);
    switch (index) {
        case GWL_WNDPROC:
            // A null procedure is ignored, but the old one is still returned.
            if (value) w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWL_HINSTANCE:
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        case GWL_STYLE:
            w->style = static_cast<uint32_t>(value);
            return old;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<uint32_t>(value);
            return old;
        case GWL_USERDATA:
            w->userData = value;
            return old;
        case GWL_ID:
            w->id = value;
            return old;
        case GWL_HWNDPARENT:
            // The parent or owner cannot be changed this way; only the old value comes back.
            return old;
        default:
            break;
    }
    if (index < 0 || static_cast<size_t>(index) >= w->extra.size()) return 0;
    // The value is written low byte first, as many bytes as fit. For example, index 4 of 6 bytes
    // stores only the low 2 bytes. An offset outside the extra bytes writes nothing and returns 0.
    size_t n = std::min(sizeof value, w->extra.size() - static_cast<size_t>(index));
    for (size_t i = 0; i < n; ++i)
        w->extra[index + i] = static_cast<uint8_t>((static_cast<uintptr_t>(value) >> (8 * i)) & 0xFF);
    return old;
}

}  // namespace plat
