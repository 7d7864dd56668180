// A view onto a block of device pixels: the desktop, a window's part of it, a device-dependent
// bitmap or a camera image of the 3D library. The drawing engines work on views only, so they
// draw the same way into any of them. Pixels are palette indices at 8 bits per pixel and RGB565
// at 16 bits.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/surface.h"

namespace plat {

struct PixelView {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;         // bytes from one row to the next
    int32_t bitsPerPixel = 0;  // 8 or 16
};

// A pixel rectangle, right and bottom exclusive.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

inline bool PixelRectEmpty(const PixelRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

inline PixelRect IntersectPixelRects(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    if (PixelRectEmpty(r)) return PixelRect{};
    return r;
}

inline PixelRect PixelViewBounds(const PixelView& v) {
    return PixelRect{0, 0, v.width, v.height};
}

inline bool PixelViewValid(const PixelView& v) {
    return v.pixels && v.width > 0 && v.height > 0 && (v.bitsPerPixel == 8 || v.bitsPerPixel == 16) &&
           v.pitch >= v.width * (v.bitsPerPixel / 8);
}

// The pixels of a surface (the desktop, a bitmap, a camera image) as a view.
inline PixelView SurfacePixels(Surface& surface) {
    return PixelView{surface.pixels.data(), surface.width, surface.height, surface.pitch,
                     surface.bitsPerPixel};
}

// Unchecked accessors: callers clip first.
inline uint32_t GetViewPixel(const PixelView& v, int32_t x, int32_t y) {
    const uint8_t* row = v.pixels + static_cast<intptr_t>(y) * v.pitch;
    if (v.bitsPerPixel == 8) return row[x];
    return static_cast<uint32_t>(row[2 * x]) | (static_cast<uint32_t>(row[2 * x + 1]) << 8);
}

inline void PutViewPixel(const PixelView& v, int32_t x, int32_t y, uint32_t pixel) {
    uint8_t* row = v.pixels + static_cast<intptr_t>(y) * v.pitch;
    if (v.bitsPerPixel == 8) {
        row[x] = static_cast<uint8_t>(pixel);
    } else {
        row[2 * x] = static_cast<uint8_t>(pixel);
        row[2 * x + 1] = static_cast<uint8_t>(pixel >> 8);
    }
}

// Fills a rectangle (clipped to clip and to the view) with one device pixel value.
void FillViewRect(const PixelView& v, const PixelRect& clip, const PixelRect& rect, uint32_t pixel);

}  // namespace plat
