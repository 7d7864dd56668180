// Lines and rectangles drawn with pens and brushes into a pixel view. Colours arrive as device
// pixel values (already matched to the device's palette).
#pragma once

#include <cstdint>

#include "platform/gdi/pixel_view.h"

namespace plat {

// Pen styles.
constexpr uint32_t PS_SOLID = 0;
constexpr uint32_t PS_NULL = 5;

struct PenSpec {
    uint32_t style = PS_SOLID;
    int32_t width = 1;  // 0 counts as 1
    uint32_t pixel = 0;
};

// A line from (x0, y0) towards (x1, y1). A pen of width 1 sets one pixel per step along the
// longer axis and leaves out the end point, so that joined lines meet without overlap. A wider
// pen covers every pixel whose centre lies within half the width of the segment (round ends,
// end point included). A null pen draws nothing.
void DrawPenLine(const PixelView& v, const PixelRect& clip, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                 const PenSpec& pen);

// The rectangle (left, top)-(right, bottom), right and bottom exclusive. With a pen, its outline
// is centred on the border pixels; the inside is filled when fill is given (a hollow brush
// passes null). With a null pen the filled area loses its last column and row.
void DrawPenRectangle(const PixelView& v, const PixelRect& clip, int32_t left, int32_t top, int32_t right,
                      int32_t bottom, const PenSpec& pen, const uint32_t* fill);

}  // namespace plat
