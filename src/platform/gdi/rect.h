// Rectangle helpers shared by the window manager and GDI. Rectangles exclude their right and
// bottom edges.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace plat {

bool IntersectRect(RECT* out, const RECT* a, const RECT* b);  // false (out empty) if none
bool UnionRect(RECT* out, const RECT* a, const RECT* b);
bool IsRectEmpty(const RECT* r);
bool PtInRect(const RECT* r, POINT p);
bool OffsetRect(RECT* r, int32_t dx, int32_t dy);
bool SetRect(RECT* r, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool SetRectEmpty(RECT* r);
bool InflateRect(RECT* r, int32_t dx, int32_t dy);
bool EqualRect(const RECT* a, const RECT* b);
bool CopyRect(RECT* out, const RECT* in);

// Removes cut from a set of disjoint rectangles, keeping them disjoint.
void SubtractFromRects(std::vector<RECT>& rects, const RECT& cut);
// Keeps only the parts of the rectangles inside limit.
void IntersectRects(std::vector<RECT>& rects, const RECT& limit);

}  // namespace plat
