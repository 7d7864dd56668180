/*
 * Converts decoded movie frames to the desktop's pixel depth and copies them into a window.
 * ShowMovieFrame accepts only frames in the format MoviePixelFormatForDesktop picks, has
 * ConvertFrame fill the caller's scratch surface, then blits that surface into the window. On
 * 8-bit desktops each pixel goes through one shared, lazily filled table of nearest palette
 * indices, rebuilt whenever the desktop palette changes.
 */
#include "platform/movie/movie_picture.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_draw_calls.h"

namespace plat {
namespace {

// Nearest system-palette entry for each 15-bit colour, found when first needed and forgotten
// when the palette changes: a movie uses few colours, and a full search per pixel is slow.
struct PaletteMatch {
    std::array<PaletteEntry, 256> palette{};
    std::vector<int16_t> index;  // 32768 entries, -1 = not looked up yet
};

PaletteMatch& MatchFor(const Surface& desktop) {
    static PaletteMatch match;
    // An empty index, as on the first call, counts as a changed palette, so the table always
    // exists before lookups.
    bool same = !match.index.empty();
    for (int i = 0; same && i < 256; ++i) {
        const PaletteEntry &a = match.palette[size_t(i)], &b = desktop.palette[size_t(i)];
        same = a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    if (!same) {
        match.palette = desktop.palette;
        match.index.assign(32768, -1);
    }
    return match;
}

uint8_t NearestIndex(PaletteMatch& match, const Surface& desktop, uint32_t xrgb) {
    // Keeps the top five bits of each channel: 0x00FF8040 gives red 31, green 16, blue 8, so the
    // key is 0x7E08.
    uint32_t key = ((xrgb >> 9) & 0x7C00) | ((xrgb >> 6) & 0x03E0) | ((xrgb >> 3) & 0x001F);
    int16_t& slot = match.index[key];
    if (slot < 0) {
        auto r = uint8_t(xrgb >> 16), g = uint8_t(xrgb >> 8), b = uint8_t(xrgb);
        // The full search runs once per 15-bit bucket; later pixels in the bucket reuse the stored
        // index.
        slot = int16_t(ColorToPixel(desktop, RGB(r, g, b)) & 0xFF);
    }
    return uint8_t(slot);
}

void ConvertFrame(const MovieFrame& frame, Surface& to) {
    const Surface& desktop = GetDesktopSurface();
    // Reallocates only when size or depth changes, so frames of one size reuse the buffer.
    if (to.width != frame.width || to.height != frame.height || to.bitsPerPixel != desktop.bitsPerPixel) {
        InitSurface(to, frame.width, frame.height, desktop.bitsPerPixel);
    }
    if (to.bitsPerPixel == 16) {
        // The reader gives RGB565 for 16-bit desktops; surfaces keep pixels little-endian.
        for (int y = 0; y < frame.height; ++y) {
            const uint8_t* src = frame.pixels + size_t(y) * size_t(frame.pitch);
            uint8_t* dst = to.pixels.data() + size_t(y) * size_t(to.pitch);
            for (int x = 0; x < frame.width; ++x) {
                uint16_t v;
                std::memcpy(&v, src + 2 * x, 2);
                // Low byte first, whatever the host's byte order.
                dst[2 * x] = uint8_t(v & 0xFF);
                dst[2 * x + 1] = uint8_t(v >> 8);
            }
        }
        return;
    }
    // The surface's indices mean the desktop's colours only with its palette copied in.
    to.palette = desktop.palette;
    PaletteMatch& match = MatchFor(desktop);
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* src = frame.pixels + size_t(y) * size_t(frame.pitch);
        uint8_t* dst = to.pixels.data() + size_t(y) * size_t(to.pitch);
        for (int x = 0; x < frame.width; ++x) {
            uint32_t v;
            std::memcpy(&v, src + 4 * x, 4);
            dst[x] = NearestIndex(match, desktop, v);
        }
    }
}

}  // namespace

MoviePixelFormat MoviePixelFormatForDesktop() {
    return GetDesktopSurface().bitsPerPixel == 8 ? MoviePixelFormat::XRGB8888 : MoviePixelFormat::RGB565;
}

void ShowMovieFrame(HWND window, int32_t x, int32_t y, const MovieFrame& frame, Surface& scratch) {
    if (!window || !IsWindow(window) || !frame.pixels || frame.width <= 0 || frame.height <= 0) return;
    // A frame decoded for a different desktop depth is skipped rather than misread.
    if (frame.format != MoviePixelFormatForDesktop()) return;
    ConvertFrame(frame, scratch);
    HDC from = CreateSurfaceDC(&scratch);
    HDC to = GetDC(window);
    if (from && to) BitBlt(to, x, y, frame.width, frame.height, from, 0, 0, SRCCOPY);
    if (to) ReleaseDC(window, to);
    if (from) DeleteDC(from);
}

}  // namespace plat
