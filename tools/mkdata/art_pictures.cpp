#include "art_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "art_part_pictures.h"
#include "robots.h"

namespace mkdata {

namespace {

constexpr Rgb TEXT_LIGHT{245, 240, 225};
constexpr Rgb TEXT_DARK{20, 20, 20};
constexpr uint8_t MASK_INSIDE = 0;     // black
constexpr uint8_t MASK_OUTSIDE = 255;  // white

struct Diamond {
    int32_t cx, cy;
    const char* label;
};
// Tools 1..6 of the tool box, each a diamond of half-diagonal 28.
constexpr Diamond TOOLS[] = {{57, 28, "Move"}, {28, 57, "X"},      {86, 57, "Y"},
                             {57, 86, "Z"},    {28, 115, "Reset"}, {86, 115, "Zoom"}};
constexpr int32_t DIAMOND_HALF = 28;

bool InDiamond(const Diamond& d, int32_t x, int32_t y) {
    return std::abs(x - d.cx) + std::abs(y - d.cy) <= DIAMOND_HALF;
}

bool InShape(ArtShape shape, int32_t w, int32_t h, int32_t x, int32_t y) {
    switch (shape) {
        case ArtShape::Full:
            return true;
        case ArtShape::Rounded: {
            const int32_t r = std::max(2, std::min(w, h) / 4);
            const int32_t dx = std::max({r - x, x - (w - 1 - r), 0});
            const int32_t dy = std::max({r - y, y - (h - 1 - r), 0});
            return dx * dx + dy * dy <= r * r;
        }
        case ArtShape::Diamonds:
            return std::any_of(std::begin(TOOLS), std::end(TOOLS),
                               [&](const Diamond& d) { return InDiamond(d, x, y); });
        case ArtShape::HalfDisk: {
            const int32_t dx = x - w / 2, dy = y - (h - 1);
            return dx * dx + dy * dy <= (h - 2) * (h - 2);
        }
    }
    return true;
}

// The widest stretch of the band top..top + h that keeps `margin` from the edges and from
// every panel (its sunken edge included).
std::pair<int32_t, int32_t> FreeSpan(const ArtBitmap& b, int32_t top, int32_t h, int32_t margin) {
    std::vector<std::pair<int32_t, int32_t>> taken;
    for (const ArtPanel& p : b.panels)
        if (p.y - margin < top + h && p.y + p.height + margin > top)
            taken.emplace_back(p.x - margin, p.x + p.width + margin);
    std::sort(taken.begin(), taken.end());
    std::pair<int32_t, int32_t> best{0, 0};
    int32_t left = margin;
    for (const auto& [from, to] : taken) {
        if (from - left > best.second - best.first) best = {left, from};
        left = std::max(left, to);
    }
    if (b.width - margin - left > best.second - best.first) best = {left, b.width - margin};
    return best;
}

// Writes the caption at the first height from y down where it fits beside the panels, at its
// size or, where only a smaller one fits, down to half of it; returns the height below it (y
// when it finds no place).
int32_t PlaceCaption(Canvas& c, const ArtBitmap& b, int32_t y, int32_t size, const std::string& text,
                     Rgb ink) {
    constexpr int32_t MARGIN = 4;
    const int32_t least = std::max(size / 2, 12);
    for (int32_t top = y; top + least + 6 <= b.height - MARGIN; top += 2) {
        for (int32_t s = size; s >= least; s -= 2) {
            const int32_t h = s + 6;
            if (top + h > b.height - MARGIN) continue;
            const auto [left, right] = FreeSpan(b, top, h, MARGIN);
            if (right - left < c.TextWidth(text, s) + 4) continue;
            c.Text(left, top, right - left, h, text, s, ink);
            return top + h;
        }
    }
    return y;
}

void DrawScreen(Canvas& c, const ArtBitmap& b, Rgb theme, bool captions) {
    const int32_t w = c.width(), h = c.height();
    c.Gradient(0, 0, w, h, Shade(theme, 0.32), Shade(theme, 0.1));
    c.Fill(0, 0, w, 3, Shade(theme, 1.2));
    c.Fill(0, h - 3, w, 3, Shade(theme, 0.6));
    for (const ArtPanel& p : b.panels) {
        if (p.label.empty()) {
            c.Bevel(p.x - 2, p.y - 2, p.width + 4, p.height + 4, Shade(theme, 0.12), false);
        } else {
            c.Bevel(p.x, p.y, p.width, p.height, Shade(theme, 0.8), true);
            if (captions) c.Text(p.x, p.y, p.width, p.height, p.label, p.height * 3 / 5, TEXT_LIGHT);
        }
    }
    if (!captions) return;
    const bool large = w >= 600;
    int32_t y = large ? 24 : 8;
    if (!b.label.empty()) {
        // A title that finds no room below the top margin may take the frame's top edge.
        int32_t below = PlaceCaption(c, b, y, large ? 44 : 18, b.label, Shade(theme, 1.5));
        if (below == y) below = PlaceCaption(c, b, 4, large ? 44 : 18, b.label, Shade(theme, 1.5));
        y = std::max(y, below) + (large ? 24 : 4);
    }
    for (const std::string& line : b.lines)
        y = PlaceCaption(c, b, y, large ? 22 : 13, line, TEXT_LIGHT) + (large ? 8 : 0);
}

// An arrow pointing up or down, filling the box's middle: a head and a stem.
void DrawArrow(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, bool up, Rgb colour) {
    const int32_t half = std::max(2, std::min(w - 4, (h - 4) * 4 / 3) / 2);
    const int32_t head = half + 1, stem = std::max(0, std::min(h - 6, half * 2) - head);
    const int32_t cx = x + w / 2, top = y + (h - head - stem) / 2;
    for (int32_t row = 0; row < head; ++row) {
        const int32_t span = row * half / std::max(head - 1, 1);
        c.Fill(cx - span, up ? top + row : top + stem + head - 1 - row, 2 * span + 1, 1, colour);
    }
    const int32_t stemHalf = std::max(1, half / 3);
    c.Fill(cx - stemHalf, up ? top + head : top, 2 * stemHalf + 1, stem, colour);
}

void DrawButton(Canvas& c, const ArtBitmap& b, Rgb theme, bool pressed) {
    const int32_t w = c.width(), h = c.height();
    // Low buttons take most of their height for the letters, which stay legible only so.
    const int32_t size = h < 24 ? std::max(h * 3 / 4, 7) : std::min(h * 11 / 20, 30);
    const int32_t shift = pressed ? 1 : 0;
    const Rgb ink = pressed ? TEXT_DARK : TEXT_LIGHT;
    c.Bevel(0, 0, w, h, Shade(theme, pressed ? 1.35 : 0.6), !pressed);
    if (b.label == "^" || b.label == "v")
        DrawArrow(c, shift, shift, w, h, b.label == "^", ink);
    else
        c.Text(shift, shift, w, h, b.label, size, ink);
}

void DrawGauge(Canvas& c, int32_t level, Rgb theme) {
    c.Bevel(0, 0, c.width(), c.height(), Shade(theme, 0.2), false);
    c.Text(0, 3, c.width(), 14, "ENERGY", 11, Shade(theme, 1.4));
    for (int32_t i = 0; i < 12; ++i) {
        const bool lit = i < level;
        const Rgb on{static_cast<uint8_t>(40 + i * 18), static_cast<uint8_t>(230 - i * 15), 40};
        c.Fill(8 + i * 12, 24, 10, 38, lit ? on : Shade(theme, 0.1));
    }
}

void DrawLamp(Canvas& c, int32_t phase, Rgb theme) {
    const int32_t w = c.width(), h = c.height();
    c.Bevel(0, 0, w, h, Shade(theme, 0.25), false);
    if (h > 2 * w) {  // the right panel: three lights, one lit per phase
        for (int32_t i = 0; i < 3; ++i)
            c.Fill(7, 6 + i * 21, w - 14, 17, Shade(theme, i == phase ? 1.5 : 0.35));
        return;
    }
    c.Fill(w / 4, h / 4, w / 2, h / 2, Shade(theme, 0.5 + 0.5 * phase));
}

void DrawToolBox(Canvas& c, int32_t lit, Rgb theme) {
    for (int32_t i = 0; i < 6; ++i) {
        const Diamond& d = TOOLS[i];
        const Rgb face = Shade(theme, i + 1 == lit ? 1.4 : 0.55);
        for (int32_t dy = -DIAMOND_HALF; dy <= DIAMOND_HALF; ++dy) {
            const int32_t half = DIAMOND_HALF - std::abs(dy);
            c.Fill(d.cx - half, d.cy + dy, 2 * half + 1, 1, Shade(face, std::abs(dy) > 24 ? 0.6 : 1.0));
        }
        c.Text(d.cx - 20, d.cy - 8, 40, 16, d.label, 11, i + 1 == lit ? TEXT_DARK : TEXT_LIGHT);
    }
}

// Level or robot choice: nested zones with the chosen one lit.
void DrawChoice(Canvas& c, const ArtBitmap& b, Rgb theme) {
    struct Zone {
        int32_t left, top, right, bottom;
        std::string label;
    };
    std::vector<Zone> zones;
    if (b.label == "level") {
        zones = {{56, 0, 191, 82, "Bad"}, {36, 69, 217, 163, "Mean"}, {0, 115, 275, 260, "Vicious"}};
        c.Fill(0, 0, c.width(), c.height(), Shade(theme, 0.15));
    } else {
        const auto& robots = RobotDesigns();
        zones = {{58, 55, 286, 109, robots[0].name},
                 {48, 105, 297, 217, robots[1].name},
                 {69, 223, 284, 287, robots[2].name}};
        c.Gradient(0, 0, c.width(), c.height(), Shade(theme, 0.3), Shade(theme, 0.1));
        c.Text(0, 8, c.width(), 36, "Choose your robot", 28, Shade(theme, 1.5));
        c.Bevel(94, 314, 159, 41, Shade(theme, 0.12), false);
        c.Text(320, 150, 260, 60, zones[b.level].label, 40, TEXT_LIGHT);
    }
    for (int32_t i = static_cast<int32_t>(zones.size()) - 1; i >= 0; --i) {
        const Zone& z = zones[i];
        c.Bevel(z.left, z.top, z.right - z.left, z.bottom - z.top, Shade(theme, i == b.level ? 1.2 : 0.45),
                true);
    }
    for (size_t i = 0; i < zones.size(); ++i) {
        const Zone& z = zones[i];
        const int32_t top = i + 1 < zones.size() ? z.top : zones[i - 1].bottom;
        c.Text(z.left, top, z.right - z.left, std::min<int32_t>(30, z.bottom - top), z.label, 20,
               static_cast<int32_t>(i) == b.level ? TEXT_DARK : TEXT_LIGHT);
    }
}

void DrawRaster(Canvas& c, Rgb theme) {
    c.Fill(0, 0, c.width(), c.height(), Shade(theme, 0.12));
    for (int32_t x = 0; x < c.width(); x += 16)
        c.Fill(x, 0, 1, c.height(), Shade(theme, 0.3));
    for (int32_t y = 0; y < c.height(); y += 16)
        c.Fill(0, y, c.width(), 1, Shade(theme, 0.3));
}

}  // namespace

std::vector<bool> ShapeCoverage(ArtShape shape, int32_t width, int32_t height) {
    std::vector<bool> inside(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            inside[static_cast<size_t>(y) * width + x] = InShape(shape, width, height, x, y);
    return inside;
}

std::vector<uint8_t> DrawArtBitmap(const ArtBitmap& b, const std::array<Rgb, 256>& palette, Rgb theme) {
    if (b.style == ArtStyle::Part || b.style == ArtStyle::Cutout) return DrawPartPicture(b, palette);
    if (b.style == ArtStyle::Stage) return DrawStagePicture(b, palette, theme);
    const std::vector<bool> inside = ShapeCoverage(b.shape, b.width, b.height);
    if (b.style == ArtStyle::Mask) {
        std::vector<uint8_t> mask(inside.size());
        for (size_t i = 0; i < inside.size(); ++i)
            mask[i] = inside[i] ? MASK_INSIDE : MASK_OUTSIDE;
        return mask;
    }
    Canvas c(b.width, b.height);
    switch (b.style) {
        case ArtStyle::Screen:
            DrawScreen(c, b, theme, true);
            break;
        case ArtStyle::Face:
        case ArtStyle::Pressed:
            DrawButton(c, b, theme, b.style == ArtStyle::Pressed);
            break;
        case ArtStyle::Gauge:
            DrawGauge(c, b.level, theme);
            break;
        case ArtStyle::Lamp:
            DrawLamp(c, b.level, theme);
            break;
        case ArtStyle::ToolBox:
            DrawToolBox(c, b.level, theme);
            break;
        case ArtStyle::Choice:
            DrawChoice(c, b, theme);
            break;
        case ArtStyle::Raster:
            DrawRaster(c, theme);
            break;
        case ArtStyle::Mask:
        case ArtStyle::Stage:
        case ArtStyle::Part:
        case ArtStyle::Cutout:
            break;
    }
    return c.Indices(palette, &inside);
}

}  // namespace mkdata

namespace mkdata {

std::vector<bool> ScreenCaptionPixels(const ArtBitmap& b, const std::array<Rgb, 256>& palette, Rgb theme) {
    Canvas with(b.width, b.height), without(b.width, b.height);
    DrawScreen(with, b, theme, true);
    DrawScreen(without, b, theme, false);
    const std::vector<uint8_t> p = with.Indices(palette, nullptr), q = without.Indices(palette, nullptr);
    std::vector<bool> out(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        out[i] = p[i] != q[i];
    return out;
}

}  // namespace mkdata
