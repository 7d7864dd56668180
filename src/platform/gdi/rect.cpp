/*
 * Works on RECT values whose right and bottom edges are excluded, so a rectangle with right <=
 * left or bottom <= top is empty. The pointer functions return false for a null pointer, and the
 * two vector functions rebuild a rectangle list through IntersectRect.
 */
#include "platform/gdi/rect.h"

#include <algorithm>

namespace plat {

bool IsRectEmpty(const RECT* r) {
    // A null rectangle counts as empty.
    return !r || r->right <= r->left || r->bottom <= r->top;
}

bool SetRect(RECT* r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!r) return false;
    *r = RECT{left, top, right, bottom};
    return true;
}

bool SetRectEmpty(RECT* r) {
    return SetRect(r, 0, 0, 0, 0);
}

bool CopyRect(RECT* out, const RECT* in) {
    if (!out || !in) return false;
    *out = *in;
    return true;
}

bool IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return false;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // With no overlap, out is set to the zero rectangle rather than left as the inverted one.
    if (IsRectEmpty(&r)) {
        *out = RECT{0, 0, 0, 0};
        return false;
    }
    *out = r;
    return true;
}

bool UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return false;
    // An empty input does not stretch the union: the other rectangle is returned as it is, and two
    // empties give the zero rectangle.
    if (IsRectEmpty(a)) {
        *out = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(out);
}

bool PtInRect(const RECT* r, POINT p) {
    // A point on the right or bottom edge is outside.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

bool OffsetRect(RECT* r, int32_t dx, int32_t dy) {
    if (!r) return false;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return true;
}

bool InflateRect(RECT* r, int32_t dx, int32_t dy) {
    if (!r) return false;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return true;
}

bool EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

void SubtractFromRects(std::vector<RECT>& rects, const RECT& cut) {
    std::vector<RECT> out;
    out.reserve(rects.size() + 4);
    for (const RECT& r : rects) {
        RECT overlap;
        // Rectangles the cut misses pass through unchanged.
        if (!IntersectRect(&overlap, &r, &cut)) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces: the bands above and below the cut, then left and right of it.
        if (r.top < overlap.top) out.push_back(RECT{r.left, r.top, r.right, overlap.top});
        // Both bands span r's full width while the side pieces take only the overlap's rows, so no
        // two pieces share a pixel: r {0,0,10,10} cut by {3,3,6,6} gives {0,0,10,3}, {0,6,10,10},
        // {0,3,3,6} and {6,3,10,6}.
        if (overlap.bottom < r.bottom) out.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
        if (r.left < overlap.left) out.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
        if (overlap.right < r.right) out.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
    }
    rects.swap(out);
}

void IntersectRects(std::vector<RECT>& rects, const RECT& limit) {
    std::vector<RECT> out;
    for (const RECT& r : rects) {
        RECT overlap;
        // Empty intersections are dropped, so the list may shrink to nothing.
        if (IntersectRect(&overlap, &r, &limit)) out.push_back(overlap);
    }
    rects.swap(out);
}

}  // namespace plat
