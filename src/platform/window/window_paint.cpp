// Invalidation and painting: update regions (kept as bounding rectangles), WM_PAINT, the
// class brush erasing, window borders, and device contexts for windows.
#include <algorithm>
#include <deque>

#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/rect.h"
#include "platform/window/window_internal.h"

namespace plat {
namespace {

using wm::Window;

// AddUpdate first clips the request to the client area (0,0 to width,height). It then grows one
// bounding rectangle. For example, update {0,0,10,10} plus {50,50,60,60} becomes {0,0,60,60},
// which also covers the gap between them. A request entirely outside the client changes nothing.
// Once any request asks for erasing, the erase flag stays set until the window is validated or
// painted.
void AddUpdate(Window& w, const RECT& clientRect, bool erase) {
    RECT client;
    GetClientRect(w.handle, &client);
    RECT r;
    if (!IntersectRect(&r, &clientRect, &client)) return;
    UnionRect(&w.update, &w.update, &r);
    w.updateErase = w.updateErase || erase;
}

// A rectangle in w's client coordinates, seen from a child's client coordinates.
RECT ToChildClient(const Window& parent, const Window& child, const RECT& r) {
    // The rectangle shifts by the difference of the two client origins. For example, a parent
    // client at (100,50) and a child client at (120,80) turn {20,30,60,70} into {0,0,40,40}.
    RECT pc = wm::ClientOnDesktop(parent), cc = wm::ClientOnDesktop(child);
    RECT out = r;
    OffsetRect(&out, pc.left - cc.left, pc.top - cc.top);
    return out;
}

// Declared ahead because Invalidate and InvalidateChildren call each other down the tree.
void Invalidate(Window& w, const RECT& clientRect, bool erase);

// Without WS_CLIPCHILDREN the parent paints over its children, so they repaint too.
void InvalidateChildren(Window& w, const RECT& clientRect, bool erase) {
    if (w.style & WS_CLIPCHILDREN) return;
    for (HWND c : w.children) {
        Window* cw = wm::Get(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        RECT inChild = ToChildClient(w, *cw, clientRect);
        // The overlap test is done in desktop coordinates against the child's whole frame, so a
        // request that only touches the border still counts.
        RECT frame = wm::FrameOnDesktop(*cw), area = clientRect;
        RECT pc = wm::ClientOnDesktop(w);
        OffsetRect(&area, pc.left, pc.top);
        RECT overlap;
        if (!IntersectRect(&overlap, &frame, &area)) continue;
        // The rectangle reaches the child's frame, so its border is redrawn along with its client.
        if (wm::BorderWidth(*cw)) cw->framePending = true;
        Invalidate(*cw, inChild, erase);
    }
}

void Invalidate(Window& w, const RECT& clientRect, bool erase) {
    AddUpdate(w, clientRect, erase);
    InvalidateChildren(w, clientRect, erase);
}

// With a rectangle, the update is cleared only when the rectangle covers all of it. A single
// bounding rectangle cannot hold a hole, so partial validation leaves the update as it was.
void Validate(Window& w, const RECT* clientRect) {
    if (!clientRect) {
        w.update = RECT{0, 0, 0, 0};
        w.updateErase = false;
    } else {
        RECT both;
        UnionRect(&both, clientRect, &w.update);
        if (EqualRect(&both, clientRect)) {
            w.update = RECT{0, 0, 0, 0};
            w.updateErase = false;
        }
    }
    // This mirrors InvalidateChildren, except that hidden children are validated too.
    if (w.style & WS_CLIPCHILDREN) return;
    for (HWND c : w.children) {
        Window* cw = wm::Get(c);
        if (!cw) continue;
        if (!clientRect) {
            Validate(*cw, nullptr);
        } else {
            RECT inChild = ToChildClient(w, *cw, *clientRect);
            Validate(*cw, &inChild);
        }
    }
}

void DrawFrame(Window& w) {
    // The flag is cleared even when there is no border, so a borderless window never asks again.
    w.framePending = false;
    if (!wm::BorderWidth(w)) return;
    RECT f = wm::FrameOnDesktop(w), c = wm::ClientOnDesktop(w);
    std::vector<RECT> parts = wm::VisibleParts(w, f);
    // Only the border ring that can be seen is filled black, straight onto the desktop surface.
    SubtractFromRects(parts, c);
    Surface& d = GetDesktopSurface();
    uint32_t black = ColorToPixel(d, RGB(0, 0, 0));
    for (const RECT& r : parts)
        FillSurfaceRect(d, r, black);
    if (!parts.empty()) MarkDesktopChanged();
}

// The search is depth first, a parent before its children and children top first. A hidden or
// dying window hides its whole subtree. Pending frames met on the way are drawn even when that
// window has nothing to repaint.
HWND FindIn(HWND h) {
    Window* w = wm::Get(h);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) return nullptr;
    if (w->framePending) DrawFrame(*w);
    if (!IsRectEmpty(&w->update)) return h;
    for (HWND c : w->children)
        if (HWND found = FindIn(c)) return found;
    return nullptr;
}

// Contexts of destroyed CS_OWNDC windows, kept for a while (see FreeWindowDCs).
std::deque<HDC>& RetiredDCs() {
    static auto* retired = new std::deque<HDC>;  // never destroyed: still in reach at exit
    return *retired;
}

// The origin is the client's top-left corner in desktop coordinates. The clip is the visible part
// of the client, empty while the window or an ancestor is hidden, so drawing through the context
// lands nowhere.
void AimWindowContext(HDC dc, const Window& w) {
    RECT c = wm::ClientOnDesktop(w);
    dc->origin = POINT{c.left, c.top};
    dc->clip = wm::VisibleParts(w, c);
}

}  // namespace

namespace wm {

// This covers the whole client and every visible descendant, whether or not the window has
// WS_CLIPCHILDREN.
void InvalidateAll(Window& w, bool erase) {
    if (BorderWidth(w)) w.framePending = true;
    RECT client;
    GetClientRect(w.handle, &client);
    AddUpdate(w, client, erase);
    for (HWND c : w.children)
        if (Window* cw = Get(c); cw && (cw->style & WS_VISIBLE)) InvalidateAll(*cw, erase);
}

void InvalidateDesktopArea(const RECT& area, HWND except) {
    for (HWND h : AllWindows()) {
        Window* w = Get(h);
        // The excepted window and its descendants are skipped, so a window that is hiding or
        // moving does not repaint its own old area.
        if (!w || w->destroying || h == except || (except && IsChild(except, h)) || !IsVisibleChain(*w))
            continue;
        RECT f = FrameOnDesktop(*w), overlap;
        if (!IntersectRect(&overlap, &f, &area)) continue;
        if (BorderWidth(*w)) w->framePending = true;
        RECT c = ClientOnDesktop(*w);
        // The overlap moves from desktop to client coordinates. For example, {110,60,150,90} with
        // the client at (100,50) becomes {10,10,50,40}. AddUpdate then trims the border part away.
        OffsetRect(&overlap, -c.left, -c.top);
        AddUpdate(*w, overlap, true);
    }
    // Where no window is left, the bare desktop shows: black.
    std::vector<RECT> bare{area};
    Surface& d = GetDesktopSurface();
    // Only the part on the desktop surface counts, minus every visible top-level frame.
    IntersectRects(bare, RECT{0, 0, d.width, d.height});
    for (HWND t : TopLevel())
        if (Window* w = Get(t); w && !w->destroying && (w->style & WS_VISIBLE))
            SubtractFromRects(bare, FrameOnDesktop(*w));
    uint32_t black = ColorToPixel(d, RGB(0, 0, 0));
    for (const RECT& r : bare)
        FillSurfaceRect(d, r, black);
    if (!bare.empty()) MarkDesktopChanged();
}

// Only CS_OWNDC contexts are tracked and re-aimed here. A context from a plain GetDC keeps the
// clip it was given until it is released.
void RefreshOwnDCs() {
    for (HWND h : AllWindows())
        if (Window* w = Get(h); w && w->ownDC) AimWindowContext(w->ownDC, *w);
}

HWND FindWindowToPaint() {
    // The loop walks a copy, so the z-order may change during the search without breaking it.
    for (HWND t : std::vector<HWND>(TopLevel()))
        if (HWND found = FindIn(t)) return found;
    return nullptr;
}

void FreeWindowDCs(Window& w) {
    if (!w.ownDC) return;
    // A handler further up the stack may still hold the context (a window destroyed inside its
    // own WM_ERASEBKGND, say): it draws nowhere from now on and is freed a while later.
    w.ownDC->clip.clear();
    ResetDeviceContextObjects(w.ownDC);
    RetiredDCs().push_back(w.ownDC);
    w.ownDC = nullptr;
    // At most 32 retired contexts are kept, oldest freed first: the 33rd push frees the one
    // retired longest ago.
    while (RetiredDCs().size() > 32) {
        FreeDeviceContext(RetiredDCs().front());
        RetiredDCs().pop_front();
    }
}

void FreeRetiredDCs() {
    for (HDC dc : RetiredDCs())
        FreeDeviceContext(dc);
    RetiredDCs().clear();
}

}  // namespace wm

// A null handle repaints every top-level window in full, each with its visible descendants.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
    if (!hwnd) {
        for (HWND t : wm::TopLevel())
            if (Window* w = wm::Get(t)) wm::InvalidateAll(*w, erase);
        return true;
    }
    Window* w = wm::Get(hwnd);
    if (!w) return false;
    RECT client;
    GetClientRect(hwnd, &client);
    // A null rectangle means the whole client.
    Invalidate(*w, rect ? *rect : client, erase);
    return true;
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = wm::Get(hwnd);
    if (!w) return false;
    Validate(*w, rect);
    return true;
}

