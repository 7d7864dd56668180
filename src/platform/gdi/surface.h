// Pixel surfaces: the virtual desktop and the pixels of bitmaps. A surface is 8 bits per pixel
// (indices into its palette) or 16 (RGB565), rows top-down, pitch bytes apart.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace plat {

struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 16;  // 8 or 16
    int32_t pitch = 0;          // bytes from one row to the next
    std::vector<uint8_t> pixels;
    std::array<PaletteEntry, 256> palette{};  // for 8-bit surfaces
};

// Sizes the surface (a non-positive size gives an empty one) and clears it to zero.
void InitSurface(Surface& surface, int32_t width, int32_t height, int32_t bitsPerPixel);

// The 20 static colours (0-9 and 246-255); entries between them are black.
std::array<PaletteEntry, 256> StandardSystemPalette();

// The desktop. Its size and depth come from VELKOR_DISPLAY ("WxHxD", D 8 or 16) when the
// window manager starts, 640x480x16 otherwise; an 8-bit desktop starts with the system palette.
Surface& GetDesktopSurface();
// Parses "WxHxD"; false (and nothing changed) for anything else or sizes outside 1..8192.
bool ParseDisplaySpec(const char* text, int32_t& width, int32_t& height, int32_t& bitsPerPixel);
// A new desktop (cleared) with a fresh system palette: the static colours, the others free.
void InitDesktop(int32_t width, int32_t height, int32_t bitsPerPixel);
void InitDesktopFromEnvironment();

// Drawing on the desktop marks it changed; the display shows it when it next waits.
void MarkDesktopChanged();
bool TakeDesktopChanged();

// Colour conversions. On an 8-bit surface a colour becomes the nearest palette entry.
uint32_t ColorToPixel(const Surface& surface, COLORREF color);
COLORREF PixelToColor(const Surface& surface, uint32_t pixel);
uint32_t ReadPixel(const Surface& surface, int32_t x, int32_t y);         // 0 outside
void WritePixel(Surface& surface, int32_t x, int32_t y, uint32_t pixel);  // nothing outside
constexpr uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace plat
