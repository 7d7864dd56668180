// Device contexts: where drawing lands. A window's context draws on the desktop surface at the
// window's client origin, clipped to what is visible of the window; a memory context draws on
// the bitmap selected into it. Pixel routines work in surface pixels: a logical point p is at
// origin + p, and only pixels inside one of the clip rectangles may be touched.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace plat {

struct WindowObject;

struct DeviceContext {
    Surface* surface = nullptr;      // the desktop, or the selected bitmap's surface
    POINT origin{0, 0};              // surface pixel of the logical point (0, 0)
    std::vector<RECT> clip;          // disjoint rectangles in surface pixels; empty: draws nothing
    WindowObject* window = nullptr;  // for window contexts
    bool memory = false;
    bool ownDC = false;  // a CS_OWNDC window's context: lives as long as the window

    // Selected objects (never null once the context exists).
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory contexts only
    HGDIOBJ palette = nullptr;

    // Text and line state, for the text and pen routines.
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int32_t bkMode = 2;  // OPAQUE
    int32_t textAlign = 0;
    POINT penPosition{0, 0};
    int32_t stretchMode = 1;         // BLACKONWHITE (gdi_draw_calls.h)
    bool paletteBackground = false;  // how SelectPalette asked RealizePalette to realise
};

constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;

HDC CreateCompatibleDC(HDC hdc);  // a memory context holding DEFAULT_BITMAP
bool DeleteDC(HDC hdc);           // memory contexts only; window contexts go by ReleaseDC
// Returns the object of the same kind that was selected, or null when the object is unknown.
// Selecting a bitmap points the memory context at its pixels, clip = the whole bitmap.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);

constexpr int32_t HORZRES = 8;
constexpr int32_t VERTRES = 10;
constexpr int32_t BITSPIXEL = 12;
constexpr int32_t PLANES = 14;
constexpr int32_t NUMCOLORS = 24;
constexpr int32_t RASTERCAPS = 38;
constexpr int32_t SIZEPALETTE = 104;
constexpr int32_t RC_PALETTE = 0x0100;
int32_t GetDeviceCaps(HDC hdc, int32_t index);

// For the window manager: a context on the desktop (a window's or the whole desktop's) with
// the given origin and clip, holding the default objects; FreeDeviceContext undoes it.
HDC NewDesktopContext(POINT origin, std::vector<RECT> clip, WindowObject* window);
void FreeDeviceContext(HDC hdc);
// Puts the default objects back, so that what was selected can be deleted.
void ResetDeviceContextObjects(HDC hdc);

// The clip rectangles of hdc intersected with a logical rectangle, in surface pixels.
std::vector<RECT> ClipLogicalRect(HDC hdc, const RECT& logical);

}  // namespace plat