// The third argument is ignored. The result is true only when the update rectangle is non-empty.
bool GetUpdateRect(HWND hwnd, RECT* rect, bool) {
    Window* w = wm::Get(hwnd);
    if (!w) return false;
    if (rect) *rect = w->update;
    return !IsRectEmpty(&w->update);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    auto w = wm::Find(hwnd);
    if (!w || !ps) return nullptr;
    if (w->framePending) DrawFrame(*w);
    HDC dc = GetDC(hwnd);
    RECT paint = w->update;
    bool erase = w->updateErase;
    // The update is taken and cleared before WM_ERASEBKGND, so anything invalidated while erasing
    // or painting builds the next WM_PAINT instead of being lost.
    w->update = RECT{0, 0, 0, 0};
    w->updateErase = false;
    // The update area is kept as one rectangle, which may cover children that were never
    // invalidated themselves (or have painted since): they paint again after the parent.
    InvalidateChildren(*w, paint, false);
    RECT onDesktop = paint;
    // The paint rectangle moves from client to desktop coordinates to narrow the context's clip.
    OffsetRect(&onDesktop, dc->origin.x, dc->origin.y);
    IntersectRects(dc->clip, onDesktop);
    ps->hdc = dc;
    ps->rcPaint = paint;
    ps->fErase = false;
    if (erase && !IsRectEmpty(&paint))
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return false;
    Window* w = wm::Get(hwnd);
    // An own context is kept, but its clip was narrowed by BeginPaint, so it is aimed again at the
    // whole visible client.
    if (w && ps->hdc == w->ownDC) {
        AimWindowContext(w->ownDC, *w);
        return true;
    }
    ReleaseDC(hwnd, ps->hdc);
    return true;
}

