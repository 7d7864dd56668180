#include "art_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "art_part_pictures.h"
#include "robots.h"
#include "shell/screen_places.h"

namespace mkdata {

namespace {

constexpr Rgb TEXT_LIGHT{245, 240, 225};
constexpr Rgb TEXT_DARK{20, 20, 20};
constexpr uint8_t MASK_INSIDE = 0;     // black
constexpr uint8_t MASK_OUTSIDE = 255;  // white
// A full-screen page (help, credits, legal) holds fourteen lines under its title: the title
// sits near the top and the lines close below it.
constexpr int32_t LARGE_LINE_GAP = 3;
constexpr int32_t PAGE_TITLE_TOP = 12;
constexpr int32_t PAGE_TITLE_SIZE = 40;
constexpr int32_t PAGE_TITLE_GAP = 8;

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

// The needle's sweep from empty to full, in radians.
double DialSweep() {
    using namespace cockpit_places;
    return std::atan2(NEEDLE_FULL_Y, NEEDLE_FULL_X) - std::atan2(NEEDLE_EMPTY_Y, NEEDLE_EMPTY_X);
}

// Where along the sweep the dial's pixel lies, 0 at empty and 1 at full.
double DialFraction(int32_t x, int32_t y) {
    using namespace cockpit_places;
    const double a0 = std::atan2(NEEDLE_EMPTY_Y, NEEDLE_EMPTY_X);
    return (std::atan2(y - NEEDLE_PIVOT_Y, x - NEEDLE_PIVOT_X) - a0) / DialSweep();
}

// Whether the dial's pixel lies on its scale: between the two radii about the needle's pivot and
// within the needle's sweep from empty to full, a little past both ends so that the needle shows
// whole when it rests on one.
bool OnDialScale(int32_t x, int32_t y) {
    using namespace cockpit_places;
    const int32_t dx = x - NEEDLE_PIVOT_X, dy = y - NEEDLE_PIVOT_Y, r2 = dx * dx + dy * dy;
    if (r2 < SCALE_INNER_RADIUS * SCALE_INNER_RADIUS || r2 > SCALE_OUTER_RADIUS * SCALE_OUTER_RADIUS)
        return false;
    const double overrun = 2.5 / SCALE_INNER_RADIUS / DialSweep();  // two pixels and a half
    const double f = DialFraction(x, y);
    return f >= -overrun && f <= 1 + overrun;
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
        case ArtShape::DialScale:
            return OnDialScale(x, y);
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
// size or, where only a smaller one fits, down to half of it; returns where it went (a top of -1
// when it finds no place).
CaptionPlace PlaceCaption(Canvas& c, const ArtBitmap& b, int32_t y, int32_t size, const std::string& text,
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
            return CaptionPlace{top, top + h, s};
        }
    }
    return CaptionPlace{};
}

// The whole robot rendered into the box, over what is there.
void DrawRobot(Canvas& c, int16_t robotIndex, int32_t left, int32_t top, int32_t w, int32_t h) {
    const ModelPicture robot = RenderRobot(robotIndex, w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            if (robot.covered[at]) c.ModelDot(left + x, top + y, robot.colours[at]);
        }
}

// A screw head: a lit disc with a dark slot.
void Rivet(Canvas& c, int32_t cx, int32_t cy, Rgb face) {
    for (int32_t dy = -3; dy <= 3; ++dy)
        for (int32_t dx = -3; dx <= 3; ++dx)
            if (dx * dx + dy * dy <= 10) c.Dot(cx + dx, cy + dy, Shade(face, dx + dy < 0 ? 1.5 : 0.6), false);
    c.Fill(cx - 2, cy, 5, 1, Shade(face, 0.3));
}

// Rows of sunken slots, as of a vent or a speaker.
void Slots(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pitch, Rgb face) {
    for (int32_t row = y; row + 4 <= y + h; row += pitch) {
        c.Fill(x, row, w, 2, Shade(face, 0.25));
        c.Fill(x, row + 2, w, 1, Shade(face, 1.4));
    }
}

// A raised frame `border` wide around the box, screwed at its corners.
void Bezel(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t border, Rgb face) {
    c.Bevel(x - border, y - border, w + 2 * border, h + 2 * border, face, true);
    c.Bevel(x - 4, y - 4, w + 8, h + 8, Shade(face, 0.7), false);
    const int32_t in = border / 2 + 1;
    for (const auto& [rx, ry] :
         {std::pair{x - border + in, y - border + in}, std::pair{x + w + border - in, y - border + in},
          std::pair{x - border + in, y + h + border - in},
          std::pair{x + w + border - in, y + h + border - in}})
        Rivet(c, rx, ry, face);
}

void DrawMainMenuBackdrop(Canvas& c, Rgb theme) {
    const int32_t w = c.width(), h = c.height(), horizon = 372;
    c.Gradient(0, 0, w, horizon, Shade(theme, 0.08), Shade(theme, 0.45));
    c.Gradient(0, horizon, w, h - horizon, Shade(theme, 0.3), Shade(theme, 0.06));
    // The hall's floor: lines running to a point on the horizon and rows nearing it.
    const Rgb line = Shade(theme, 0.7);
    for (int32_t k = -12; k <= 12; ++k)
        for (int32_t y = horizon; y < h; ++y) {
            const int32_t x = w / 2 + k * 60 * (y - horizon) / (h - horizon);
            c.Dot(x, y, line, false);
        }
    for (int32_t step = 1; step < 12; ++step) {
        const int32_t y = horizon + (h - horizon) * step * step / 121;
        c.Fill(0, y, w, 1, line);
    }
    c.Fill(0, horizon, w, 1, Shade(theme, 1.3));
    // A robot of the first and of the third design on either side of the menu.
    constexpr int32_t ROBOT_W = 132, ROBOT_H = 330, ROBOT_TOP = 92;
    const int16_t robots[2] = {0, 2};
    const int32_t lefts[2] = {10, w - 10 - ROBOT_W};
    for (int i = 0; i < 2; ++i)
        DrawRobot(c, robots[i], lefts[i], ROBOT_TOP, ROBOT_W, ROBOT_H);
}

void DrawIntroBackdrop(Canvas& c, const ArtBitmap& b, Rgb theme) {
    c.Gradient(0, 0, c.width(), c.height(), Shade(theme, 0.4), Shade(theme, 0.16));
    const ArtPanel& movie = b.panels.front();
    const Rgb face = Shade(theme, 0.55);
    Bezel(c, movie.x, movie.y, movie.width, movie.height, 16, face);
    const int32_t grilleTop = movie.y + movie.height + 30;
    c.Bevel(movie.x + 40, grilleTop, movie.width - 80, 70, face, true);
    Slots(c, movie.x + 52, grilleTop + 10, movie.width - 104, 52, 7, face);
}

void DrawCockpitBackdrop(Canvas& c, const ArtBitmap& b, Rgb theme) {
    using namespace cockpit_places;
    const int32_t w = c.width(), h = c.height();
    const Rgb metal = Shade(Rgb{120, 124, 132}, 1.0), face = Shade(theme, 0.45);
    c.Gradient(0, 0, w, h, Shade(metal, 0.45), Shade(metal, 0.15));
    // The upper console with the counters, the pillars beside the view, the lower console.
    c.Bevel(150, 36, 340, 58, Shade(metal, 0.55), true);
    c.Bevel(6, 100, 138, 220, Shade(metal, 0.4), true);
    c.Bevel(w - 144, 100, 138, 220, Shade(metal, 0.4), true);
    Slots(c, 20, 120, 92, 190, 8, Shade(metal, 0.4));
    Slots(c, w - 96, 120, 84, 60, 8, Shade(metal, 0.4));
    Slots(c, w - 96, 262, 84, 50, 8, Shade(metal, 0.4));
    c.Gradient(0, 338, w, h - 338, Shade(face, 0.9), Shade(face, 0.35));
    c.Fill(0, 338, w, 2, Shade(face, 1.5));
    c.Fill(0, 340, w, 1, Shade(face, 0.3));
    Bezel(c, VIEW.x, VIEW.y, VIEW.width, VIEW.height, 10, Shade(metal, 0.6));
    // Warning stripes along the lower edge, between the instruments.
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = h - 8; y < h - 2; ++y)
            c.Dot(x, y, ((x + y) / 8) % 2 ? Rgb{210, 170, 30} : Rgb{30, 30, 30}, false);
    (void)b;
}

