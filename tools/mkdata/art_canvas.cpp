/*
 * Draws screen art into an off-screen 16-bit GDI bitmap and records for each pixel whether it is
 * flat, smooth or part of a model, which decides how the pixel is later reduced to a 256-colour
 * palette. MakeArtPalette builds that palette from the system entries, a 6×6×6 colour cube, extra
 * greys and a 12-step ramp of the theme colour. The drawing calls write pixels and their kinds,
 * and Indices then maps each pixel to its nearest palette entry, dithering smooth pixels and
 * marking an edge where two model faces fall on one entry. Fonts are cached per size in one shared
 * map until ReleaseArtFonts.
 */
#include "art_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/surface.h"

using namespace plat;

namespace mkdata {

namespace {

// Text shrinks one size at a time and stops at this size even when the text still does not fit.
constexpr int32_t MIN_TEXT_SIZE = 7;
// Ordered-dither thresholds 0..15, indexed by (y & 3, x & 3) in both ThemeRampAt and Indices.
constexpr int32_t BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr double RAMP_FIRST = 0.1, RAMP_STEP = 0.125;
constexpr int RAMP_STEPS = 12;

// Opened once per size, released by ReleaseArtFonts.
std::map<int32_t, HFONT>& Fonts() {
    static std::map<int32_t, HFONT> fonts;
    return fonts;
}

HFONT FontOfSize(int32_t size) {
    // operator[] inserts a null handle for a new size, so each size's font is created once and
    // reused after that.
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
    // Clearing the map lets a later FontOfSize create fresh fonts rather than hand back deleted
    // handles.
    Fonts().clear();
}

Rgb Shade(Rgb c, double f) {
    auto one = [f](uint8_t v) {
        // A factor up to 1 scales towards black; above 1 it moves towards 255 by f − 1, reaching
        // full white at f = 2. For example, v = 100 and f = 1.5 gives 100 + 155 × 0.5 = 177.5,
        // stored as 177.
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
    // Entries 0..9 keep the system colours. The cube fills 10..225 in steps of 51, the greys fill
    // 226..233 and the ramp fills 234..245, leaving 246..255 as system colours.
    int i = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[i++] = Rgb{static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                             static_cast<uint8_t>(b * 51)};
    // The dark and middle greys of the robots' metal fall between the cube's six.
    for (const uint8_t grey : {17, 34, 68, 85, 119, 136, 170, 221})
        p[i++] = Rgb{grey, grey, grey};
    for (int k = 0; k < RAMP_STEPS; ++k)
        p[i++] = Shade(theme, RAMP_FIRST + k * RAMP_STEP);
    // On a 256-colour screen a bitmap's colour becomes the first palette entry that holds it. A
    // reserved entry equal to static white would take the masks' white, and masks work only
    // with white as the index of all ones (entry 255): so no reserved entry repeats a static
    // colour with a full channel. One step below full is the same colour on a 16-bit screen.
    for (int k = 10; k < 246; ++k) {
        const bool repeatsStatic = std::any_of(system.begin(), system.end(), [&](const PaletteEntry& e) {
            return e.red == p[k].r && e.green == p[k].g && e.blue == p[k].b;
        });
        if (!repeatsStatic) continue;
        // Only full channels drop to 254. For example, the cube's white becomes (254, 254, 254),
        // while a colour with no full channel is left unchanged.
        for (uint8_t* c : {&p[k].r, &p[k].g, &p[k].b})
            if (*c == 255) *c = 254;
    }
    return p;
}

Rgb ThemeRampAt(Rgb theme, double f, int32_t x, int32_t y) {
    // Turns the factor into a fractional ramp position. For example, f = 0.3 gives k = 1.6, and
    // 0.6 × 16 = 9.6 beats threshold + 0.5 for thresholds 0..9, so 10 of every 16 pixels round up
    // to step 2. The min keeps the top step at 11.
    const double k = std::clamp((f - RAMP_FIRST) / RAMP_STEP, 0.0, RAMP_STEPS - 1.0);
    const int step = static_cast<int>(k);
    const bool up = (k - step) * 16 > BAYER[y & 3][x & 3] + 0.5;
    return Shade(theme, RAMP_FIRST + std::min(step + (up ? 1 : 0), RAMP_STEPS - 1) * RAMP_STEP);
}

Canvas::Canvas(int32_t width, int32_t height)
    : width_(width),
      height_(height),
      kind_(static_cast<size_t>(width) * height, Kind::Flat),
      bitmap_(CreateBitmapOfDepth(width, height, 16)),
      dc_(CreateCompatibleDC(nullptr)),
      oldBitmap_(SelectObject(dc_, bitmap_)) {
    // Transparent, centred text lets Text's before-and-after comparison see only the pixels the
    // glyphs changed.
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_CENTER | TA_TOP);
}

Canvas::~Canvas() {
    // The original bitmap goes back into the DC first, because GDI does not delete a bitmap while
    // it is selected into a DC.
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
    // GDI clips the filled rectangle by itself, but the kind marks are clipped by hand to the
    // canvas bounds.
    for (int32_t yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy)
        for (int32_t xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx)
            kind_[static_cast<size_t>(yy) * width_ + xx] = Kind::Flat;
}

void Canvas::Dot(int32_t x, int32_t y, Rgb c, bool smooth) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    WritePixel(bitmap_->surface, x, y, Rgb565(c.r, c.g, c.b));
    // Smooth pixels get the ordered dither in Indices; flat pixels go straight to their nearest
    // entry.
    kind_[static_cast<size_t>(y) * width_ + x] = smooth ? Kind::Smooth : Kind::Flat;
}

void Canvas::ModelDot(int32_t x, int32_t y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    WritePixel(bitmap_->surface, x, y, Rgb565(c.r, c.g, c.b));
    // Model pixels are the only ones considered for the face-separating edges in Indices.
    kind_[static_cast<size_t>(y) * width_ + x] = Kind::Model;
}

Rgb Canvas::At(int32_t x, int32_t y) const {
    // Reads back through the 16-bit surface, so colours return quantised to RGB565 rather than as
    // written. There is no bounds check, so the coordinates must lie inside the canvas.
    const RgbColour c = PixelToRgb(ReadPixel(bitmap_->surface, x, y), 16);
    return Rgb{c.r, c.g, c.b};
}

void Canvas::Gradient(int32_t x, int32_t y, int32_t w, int32_t h, Rgb top, Rgb bottom) {
    for (int32_t row = 0; row < h; ++row) {
        // Rows blend from top to bottom; h = 1 gives the top colour. For example, 0 to 255 over
        // three rows gives 0, 128 and 255.
        const double t = h > 1 ? static_cast<double>(row) / (h - 1) : 0.0;
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t + 0.5); };
        const Rgb c{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)};
        for (int32_t col = 0; col < w; ++col)
            Dot(x + col, y + row, c, true);
    }
}

