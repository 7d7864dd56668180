/*
 * Holds the process-wide desktop surface and the helpers that size surfaces, convert between
 * colours and pixel values, and read or write single pixels. GetDesktopSurface creates the desktop
 * on first use from an environment setting or defaults, and InitDesktop can replace it later.
 * Every new desktop also resets the system palette. An atomic flag shared by drawing and display
 * code records whether the desktop changed since the flag was last taken.
 */
#include "platform/gdi/surface.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/palette.h"

namespace plat {
namespace {

Surface desktop;
// Starts true so the first TakeDesktopChanged reports the fresh desktop.
std::atomic<bool> desktopChanged{true};

}  // namespace

void InitSurface(Surface& surface, int32_t width, int32_t height, int32_t bitsPerPixel) {
    // Either side non-positive empties both, so a 0 by 100 request gives a 0 by 0 surface with no
    // pixels.
    if (width <= 0 || height <= 0) width = height = 0;
    surface.width = width;
    surface.height = height;
    // Any depth other than 8 becomes 16; rows are packed with no padding, so a width of 10 at 16
    // bits gives a pitch of 20.
    surface.bitsPerPixel = bitsPerPixel == 8 ? 8 : 16;
    surface.pitch = width * (surface.bitsPerPixel / 8);
    surface.pixels.assign(static_cast<size_t>(surface.pitch) * static_cast<size_t>(height), 0);
}

std::array<PaletteEntry, 256> StandardSystemPalette() {
    static const uint8_t low[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                       {192, 220, 192}, {166, 202, 240}};
    static const uint8_t high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                        {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                        {0, 255, 255},   {255, 255, 255}};
    std::array<PaletteEntry, 256> p{};
    // Only the first ten and last ten entries are filled; indices 10 to 245 keep their zeroed
    // defaults.
    for (int i = 0; i < 10; ++i) {
        p[i] = PaletteEntry{low[i][0], low[i][1], low[i][2], 0};
        p[246 + i] = PaletteEntry{high[i][0], high[i][1], high[i][2], 0};
    }
    return p;
}

Surface& GetDesktopSurface() {
    // An empty pixel buffer means the desktop was never set up, so the first caller creates it.
    if (desktop.pixels.empty()) InitDesktopFromEnvironment();
    return desktop;
}

bool ParseDisplaySpec(const char* text, int32_t& width, int32_t& height, int32_t& bitsPerPixel) {
    if (!text) return false;
    int w = 0, h = 0, d = 0;
    char tail = 0;
    // The trailing %c turns anything after the depth into a fourth conversion, so "640x480x16 "
    // with a trailing space yields 4 and is refused.
    if (std::sscanf(text, "%dx%dx%d%c", &w, &h, &d, &tail) != 3) return false;
    if (w < 1 || w > 8192 || h < 1 || h > 8192 || (d != 8 && d != 16)) return false;
    width = w;
    height = h;
    bitsPerPixel = d;
    return true;
}

void InitDesktop(int32_t width, int32_t height, int32_t bitsPerPixel) {
    InitSurface(desktop, width, height, bitsPerPixel);
    // A new display starts with a fresh system palette, whatever an earlier one in this process
    // realised: the desktop shows the system palette only when a realisation changes it, so
    // colours left behind would never reach the new desktop.
    ResetSystemPalette();
    desktop.palette = StandardSystemPalette();
    MarkDesktopChanged();
}

void InitDesktopFromEnvironment() {
    int32_t w = 640, h = 480, d = 16;
    const char* spec = std::getenv("VELKOR_DISPLAY");
    // An unset or empty variable keeps the defaults silently; only a malformed one prints a
    // warning, and since ParseDisplaySpec leaves w, h and d alone on failure the defaults still
    // apply.
    if (spec && *spec && !ParseDisplaySpec(spec, w, h, d)) {
        std::fprintf(stderr, "VELKOR_DISPLAY=\"%s\" is not WxHxD with D 8 or 16; using 640x480x16\n", spec);
    }
    InitDesktop(w, h, d);
}

void MarkDesktopChanged() {
    desktopChanged = true;
}

bool TakeDesktopChanged() {
    // Reads and clears in one atomic step, so a change marked between the read and the clear is
    // not lost.
    return desktopChanged.exchange(false);
}

uint32_t ColorToPixel(const Surface& surface, COLORREF color) {
    uint8_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (surface.bitsPerPixel == 16) return Rgb565(r, g, b);
    // At 8 bits the entry with the smallest squared RGB distance wins; the strict < keeps the
    // lowest index on ties, and an exact match ends the search.
    uint32_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (uint32_t i = 0; i < 256; ++i) {
        const PaletteEntry& e = surface.palette[i];
        int32_t dr = e.red - r, dg = e.green - g, db = e.blue - b;
        int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return best;
}

COLORREF PixelToColor(const Surface& surface, uint32_t pixel) {
    if (surface.bitsPerPixel == 16) {
        // Each field is widened to 8 bits by repeating its top bits in the low ones, so full 5-bit
        // red 31 becomes 248 | 7 = 255 and 0 stays 0.
        uint8_t r = static_cast<uint8_t>((pixel >> 11) & 0x1F), g = static_cast<uint8_t>((pixel >> 5) & 0x3F),
                b = static_cast<uint8_t>(pixel & 0x1F);
        return RGB(static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
                   static_cast<uint8_t>((b << 3) | (b >> 2)));
    }
    // Only the low byte indexes the palette, so any pixel value stays within the 256 entries.
    const PaletteEntry& e = surface.palette[pixel & 0xFF];
    return RGB(e.red, e.green, e.blue);
}

uint32_t ReadPixel(const Surface& surface, int32_t x, int32_t y) {
    // Outside the surface the result is 0, the same as a pixel whose value is 0.
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return 0;
    const uint8_t* row = surface.pixels.data() + static_cast<size_t>(y) * surface.pitch;
    if (surface.bitsPerPixel == 8) return row[x];
    uint16_t v;
    // memcpy reads the 16-bit value without needing the row to be aligned.
    std::memcpy(&v, row + x * 2, 2);
    return v;
}

void WritePixel(Surface& surface, int32_t x, int32_t y, uint32_t pixel) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    uint8_t* row = surface.pixels.data() + static_cast<size_t>(y) * surface.pitch;
    if (surface.bitsPerPixel == 8) {
        row[x] = static_cast<uint8_t>(pixel);
    } else {
        uint16_t v = static_cast<uint16_t>(pixel);
        std::memcpy(row + x * 2, &v, 2);
    }
}

}  // namespace plat
