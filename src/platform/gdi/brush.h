// Filling rectangles with brushes.
#pragma once

#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace plat {

// Fills rect (logical, right and bottom exclusive) with the brush; a hollow brush paints
// nothing. Returns 1, or 0 for a null context or a handle that is not a brush.
int32_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

// Fills the part of rect (surface pixels) that lies in the surface with pixel.
void FillSurfaceRect(Surface& surface, const RECT& rect, uint32_t pixel);

}  // namespace plat