void DrawBackdrop(Canvas& c, const ArtBitmap& b, Rgb theme) {
    switch (b.backdrop) {
        case ArtBackdrop::Plain:
            c.Gradient(0, 0, c.width(), c.height(), Shade(theme, 0.32), Shade(theme, 0.1));
            break;
        case ArtBackdrop::MainMenu:
            DrawMainMenuBackdrop(c, theme);
            break;
        case ArtBackdrop::Intro:
            DrawIntroBackdrop(c, b, theme);
            break;
        case ArtBackdrop::Cockpit:
            DrawCockpitBackdrop(c, b, theme);
            break;
    }
}

// A slider's track: a wedge that grows towards the loud end, and the groove the thumb runs in.
void DrawTrack(Canvas& c, const ArtPanel& p, Rgb theme) {
    c.Bevel(p.x - 2, p.y - 2, p.width + 4, p.height + 4, Shade(theme, 0.12), false);
    const int32_t base = p.y + p.height - 5, tallest = p.height - 10;
    for (int32_t i = 0; i < p.width - 4; ++i) {
        const int32_t rise = 2 + tallest * i / (p.width - 5);
        c.Fill(p.x + 2 + i, base - rise, 1, rise, Shade(theme, 0.45 + 0.75 * i / p.width));
    }
    const int32_t groove = p.y + p.height / 2 - 2;
    c.Fill(p.x + 1, groove, p.width - 2, 2, Shade(theme, 0.05));
    c.Fill(p.x + 1, groove + 2, p.width - 2, 1, Shade(theme, 1.3));
}

