// Plain value types and handle kinds shared by the window layer and GDI.
#pragma once

#include <cstdint>

namespace plat {

struct RECT {
    int32_t left, top, right, bottom;
};

struct POINT {
    int32_t x, y;
};

struct SIZE {
    int32_t cx, cy;
};

// A colour as 0x00BBGGRR.
using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GetGValue(COLORREF c) {
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(COLORREF c) {
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

// Device contexts and GDI objects (brushes, bitmaps, pens, fonts, palettes) are records of
// platform/gdi; every GDI object kind is the same handle type so that SelectObject and
// DeleteObject take any of them.
struct DeviceContext;
struct GdiObject;
using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HBRUSH = GdiObject*;
using HBITMAP = GdiObject*;
using HPEN = GdiObject*;
using HFONT = GdiObject*;
using HPALETTE = GdiObject*;

}  // namespace plat
