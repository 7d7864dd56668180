// The masked sprite textures of the quest, into TEXTURES: the five ghost kinds "ghost0".."ghost4"
// (a sheet ghost whose hem waves over four frames), the flame "flame" (flickering, four frames),
// the pick-ups (one frame each, a picture of what the pick-up gives and its name) and the two
// trap flashes "whitch1" (15 frames of lightning) and "whitch2" (12 frames of a white ring).
// Everything outside a picture is unpainted, so the mask leaves it transparent.
#include <cmath>
#include <string>
#include <vector>

#include "quest_art.h"
#include "texture_painter.h"

namespace mkdata {

namespace {

// Side of one frame in pixels. A texture with several frames stacks them downward, frame f
// starting at row f * S.
constexpr int32_t S = 64;
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb BLACK_INK{16, 16, 16};  // painted black: the mask keeps it

// `top` is the frame's first row. `phase` advances a quarter turn per frame, so the four frames
// close one cycle of the hem wave. The hem polygon runs from the left shoulder at (10, top+30),
// across 17 wavy points with an amplitude of 4 px between x = 10 and 54, back up to (54, top+30).
// The head ellipse is then painted over it.
void Ghost(Picture& p, double top, Rgb body, int frame) {
    const double phase = frame * 1.5708;
    std::vector<double> hem{10, top + 30};
    for (int i = 0; i <= 16; ++i) {
        const double x = 10 + 44.0 * i / 16;
        hem.push_back(x);
        hem.push_back(top + 56 + 4 * std::sin(x / 44 * 2 * 6.2832 + phase));  // two waves along the hem
    }
    hem.push_back(54);
    hem.push_back(top + 30);
    p.Polygon(hem, body);
    p.Ellipse(32, top + 28, 22, 22, body);
    p.Ellipse(26, top + 20, 6, 5, Shade(body, 1.3));  // sheen
    // The pupils shift by about 0, +2, 0 and -2 px over frames 0..3, so the eyes glance one way
    // and then the other.
    const double look = std::sin(phase) * 2;
    for (double ex : {24.0, 40.0}) {
        p.Ellipse(ex, top + 27, 5, 7, WHITE);
        p.Disc(ex + look, top + 29, 3, BLACK_INK);
    }
    // The mouth's half-height alternates 3 and 5 with the frame's parity.
    p.Ellipse(32, top + 42, 5, 3 + frame % 2 * 2, BLACK_INK);
}

// Three tongues are painted back to front, red, orange and then yellow, so each smaller one covers
// the middle of the one before. `sway` is about 0, 5, 0 and -5 px over the four frames.
Picture Flame() {
    constexpr int FRAMES = 4;
    Picture p(S, S * FRAMES);
    for (int f = 0; f < FRAMES; ++f) {
        const double top = f * S, sway = std::sin(f * 1.5708) * 5;
        const auto tongue = [&](double width, double height, double lean, Rgb c) {
            std::vector<double> xy;
            // 25 points sweep a half ellipse from angle 0 to π: x goes from 32 + width to 32 -
            // width and rises up to width * 0.8 above the base at top + 58. The last point is the
            // tip, `height` above the base and shifted by `lean`.
            for (int i = 0; i <= 24; ++i) {
                const double a = 3.14159 * i / 24;  // round bottom, pointed top
                xy.push_back(32 + std::cos(a) * width);
                xy.push_back(top + 58 - std::sin(a) * width * 0.8);
            }
            xy.push_back(32 + lean);
            xy.push_back(top + 58 - height);
            p.Polygon(xy, c);
        };
        // The outer tongue is 54 or 50 high by the frame's parity; the middle one is 40, 43, 46
        // and 40 over f % 3.
        tongue(22, 54 - f % 2 * 4, sway, Rgb{220, 40, 10});
        tongue(15, 40 + f % 3 * 3, -sway * 0.7, Rgb{255, 140, 0});
        tongue(8, 24, sway * 0.4, Rgb{255, 240, 120});
    }
    return p;
}

// The pictures of the pick-ups, each drawn above its name.
void Bubble(Picture& p) {
    p.Disc(32, 26, 20, Rgb{120, 200, 255});
    p.Disc(32, 26, 16, Rgb{60, 150, 230});
    p.Disc(25, 19, 5, WHITE);
    p.Disc(46, 44, 4, Rgb{120, 200, 255});
}
void Arrows(Picture& p) {
    // Two chevrons, each 16 px tall, at y = 8 and y = 24 above a grey bar.
    for (double y : {8.0, 24.0})
        p.Polygon({32, y, 50, y + 16, 40, y + 16, 32, y + 8, 24, y + 16, 14, y + 16}, Rgb{120, 255, 160});
    p.Rect(10, 44, 44, 3, Rgb{200, 200, 200});
}
void Bulb(Picture& p) {
    p.Disc(32, 22, 16, Rgb{255, 240, 110});
    p.Rect(25, 34, 14, 10, Rgb{170, 170, 170});
    p.Rect(25, 37, 14, 2, Rgb{90, 90, 90});
    p.Disc(27, 17, 4, WHITE);
}
void Vanish(Picture& p) {
    // A pale ghost drawn 6 px higher than in its own frames, crossed out by two red lines.
    Ghost(p, -6, Rgb{200, 200, 230}, 0);
    p.Line(12, 6, 52, 46, 5, Rgb{230, 30, 30});
    p.Line(52, 6, 12, 46, 5, Rgb{230, 30, 30});
}
void Heart(Picture& p, Rgb c) {
    p.Disc(23, 20, 11, c);
    p.Disc(41, 20, 11, c);
    p.Polygon({12.5, 24, 51.5, 24, 32, 46}, c);
}
void RedCross(Picture& p) {
    p.Rect(12, 6, 40, 40, WHITE);
    p.Rect(27, 10, 10, 32, Rgb{220, 20, 20});
    p.Rect(16, 21, 32, 10, Rgb{220, 20, 20});
}
void Bullets(Picture& p, Rgb c) {
    for (double x : {16.0, 28.0, 40.0}) {
        p.Rect(x, 20, 8, 24, c);
        p.Ellipse(x + 4, 20, 4, 8, Shade(c, 1.3));
        p.Rect(x, 40, 8, 4, Shade(c, 0.6));
    }
}
void Battery(Picture& p, Rgb c) {
    p.Rect(14, 12, 36, 34, Rgb{40, 40, 40});
    p.Rect(26, 7, 12, 5, Rgb{180, 180, 180});
    p.Rect(17, 15, 30, 28, c);
    p.Polygon({35, 16, 24, 31, 31, 31, 27, 42, 40, 26, 33, 26}, Rgb{255, 255, 90});
}
void Shield(Picture& p) {
    p.Polygon({12, 8, 52, 8, 52, 26, 32, 48, 12, 26}, Rgb{230, 190, 40});
    p.Polygon({18, 13, 46, 13, 46, 25, 32, 41, 18, 25}, Rgb{120, 80, 200});
    p.Text(29, 20, 1, "!", WHITE);
}
void Card(Picture& p) {
    p.Rect(8, 12, 48, 30, Rgb{50, 100, 220});
    p.Rect(8, 17, 48, 6, BLACK_INK);
    p.Rect(12, 28, 14, 10, Rgb{230, 200, 60});
    p.Rect(30, 30, 22, 2, WHITE);
    p.Rect(30, 35, 16, 2, WHITE);
}
void Key(Picture& p) {
    const Rgb gold{240, 200, 40};
    p.Disc(18, 26, 12, gold);
    p.Disc(18, 26, 5, BLACK_INK);
    p.Rect(28, 23, 28, 7, gold);
    p.Rect(44, 30, 5, 9, gold);
    p.Rect(51, 30, 5, 6, gold);
}
void Gun(Picture& p, Rgb c) {
    p.Rect(8, 16, 40, 12, c);
    p.Rect(48, 18, 8, 8, Shade(c, 0.6));
    p.Polygon({14, 28, 26, 28, 22, 46, 10, 46}, Shade(c, 0.5));
    p.Rect(28, 28, 3, 8, Shade(c, 0.5));
    p.Rect(10, 18, 20, 3, Shade(c, 1.4));
}
void Orb(Picture& p) {
    p.Disc(32, 26, 20, Rgb{40, 160, 60});
    p.Disc(32, 26, 15, Rgb{110, 240, 110});
    p.Polygon({36, 10, 22, 29, 31, 29, 26, 43, 42, 23, 33, 23}, Rgb{255, 255, 140});
}

// The weapons' colours: melting green, explosive orange, shrinking blue, morphing purple.
constexpr Rgb WEAPON_COLOURS[4] = {{60, 200, 70}, {240, 120, 20}, {60, 140, 255}, {180, 70, 220}};
// Indexed like WEAPON_COLOURS: entry k names the weapon drawn in colour k.
const char* const WEAPON_NAMES[4] = {"MELT", "BLAST", "SHRINK", "MORPH"};

// Of the codes in PickupArts, 12..19 reach the default case. 12..15 draw a gun and 16..19 draw
// ammo in the matching weapon colour: 13 is BLAST in orange, and 17 is AMMO in that same orange,
// WEAPON_COLOURS[1].
Picture Pickup(int code) {
    Picture p(S, S);
    std::string name;
    switch (code) {
        case 0:
            Bubble(p), name = "AIR";
            break;
        case 1:
            Arrows(p), name = "SPACE";
            break;
        case 2:
            Bulb(p), name = "LIGHT";
            break;
        case 3:
            Vanish(p), name = "VANISH";
            break;
        case 4:
            Heart(p, Rgb{230, 30, 60}), name = "LIFE";
            break;
        case 5:
            RedCross(p), name = "HEAL";
            break;
        case 6:
            Bullets(p, Rgb{230, 180, 60}), name = "STRONG";
            break;
        case 7:
            Battery(p, Rgb{230, 120, 30}), name = "POWER";
            break;
        case 8:
            Shield(p), name = "SHIELD";
            break;
        case 9:
            Card(p), name = "CARD";
            break;
        case 10:
            Key(p), name = "KEY";
            break;
        case 20:
            Battery(p, Rgb{60, 200, 80}), name = "+10";
            break;
        case 74:
            Orb(p), name = "ENERGY";
            break;
        default:
            if (code >= 12 && code <= 15) {
                Gun(p, WEAPON_COLOURS[code - 12]);
                name = WEAPON_NAMES[code - 12];
            } else {
                Bullets(p, WEAPON_COLOURS[code - 16]);
                name = "AMMO";
            }
            break;
    }
    // The name on a dark band, so that it reads on any floor.
    const double width = Picture::TextWidth(name, 1) + 4;
    p.Rect(32 - width / 2, 51, width, 11, Rgb{30, 30, 40});
    p.CentredText(32, 53, 1, name, WHITE);
    return p;
}

// Lightning across the view, brightest in the middle frames.
Picture Lightning() {
    constexpr int FRAMES = 15;
    Picture p(S, S * FRAMES);
    for (int f = 0; f < FRAMES; ++f) {
        // strength = sin(π(f+1)/16) rises from about 0.2 at frame 0 to 1 at frame 7 and falls back
        // to about 0.2 at frame 14. It sets both the glow colour's blend toward white and the bolt
        // width, 1 + 2 * strength.
        const double top = f * S, strength = std::sin(3.14159 * (f + 1) / (FRAMES + 1));
        const Rgb glow = Mix(Rgb{120, 140, 255}, WHITE, strength);
        // Only frames 4..9 also scatter glow pixels, where Noise falls below strength * 0.35.
        if (f > 3 && f < 10)
            for (int32_t y = 0; y < S; ++y)
                for (int32_t x = 0; x < S; ++x)
                    if (Noise(x, y, 900u + f) < strength * 0.35)
                        p.Set(x, static_cast<int32_t>(top) + y, glow);
        for (int bolt = 0; bolt < 3; ++bolt) {
            // The three bolts start near x = 8, 32 and 56, plus a noise offset of up to 8. Each
            // descends in 8-row steps, shifting sideways by 14 * (Noise - 0.5) per step.
            double x = 8 + 24 * bolt + 8 * Noise(bolt, f, 91), y = 0;
            while (y < S) {
                const double nx = x + 14 * (Noise(static_cast<int32_t>(y), bolt * 31 + f, 92) - 0.5);
                p.Line(x, top + y, nx, top + y + 8, 1 + 2 * strength, glow);
                x = nx;
                y += 8;
            }
        }
    }
    return p;
}

// A white ring that opens out from the middle and thins.
Picture Ring() {
    constexpr int FRAMES = 12;
    Picture p(S, S * FRAMES);
    for (int f = 0; f < FRAMES; ++f) {
        // The radius grows from 4 to 43.6 at frame 11 while the band thins from 10 to 2.3 px.
        const double top = f * S, r = 4 + 3.6 * f, width = 10 - 0.7 * f;
        for (int32_t y = 0; y < S; ++y) {
            for (int32_t x = 0; x < S; ++x) {
                // Distance from the picture's middle, measured at pixel centres. Pixels within
                // half the band of `r` take the ring colour, shading toward pale yellow with
                // distance. Pixels inside the ring get sparse white specks where Noise is below
                // 0.2.
                const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
                if (std::abs(d - r) < width / 2)
                    p.Set(x, static_cast<int32_t>(top) + y, Mix(WHITE, Rgb{255, 240, 180}, d / 60));
                else if (d < r - width / 2 && Noise(x, y, 700u + f) < 0.2)
                    p.Set(x, static_cast<int32_t>(top) + y, WHITE);
            }
        }
    }
    return p;
}

}  // namespace

// Writes ghost0..ghost4, flame, each pick-up texture, whitch1 and whitch2 in that order, stopping
// at the first failed write. Each ghost's four frames share one picture, each frame offset by f *
// S.
bool WriteSpriteTextures(const std::filesystem::path& folder) {
    const Rgb ghosts[5] = {
        {235, 235, 245}, {150, 240, 150}, {120, 170, 255}, {200, 120, 240}, {255, 110, 100}};
    for (int k = 0; k < 5; ++k) {
        Picture p(S, S * 4);
        for (int f = 0; f < 4; ++f)
            Ghost(p, f * S, ghosts[k], f);
        if (!WriteMaskedTexture(folder, "ghost" + std::to_string(k), p)) return false;
    }
    if (!WriteMaskedTexture(folder, "flame", Flame())) return false;
    for (const PickupArt& art : PickupArts())
        if (!WriteMaskedTexture(folder, art.texture, Pickup(art.code))) return false;
    return WriteMaskedTexture(folder, "whitch1", Lightning()) &&
           WriteMaskedTexture(folder, "whitch2", Ring());
}

// A static table linking pick-up code to texture name. Pickup draws the picture from the code and
// the name is the texture it is written under. Codes absent here, such as 11 and 21..73, get no
// texture from this writer.
const std::vector<PickupArt>& PickupArts() {
    static const std::vector<PickupArt> arts = {
        {0, "air"},      {1, "space"},    {2, "light"},    {3, "vanish"}, {4, "life"},     {5, "heal"},
        {6, "strength"}, {7, "power"},    {8, "immort"},   {9, "card"},   {10, "elevkey"}, {12, "weapon0"},
        {13, "weapon1"}, {14, "weapon2"}, {15, "weapon3"}, {16, "ammo0"}, {17, "ammo1"},   {18, "ammo2"},
        {19, "ammo3"},   {20, "battery"}, {74, "energy"},
    };
    return arts;
}

}  // namespace mkdata