void Canvas::Bevel(int32_t x, int32_t y, int32_t w, int32_t h, Rgb face, bool raised) {
    const Rgb light = Shade(face, 1.45), dark = Shade(face, 0.45);
    const Rgb topLeft = raised ? light : dark, bottomRight = raised ? dark : light;
    Fill(x, y, w, h, face);
    // The two-pixel rim is drawn only when both sides exceed 4; ring e is inset by e on every
    // side.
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
    // Starts at min(size, h) and keeps the first size whose extent fits within w − 2 wide and h +
    // 2 tall.
    for (size = std::min(size, h); size > MIN_TEXT_SIZE; --size) {
        SelectObject(dc_, FontOfSize(size));
        GetTextExtentPoint(dc_, text.c_str(), static_cast<int32_t>(text.size()), &extent);
        if (extent.cx <= w - 2 && extent.cy <= h + 2) break;
    }
    // When the loop ran down to MIN_TEXT_SIZE without breaking, that size's font was never
    // selected, so it is selected again here.
    SelectObject(dc_, FontOfSize(size));
    GetTextExtentPoint(dc_, text.c_str(), static_cast<int32_t>(text.size()), &extent);
    // What lies beneath, so that the text's own pixels are known afterwards.
    const int32_t left = std::max(x + (w - extent.cx) / 2 - 2, 0),
                  right = std::min(left + extent.cx + 4, width_);
    const int32_t top = std::max(y + (h - extent.cy) / 2 - 2, 0),
                  bottom = std::min(top + extent.cy + 4, height_);
    std::vector<Rgb> before;
    for (int32_t yy = top; yy < bottom; ++yy)
        for (int32_t xx = left; xx < right; ++xx)
            before.push_back(At(xx, yy));
    SetTextColor(dc_, Ref(c));
    TextOut(dc_, x + w / 2, y + (h - extent.cy) / 2, text.c_str(), static_cast<int32_t>(text.size()));
    size_t k = 0;
    for (int32_t yy = top; yy < bottom; ++yy)
        for (int32_t xx = left; xx < right; ++xx, ++k) {
            const Rgb was = before[k], now = At(xx, yy);
            if (was.r == now.r && was.g == now.g && was.b == now.b) continue;
            // At CRISP_TEXT_SIZE and above, GDI's own pixel is kept; smaller text is snapped to
            // either the text colour or the ground.
            if (size >= CRISP_TEXT_SIZE) {
                Dot(xx, yy, now, false);
                continue;
            }
            // How far the pixel went from the ground towards the text's colour.
            const int32_t span = std::abs(c.r - was.r) + std::abs(c.g - was.g) + std::abs(c.b - was.b);
            const int32_t moved = std::abs(now.r - was.r) + std::abs(now.g - was.g) + std::abs(now.b - was.b);
            // A pixel takes the text colour once it has moved at least halfway. For example, white
            // on black gives span = 765, and a pixel at grey 130 has moved 390, so 780 ≥ 765 and
            // it turns white.
            Dot(xx, yy, 2 * moved >= span ? c : was, false);
        }
}

