// The textures of the floor models, 64 x 64 pixels to the unit, seamless where they repeat:
// per theme "wall<t>", "flr<t>", "ceil<t>" and "trim<t>" (the doorways); the door panels
// "door", "doorcard" (card-locked), "doorlift" (the elevator) and "doorexit" (the final door);
// "liftpad", the marked square on the floor that takes the robot up to the next floor;
// and the texture animations "screen<t>" (a monitor that scrolls all the time) and "spark<t>"
// (a switch box that sparks in bursts: frame 0 is the box at rest).
//
// The themes and their colours: texture_colours.h.
#include <cmath>
#include <string>

#include "stage_source.h"
#include "texture_colours.h"
#include "texture_painter.h"

namespace mkdata {

namespace {

constexpr int32_t S = 64;

Rgb Grain(Rgb c, int32_t x, int32_t y, uint32_t seed, double amount) {
    return Shade(c, 1.0 - amount / 2 + amount * Noise(x, y, seed));
}

Picture Wall(int theme) {
    const Theme& t = ThemeColours(theme);
    Picture p(S, S);
    for (int32_t y = 0; y < S; ++y)
        for (int32_t x = 0; x < S; ++x)
            p.Set(x, y, Grain(t.wall, x, y, 11u + theme, 0.12));
    switch (theme) {
        case 1:  // panelled office walls with a dado rail
            p.Rect(0, 0, 2, S, t.wallLine);
            p.Rect(0, 40, S, 3, Shade(t.wallLine, 0.8));
            p.Rect(0, 43, S, S - 43, Shade(t.wall, 0.8));
            break;
        case 2:  // glazed tiles
            for (int32_t i = 0; i < S; i += 16) {
                p.Rect(i, 0, 1, S, t.wallLine);
                p.Rect(0, i, S, 1, t.wallLine);
            }
            break;
        case 3:  // bricks
            for (int32_t row = 0; row < 8; ++row) {
                p.Rect(0, row * 8, S, 1, t.wallLine);
                for (int32_t x = (row % 2) * 8; x < S; x += 16)
                    p.Rect(x, row * 8, 1, 8, t.wallLine);
            }
            break;
        case 4:  // concrete blocks
            for (int32_t row = 0; row < 4; ++row) {
                p.Rect(0, row * 16, S, 2, t.wallLine);
                p.Rect((row % 2) * 16 + 8, row * 16, 2, 16, t.wallLine);
                p.Rect((row % 2) * 16 + 40, row * 16, 2, 16, t.wallLine);
            }
            break;
        default:  // metal panels with glowing seams
            p.Rect(0, 0, S, 2, t.wallLine);
            p.Rect(0, 0, 2, S, t.wallLine);
            p.Rect(30, 20, 4, 24, t.glow);
            break;
    }
    return p;
}

Picture Floor(int theme) {
    const Theme& t = ThemeColours(theme);
    Picture p(S, S);
    for (int32_t y = 0; y < S; ++y) {
        for (int32_t x = 0; x < S; ++x) {
            Rgb c = t.floorA;
            switch (theme) {
                case 1:
                    c = Grain(t.floorA, x, y, 21, 0.3);
                    break;  // carpet
                case 2:
                    c = ((x / 16 + y / 16) % 2) ? t.floorA : t.floorB;
                    break;  // checks
                case 3:
                    c = ((x + y) % 16 < 2 || (x - y + 64) % 16 < 2) ? t.floorB : t.floorA;
                    break;  // plate
                case 4:
                    c = Grain(t.floorA, x, y, 24, 0.2);
                    break;  // concrete
                default:
                    c = (x % 32 < 2 || y % 32 < 2) ? t.glow : t.floorA;
                    break;  // grid
            }
            p.Set(x, y, c);
        }
    }
    if (theme == 4) {  // hazard stripes along one edge
        for (int32_t x = 0; x < S; ++x)
            for (int32_t y = 0; y < 6; ++y)
                p.Set(x, y, ((x + y) / 6) % 2 ? Rgb{30, 30, 30} : t.trim);
    }
    return p;
}

Picture Ceiling(int theme) {
    const Theme& t = ThemeColours(theme);
    Picture p(S, S);
    for (int32_t y = 0; y < S; ++y)
        for (int32_t x = 0; x < S; ++x)
            p.Set(x, y, Grain(t.ceiling, x, y, 31u + theme, 0.1));
    if (theme == 2 || theme == 5) {
        p.Rect(10, 10, 44, 44, Mix(t.glow, Rgb{255, 255, 255}, 0.6));  // a light panel
    }
    for (int32_t i = 0; i < S; i += 32) {
        p.Rect(i, 0, 2, S, t.ceilingLine);
        p.Rect(0, i, S, 2, t.ceilingLine);
    }
    if (theme == 3 || theme == 4) p.Rect(0, 26, S, 12, t.ceilingLine);  // a beam or a pipe
    return p;
}

Picture Trim(int theme) {
    const Theme& t = ThemeColours(theme);
    Picture p(S, S);
    for (int32_t y = 0; y < S; ++y)
        for (int32_t x = 0; x < S; ++x)
            p.Set(x, y, Grain(t.trim, x, y, 41u + theme, 0.15));
    p.Rect(0, 0, S, 3, Shade(t.trim, 1.4));
    p.Rect(0, 0, 3, S, Shade(t.trim, 1.4));
    p.Rect(0, S - 3, S, 3, Shade(t.trim, 0.6));
    p.Rect(S - 3, 0, 3, S, Shade(t.trim, 0.6));
    return p;
}

// A door panel: a metal leaf with a window band, grooves, a handle and a hazard-striped foot,
// in the colour of its lock, with a word on it.
Picture DoorPanel(Rgb leaf, const std::string& word, bool split) {
    Picture p(S, S);
    for (int32_t y = 0; y < S; ++y)
        for (int32_t x = 0; x < S; ++x)
            p.Set(x, y, Grain(leaf, x, y, 51, 0.1));
    p.Rect(0, 0, S, 2, Shade(leaf, 1.5));
    p.Rect(0, 0, 2, S, Shade(leaf, 1.5));
    p.Rect(S - 2, 0, 2, S, Shade(leaf, 0.5));
    p.Rect(8, 8, 48, 10, Rgb{30, 50, 80});  // the window band
    p.Rect(10, 10, 16, 3, Rgb{120, 160, 200});
    p.Rect(14, 22, 2, 28, Shade(leaf, 0.7));
    p.Rect(48, 22, 2, 28, Shade(leaf, 0.7));
    if (split) p.Rect(31, 0, 2, S, Rgb{20, 20, 20});
    p.Rect(split ? 26 : 50, 34, 3, 8, Rgb{40, 40, 40});  // the handle
    p.CentredText(32, 24, 1, word, Rgb{255, 255, 255});
    for (int32_t x = 0; x < S; ++x)
        for (int32_t y = 54; y < S; ++y)
            p.Set(x, y, ((x + y) / 5) % 2 ? Rgb{20, 20, 20} : Rgb{240, 200, 0});
    return p;
}

// The lift's square on the floor: a yellow and black border round a bright panel with an arrow
// and the word LIFT, to be seen from across the room in the dim light of the quest.
Picture LiftPad() {
    Picture p(S, S);
    for (int32_t y = 0; y < S; ++y)
        for (int32_t x = 0; x < S; ++x)
            p.Set(x, y, ((x + y) / 6) % 2 ? Rgb{20, 20, 20} : Rgb{255, 215, 0});
    p.Rect(7, 7, S - 14, S - 14, Rgb{255, 250, 200});
    p.Polygon({32, 10, 50, 30, 39, 30, 39, 42, 25, 42, 25, 30, 14, 30}, Rgb{230, 40, 20});
    p.CentredText(32, 45, 1, "LIFT", Rgb{20, 20, 20});
    return p;
}

// A monitor whose lines of text scroll up one line per frame.
Picture Screen(int theme) {
    constexpr int32_t FRAMES = 8;
    const Theme& t = ThemeColours(theme);
    Picture p(S, S * FRAMES);
    for (int32_t f = 0; f < FRAMES; ++f) {
        const int32_t top = f * S;
        p.Rect(0, top, S, S, Rgb{50, 52, 58});
        p.Rect(4, top + 4, S - 8, S - 8, Rgb{8, 16, 12});
        for (int32_t line = 0; line < 7; ++line) {
            const int32_t n = line + f;
            const double length = 12 + 36 * Noise(n, theme, 7);
            p.Rect(8, top + 8 + line * 7, length, 3, t.glow);
        }
        if (f % 2 == 0) p.Rect(8, top + 8 + 6 * 7, 4, 4, Rgb{255, 255, 255});  // the cursor blinks
    }
    return p;
}

// A switch box at rest (frame 0) and sparking (frames 1..5).
Picture Spark(int theme) {
    constexpr int32_t FRAMES = 6;
    const Theme& t = ThemeColours(theme);
    Picture p(S, S * FRAMES);
    for (int32_t f = 0; f < FRAMES; ++f) {
        const double top = f * S;
        p.Rect(2, top + 2, S - 4, S - 4, Rgb{90, 90, 96});
        p.Rect(6, top + 6, S - 12, S - 12, Rgb{120, 120, 128});
        p.Polygon({32, top + 12, 50, top + 44, 14, top + 44}, Rgb{240, 200, 0});
        p.Rect(30, top + 22, 4, 12, Rgb{20, 20, 20});
        p.Rect(30, top + 37, 4, 4, Rgb{20, 20, 20});
        if (f == 0) continue;
        for (int ray = 0; ray < 7; ++ray) {
            const double angle = 6.2832 * Noise(ray, f, 77u + theme);
            const double length = 14 + 16 * Noise(f, ray, 78);
            p.Line(32, top + 30, 32 + std::cos(angle) * length, top + 30 + std::sin(angle) * length, 2,
                   ray % 2 ? Rgb{255, 255, 255} : t.glow);
        }
        p.Disc(32, top + 30, 5, Rgb{255, 255, 220});
    }
    return p;
}

// The floor build gives the floor model its quest look: ambient 0.05 and diffuse 0.5, so a face
// that a light reaches fully shows at most 0.55 of its texture and most show 0.3 to 0.4 of it.
// The pictures are lifted towards white (a square root on each colour) so that they still read.
Picture Lift(Picture p) {
    for (int32_t y = 0; y < p.height(); ++y) {
        for (int32_t x = 0; x < p.width(); ++x) {
            p.Set(x, y, LiftColour(p.At(x, y)));
        }
    }
    return p;
}

bool Write(const std::filesystem::path& folder, const std::string& name, const Picture& p) {
    return WriteTexture(folder, name, Lift(p));
}

}  // namespace

bool WriteFloorTextures(const std::filesystem::path& folder) {
    for (int theme = 1; theme <= THEME_COUNT; ++theme) {
        const std::string n = std::to_string(theme);
        if (!Write(folder, "wall" + n, Wall(theme)) || !Write(folder, "flr" + n, Floor(theme)) ||
            !Write(folder, "ceil" + n, Ceiling(theme)) || !Write(folder, "trim" + n, Trim(theme)) ||
            !Write(folder, "screen" + n, Screen(theme)) || !Write(folder, "spark" + n, Spark(theme)))
            return false;
    }
    return Write(folder, "door", DoorPanel(DOOR_LEAF, "", false)) &&
           Write(folder, "doorcard", DoorPanel(DOOR_CARD_LEAF, "CARD", false)) &&
           Write(folder, "doorlift", DoorPanel(DOOR_LIFT_LEAF, "LIFT", true)) &&
           Write(folder, "doorexit", DoorPanel(DOOR_EXIT_LEAF, "EXIT", false)) &&
           Write(folder, "liftpad", LiftPad());
}

}  // namespace mkdata