// The battery dial: a light scale across the needle's sweep, red at the empty end and green at
// the full one, ticked at every tenth, with E and F beside its ends.
void DrawDial(Canvas& c, const ArtPanel& p, Rgb theme) {
    using namespace cockpit_places;
    c.Bevel(p.x - 2, p.y - 2, p.width + 4, p.height + 4, Shade(theme, 0.12), false);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            if (!OnDialScale(x, y)) continue;
            const double f = DialFraction(x, y);
            const int32_t dx = x - NEEDLE_PIVOT_X, dy = y - NEEDLE_PIVOT_Y;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double tenth = f * 10 - std::floor(f * 10 + 0.5);
            Rgb ink{255, 251, 240};
            if (r < SCALE_INNER_RADIUS + 5 && f < 0.2) ink = Rgb{200, 40, 30};
            if (r < SCALE_INNER_RADIUS + 5 && f > 0.8) ink = Rgb{40, 170, 60};
            const double fromTick = std::abs(tenth) / 10 * r * DialSweep();
            if (r > SCALE_OUTER_RADIUS - 7 && fromTick < 1.0) ink = Rgb{30, 30, 30};
            if (r > SCALE_OUTER_RADIUS - 1.2 || r < SCALE_INNER_RADIUS + 1.2) ink = Rgb{90, 90, 90};
            c.Dot(p.x + x, p.y + y, ink, false);
        }
    c.Text(p.x + 2, p.y + p.height - 16, 14, 14, "E", 11, Rgb{200, 60, 50});
    c.Text(p.x + p.width - 16, p.y + p.height - 16, 14, 14, "F", 11, Rgb{60, 190, 80});
}