int32_t Canvas::TextWidth(const std::string& text, int32_t size) {
    SIZE extent{};
    SelectObject(dc_, FontOfSize(size));
    GetTextExtentPoint(dc_, text.c_str(), static_cast<int32_t>(text.size()), &extent);
    return extent.cx;
}

std::vector<uint8_t> Canvas::Indices(const std::array<Rgb, 256>& palette,
                                     const std::vector<bool>* inside) const {
    // An ordered dither of about half a step of the palette's colour cube.
    constexpr int32_t DITHER_SPAN = 48;
    // Cache keyed by RGB565 value, where −1 means not yet found. The search uses the squared
    // distance to the decoded 565 colour, and ties keep the lowest index.
    std::vector<int16_t> nearestOf(65536, -1);
    auto nearest = [&](Rgb c) {
        int16_t& n = nearestOf[Rgb565(c.r, c.g, c.b)];
        if (n < 0) {
            const RgbColour q = PixelToRgb(Rgb565(c.r, c.g, c.b), 16);
            int32_t best = INT32_MAX;
            for (int i = 0; i < 256; ++i) {
                const int32_t dr = palette[i].r - q.r, dg = palette[i].g - q.g, db = palette[i].b - q.b;
                const int32_t dist = dr * dr + dg * dg + db * db;
                if (dist < best) {
                    best = dist;
                    n = static_cast<int16_t>(i);
                }
            }
        }
        return static_cast<uint8_t>(n);
    };
    // Pixels outside the optional mask are skipped and stay index 0.
    auto isInside = [&](size_t at) { return !inside || (*inside)[at]; };
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_);
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const size_t at = static_cast<size_t>(y) * width_ + x;
            if (!isInside(at)) continue;
            Rgb c = At(x, y);
            if (kind_[at] == Kind::Smooth) {
                // The offset runs from (0 − 15) × 48 / 32 = −22 to +22 across the 16 thresholds.
                const int32_t d = (BAYER[y & 3][x & 3] * 2 - 15) * DITHER_SPAN / 32;
                auto move = [d](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + d, 0, 255)); };
                c = Rgb{move(c.r), move(c.g), move(c.b)};
            }
            out[at] = nearest(c);
        }
    }
    // Two faces of a model that fall on one palette colour are parted by a darker edge on the
    // darker face's side.
    auto isModel = [&](int32_t x, int32_t y) {
        const size_t at = static_cast<size_t>(y) * width_ + x;
        return kind_[at] == Kind::Model && isInside(at);
    };
    auto brightness = [](Rgb c) { return c.r * 3 + c.g * 6 + c.b; };
    std::vector<bool> edge(out.size(), false);
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            if (!isModel(x, y)) continue;
            // Only the right and lower neighbours are checked, so each pair is tested once.
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                if (nx >= width_ || ny >= height_ || !isModel(nx, ny)) continue;
                const Rgb a = At(x, y), b = At(nx, ny);
                // An edge is needed only when both pixels land on one index yet differ in their
                // 565 colour.
                if (out[static_cast<size_t>(y) * width_ + x] != out[static_cast<size_t>(ny) * width_ + nx] ||
                    Rgb565(a.r, a.g, a.b) == Rgb565(b.r, b.g, b.b))
                    continue;
                // The darker face gets the edge, and a tie puts it on this pixel.
                const bool here = brightness(a) <= brightness(b);
                edge[here ? static_cast<size_t>(y) * width_ + x : static_cast<size_t>(ny) * width_ + nx] =
                    true;
            }
        }
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            const size_t at = static_cast<size_t>(y) * width_ + x;
            if (!edge[at]) continue;
            const Rgb c = At(x, y);
            // Tries darker (0.7, then 0.5) before lighter (1.4) and keeps the first shade that
            // lands on a different index; if none does, the pixel stays as it was.
            for (const double f : {0.7, 0.5, 1.4})
                if (const uint8_t n = nearest(Shade(c, f)); n != out[at]) {
                    out[at] = n;
                    break;
                }
        }
    return out;
}

}  // namespace mkdata