// The desktop, or a null handle, gets a fresh context over the whole surface. A CS_OWNDC window
// gets one context, reused and re-aimed on every call. Any other window gets a new context each
// call, which ReleaseDC frees.
HDC GetDC(HWND hwnd) {
    if (!hwnd || hwnd == GetDesktopWindow()) {
        const Surface& d = GetDesktopSurface();
        return NewDesktopContext(POINT{0, 0}, {RECT{0, 0, d.width, d.height}}, nullptr);
    }
    Window* w = wm::Get(hwnd);
    if (!w) return nullptr;
    if (w->cls && (w->cls->wc.style & CS_OWNDC)) {
        if (!w->ownDC) {
            w->ownDC = NewDesktopContext(POINT{0, 0}, {}, hwnd);
            // This flag makes ReleaseDC leave the context alone.
            w->ownDC->ownDC = true;
        }
        AimWindowContext(w->ownDC, *w);
        return w->ownDC;
    }
    HDC dc = NewDesktopContext(POINT{0, 0}, {}, hwnd);
    AimWindowContext(dc, *w);
    return dc;
}

int32_t ReleaseDC(HWND, HDC hdc) {
    // Null and memory contexts are not freed here and give 0. The window handle plays no part.
    if (!hdc || hdc->memory) return 0;
    if (hdc->ownDC) return 1;  // lives as long as its window
    FreeDeviceContext(hdc);
    return 1;
}

}  // namespace plat

namespace plat {
namespace {

// WM_PAINT is sent directly rather than queued, then the children follow, walked over a copy.
void PaintNow(HWND hwnd) {
    auto w = wm::Find(hwnd);
    if (!w || !wm::IsVisibleChain(*w)) return;
    if (w->framePending) DrawFrame(*w);
    if (!IsRectEmpty(&w->update)) SendMessage(hwnd, WM_PAINT, 0, 0);
    // The handler may have destroyed the window, so liveness is checked again. The held record
    // keeps the style readable. Under WS_CLIPCHILDREN the children are not painted here.
    if (!wm::IsLive(hwnd) || (w->style & WS_CLIPCHILDREN)) return;
    for (HWND c : std::vector<HWND>(w->children))
        PaintNow(c);
}

}  // namespace

bool UpdateWindow(HWND hwnd) {
    if (!wm::IsLive(hwnd)) return false;
    PaintNow(hwnd);
    return true;
}

}  // namespace plat