// Returns where the title and the lines went, in that order.
std::vector<CaptionPlace> DrawScreen(Canvas& c, const ArtBitmap& b, Rgb theme, bool captions) {
    const int32_t w = c.width(), h = c.height();
    DrawBackdrop(c, b, theme);
    c.Fill(0, 0, w, 3, Shade(theme, 1.2));
    c.Fill(0, h - 3, w, 3, Shade(theme, 0.6));
    for (const ArtPanel& p : b.panels) {
        if (p.look == ArtPanelLook::Track) {
            DrawTrack(c, p, theme);
        } else if (p.look == ArtPanelLook::Dial) {
            DrawDial(c, p, theme);
        } else if (p.look == ArtPanelLook::Bar) {
            // Lit where the robot's parts are: the cockpit draws its black bar over the lost share.
            c.Bevel(p.x - 2, p.y - 2, p.width + 4, p.height + 4, Shade(theme, 0.12), false);
            for (int32_t y = 0; y < p.height; ++y)
                c.Fill(p.x, p.y + y, p.width, 1, Rgb{static_cast<uint8_t>(200 - y), 220, 70});
        } else if (p.look == ArtPanelLook::Caption) {
            if (captions) c.Text(p.x, p.y, p.width, p.height, p.label, p.height - 3, TEXT_LIGHT);
        } else if (p.label.empty()) {
            c.Bevel(p.x - 2, p.y - 2, p.width + 4, p.height + 4, Shade(theme, 0.12), false);
        } else {
            c.Bevel(p.x, p.y, p.width, p.height, Shade(theme, 0.8), true);
            if (captions)
                c.Text(p.x, p.y, p.width, p.height, p.label, p.height < 16 ? p.height - 2 : p.height * 3 / 5,
                       TEXT_LIGHT);
        }
    }
    std::vector<CaptionPlace> places;
    if (!captions) return places;
    const bool large = w >= 600;
    const bool page = large && !b.lines.empty();
    int32_t y = page ? PAGE_TITLE_TOP : large ? 24 : 8;
    if (!b.label.empty()) {
        // A title that finds no room below the top margin may take the frame's top edge.
        const int32_t size = page ? PAGE_TITLE_SIZE : large ? 44 : 18;
        CaptionPlace title = PlaceCaption(c, b, y, size, b.label, Shade(theme, 1.5));
        if (title.top < 0) title = PlaceCaption(c, b, 4, size, b.label, Shade(theme, 1.5));
        places.push_back(title);
        y = std::max(y, title.bottom) + (page ? PAGE_TITLE_GAP : large ? 14 : 4);
    }
    for (const std::string& line : b.lines) {
        const CaptionPlace place = PlaceCaption(c, b, y, large ? LARGE_LINE_SIZE : 13, line, TEXT_LIGHT);
        places.push_back(place);
        if (place.top >= 0) y = place.bottom + (large ? LARGE_LINE_GAP : 0);
    }
    return places;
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

// A slider's thumb: a bright handle, outlined, with grip lines across its middle.
void DrawThumb(Canvas& c, Rgb theme, bool pressed) {
    const int32_t w = c.width(), h = c.height();
    c.Fill(0, 0, w, h, Shade(theme, 0.2));
    c.Bevel(1, 1, w - 2, h - 2, Shade(theme, pressed ? 1.9 : 1.55), !pressed);
    for (int32_t k = -1; k <= 1; ++k)
        c.Fill(3, h / 2 + 4 * k - 1, w - 6, 2, Shade(theme, 0.35));
}

void DrawButton(Canvas& c, const ArtBitmap& b, Rgb theme, bool pressed) {
    const int32_t w = c.width(), h = c.height();
    if (b.label.empty() && h >= 2 * w) {
        DrawThumb(c, theme, pressed);
        return;
    }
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

// Level or robot choice: a button for each zone, the chosen one lit; the robot choice also shows
// its title, the chosen robot and its name, and the sunken place of its OK button.
void DrawChoice(Canvas& c, const ArtBitmap& b, Rgb theme) {
    c.Gradient(0, 0, c.width(), c.height(), Shade(theme, 0.3), Shade(theme, 0.1));
    std::vector<std::string> names;
    for (const ArtPanel& p : b.panels) {
        if (!p.label.empty())
            names.push_back(p.label);
        else
            c.Bevel(p.x - 2, p.y - 2, p.width + 4, p.height + 4, Shade(theme, 0.12), false);
    }
    if (!b.label.empty()) {
        c.Text(0, 8, c.width(), 36, b.label, 28, Shade(theme, 1.5));
        constexpr int32_t ROBOT_X = 340, ROBOT_Y = 52, ROBOT_W = 230, ROBOT_H = 280;
        DrawRobot(c, b.level, ROBOT_X, ROBOT_Y, ROBOT_W, ROBOT_H);
        c.Text(320, 336, 270, 44, names[b.level], 32, TEXT_LIGHT);
    }
    const std::vector<ArtPanel> buttons = ChoiceButtons(b);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ArtPanel& z = buttons[i];
        const bool chosen = static_cast<int32_t>(i) == b.level;
        c.Bevel(z.x, z.y, z.width, z.height, Shade(theme, chosen ? 1.2 : 0.45), true);
        c.Text(z.x, z.y, z.width, z.height, z.label, std::min<int32_t>(22, z.height * 3 / 5),
               chosen ? TEXT_DARK : TEXT_LIGHT);
    }
}

// The bench behind both workshop views: a grid under a pool of light in the middle, where the
// robot stands and the shelf's parts lie, falling off to dark corners. Shaded along the theme's
// own ramp, so that the dark ground takes no stray colour from the dither.
void DrawRaster(Canvas& c, Rgb theme) {
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    const double reach = 0.62 * std::hypot(cx, cy);
    for (int32_t y = 0; y < c.height(); ++y)
        for (int32_t x = 0; x < c.width(); ++x) {
            const double t = std::max(0.0, 1.0 - std::hypot(x - cx, (y - cy) * 0.9) / reach);
            const double light = t * t * (3.0 - 2.0 * t);
            const bool line = x % 16 == 0 || y % 16 == 0;
            const double f = line ? 0.26 + 0.5 * light : 0.1 + 0.32 * light;
            c.Dot(x, y, ThemeRampAt(theme, f, x, y), false);
        }
}

}  // namespace

