#include "art_canvas.h"

#include <algorithm>
#include <map>

#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/surface.h"

using namespace plat;

namespace mkdata {

namespace {

constexpr int32_t MIN_TEXT_SIZE = 7;

// Opened once per size, released by ReleaseArtFonts.
std::map<int32_t, HFONT>& Fonts() {
    static std::map<int32_t, HFONT> fonts;
    return fonts;
}

HFONT FontOfSize(int32_t size) {
    HFONT& f = Fonts()[size];
    if (!f) {
        f = CreateFont(-size, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "Sans");
    }
    return f;
}

COLORREF Ref(Rgb c) {
    return RGB(c.r, c.g, c.b);
}

}  // namespace

void ReleaseArtFonts() {
    for (auto& [size, font] : Fonts())
        DeleteObject(font);
    Fonts().clear();
}

Rgb Shade(Rgb c, double f) {
    auto one = [f](uint8_t v) {
        const double x = f <= 1.0 ? v * f : v + (255 - v) * std::min(f - 1.0, 1.0);
        return static_cast<uint8_t>(std::clamp(x, 0.0, 255.0));
    };
    return Rgb{one(c.r), one(c.g), one(c.b)};
}

std::array<Rgb, 256> MakeArtPalette(Rgb theme) {
    std::array<Rgb, 256> p{};
    const auto system = StandardSystemPalette();
    for (int i = 0; i < 256; ++i)
        p[i] = Rgb{system[i].red, system[i].green, system[i].blue};
    int i = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[i++] = Rgb{static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                             static_cast<uint8_t>(b * 51)};
    for (int k = 0; k < 20; ++k)
        p[i++] = Shade(theme, 0.1 + k * 0.075);
    return p;
}

Canvas::Canvas(int32_t width, int32_t height)
    : width_(width),
      height_(height),
      bitmap_(CreateBitmapOfDepth(width, height, 16)),
      dc_(CreateCompatibleDC(nullptr)),
      oldBitmap_(SelectObject(dc_, bitmap_)) {
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_CENTER | TA_TOP);
}

Canvas::~Canvas() {
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

void Canvas::Fill(int32_t x, int32_t y, int32_t w, int32_t h, Rgb c) {
    if (w <= 0 || h <= 0) return;
    HBRUSH brush = CreateSolidBrush(Ref(c));
    const RECT r{x, y, x + w, y + h};
    FillRect(dc_, &r, brush);
    DeleteObject(brush);
}

void Canvas::Bevel(int32_t x, int32_t y, int32_t w, int32_t h, Rgb face, bool raised) {
    const Rgb light = Shade(face, 1.45), dark = Shade(face, 0.45);
    const Rgb topLeft = raised ? light : dark, bottomRight = raised ? dark : light;
    Fill(x, y, w, h, face);
    for (int32_t e = 0; e < 2 && w > 4 && h > 4; ++e) {
        Fill(x + e, y + e, w - 2 * e, 1, topLeft);
        Fill(x + e, y + e, 1, h - 2 * e, topLeft);
        Fill(x + e, y + h - 1 - e, w - 2 * e, 1, bottomRight);
        Fill(x + w - 1 - e, y + e, 1, h - 2 * e, bottomRight);
    }
}

void Canvas::Text(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text, int32_t size, Rgb c) {
    if (text.empty()) return;
    SIZE extent{};
    for (size = std::min(size, h); size > MIN_TEXT_SIZE; --size) {
        SelectObject(dc_, FontOfSize(size));
        GetTextExtentPoint(dc_, text.c_str(), static_cast<int32_t>(text.size()), &extent);
        if (extent.cx <= w - 2 && extent.cy <= h + 2) break;
    }
    SelectObject(dc_, FontOfSize(size));
    GetTextExtentPoint(dc_, text.c_str(), static_cast<int32_t>(text.size()), &extent);
    SetTextColor(dc_, Ref(c));
    TextOut(dc_, x + w / 2, y + (h - extent.cy) / 2, text.c_str(), static_cast<int32_t>(text.size()));
}

std::vector<uint8_t> Canvas::Indices(const std::array<Rgb, 256>& palette,
                                     const std::vector<bool>* inside) const {
    std::vector<int16_t> nearest(65536, -1);
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_);
    const Surface& s = bitmap_->surface;
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const size_t at = static_cast<size_t>(y) * width_ + x;
            if (inside && !(*inside)[at]) continue;
            const uint32_t p = ReadPixel(s, x, y);
            int16_t& n = nearest[p & 0xFFFF];
            if (n < 0) {
                const RgbColour c = PixelToRgb(p, 16);
                int32_t best = INT32_MAX;
                for (int i = 0; i < 256; ++i) {
                    const int32_t dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
                    const int32_t d = dr * dr + dg * dg + db * db;
                    if (d < best) {
                        best = d;
                        n = static_cast<int16_t>(i);
                    }
                }
            }
            out[at] = static_cast<uint8_t>(n);
        }
    }
    return out;
}

}  // namespace mkdata
