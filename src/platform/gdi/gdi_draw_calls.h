// Drawing calls on device contexts: pens, lines and rectangles, stretching blits, bitmaps made
// from 8-bit device-independent bitmaps, and contexts on surfaces that others own (the 3D
// library's camera images).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/pen_drawing.h"
#include "platform/gdi/pixel_view.h"
#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace plat {

// Pens (PS_SOLID, PS_NULL: pen_drawing.h). A width of 0 or 1 draws one pixel wide. Null for an
// unknown style.
HPEN CreatePen(uint32_t style, int32_t width, COLORREF colour);

// Moves the current position; previous (if given) receives the old one.
bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* previous);
// A line from the current position to (x, y) with the selected pen, the end point left out;
// (x, y) becomes the current position.
bool LineTo(HDC hdc, int32_t x, int32_t y);
// The rectangle's outline with the selected pen (pixels left to right - 1 and top to bottom - 1)
// and its inside with the selected brush (a hollow brush leaves it alone).
bool Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Stretch modes: how shrinking combines pixels.
constexpr int32_t BLACKONWHITE = 1;                // AND, the default
constexpr int32_t WHITEONBLACK = 2;                // OR
constexpr int32_t COLORONCOLOR = 3;                // drop
int32_t SetStretchBltMode(HDC hdc, int32_t mode);  // the previous mode; 0 for a bad one
int32_t GetStretchBltMode(HDC hdc);
// Stretches the source block onto the destination block with the raster operation (blit.h);
// sizes must be positive. Sources of another depth are converted first.
bool StretchBlt(HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
                int32_t ySrc, int32_t srcWidth, int32_t srcHeight, uint32_t rop);

// CreateDIBitmap: with CBM_INIT the pixels (bitsSize bytes, checked) are converted into a
// bitmap of the context's depth, through its selected palette at 8 bits and through the
// bitmap's colour table (DIB_RGB_COLORS) at 16; without it the bitmap is black. Null for a bitmap
// that is not 8-bit BI_RGB or whose pixels are too few.
constexpr uint32_t CBM_INIT = 4;
constexpr uint32_t DIB_RGB_COLORS = 0;
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits,
                       const BITMAPINFO* info, uint32_t usage, size_t bitsSize);

// A memory context drawing on a surface the caller owns and keeps alive until DeleteDC; for
// the camera images of the 3D library. Selecting a bitmap into it draws on the bitmap instead.
HDC CreateSurfaceDC(Surface* surface);

}  // namespace plat