std::vector<bool> ShapeCoverage(ArtShape shape, int32_t width, int32_t height) {
    std::vector<bool> inside(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            inside[static_cast<size_t>(y) * width + x] = InShape(shape, width, height, x, y);
    return inside;
}

std::vector<ArtPanel> ChoiceButtons(const ArtBitmap& b) {
    constexpr int32_t MARGIN = 3;
    std::vector<ArtPanel> zones;
    for (const ArtPanel& p : b.panels)
        if (!p.label.empty()) zones.push_back(p);
    if (zones.empty()) return zones;
    // The columns every zone shares, and each zone's rows that no other zone reaches there.
    int32_t left = zones[0].x, right = zones[0].x + zones[0].width;
    for (const ArtPanel& z : zones) {
        left = std::max<int32_t>(left, z.x);
        right = std::min<int32_t>(right, z.x + z.width);
    }
    std::vector<std::pair<int32_t, int32_t>> bands;
    for (size_t k = 0; k < zones.size(); ++k) {
        std::vector<std::pair<int32_t, int32_t>> free{{zones[k].y, zones[k].y + zones[k].height}};
        for (size_t j = 0; j < zones.size(); ++j) {
            if (j == k) continue;
            const int32_t top = zones[j].y, bottom = zones[j].y + zones[j].height;
            std::vector<std::pair<int32_t, int32_t>> rest;
            for (const auto& [from, to] : free) {
                if (from < std::min(to, top)) rest.emplace_back(from, std::min(to, top));
                if (std::max(from, bottom) < to) rest.emplace_back(std::max(from, bottom), to);
            }
            free = rest;
        }
        std::pair<int32_t, int32_t> widest{0, 0};
        for (const auto& f : free)
            if (f.second - f.first > widest.second - widest.first) widest = f;
        bands.push_back(widest);
    }
    // The tallest buttons of one size that stand evenly spaced, each in its own band.
    int32_t tallest = right - left;
    for (const auto& [from, to] : bands)
        tallest = std::min(tallest, to - from - 2 * MARGIN);
    for (int32_t h = tallest; h >= 12; --h)
        for (int32_t pitch = h + 1; pitch <= b.height; ++pitch)
            for (int32_t first = bands[0].first + MARGIN; first + h <= bands[0].second - MARGIN; ++first) {
                bool fits = true;
                for (size_t k = 0; k < bands.size() && fits; ++k) {
                    const int32_t top = first + static_cast<int32_t>(k) * pitch;
                    fits = top >= bands[k].first + MARGIN && top + h <= bands[k].second - MARGIN;
                }
                if (!fits) continue;
                std::vector<ArtPanel> buttons;
                for (size_t k = 0; k < zones.size(); ++k)
                    buttons.push_back(ArtPanel{static_cast<int16_t>(left + MARGIN),
                                               static_cast<int16_t>(first + static_cast<int32_t>(k) * pitch),
                                               static_cast<int16_t>(right - left - 2 * MARGIN),
                                               static_cast<int16_t>(h), zones[k].label});
                return buttons;
            }
    return zones;  // no such column: the zones themselves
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

std::vector<CaptionPlace> ScreenCaptionPlaces(const ArtBitmap& b, Rgb theme) {
    Canvas c(b.width, b.height);
    return DrawScreen(c, b, theme, true);
}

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
