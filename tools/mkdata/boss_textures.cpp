// The floor bosses' sprites "boss0".."boss4" and their attack flashes "flash0".."flash4", into
// TEXTURES. Boss t is drawn as the type t of the stage sources: 0 a cone-headed cannon, 1 a
// cyclops, 2 a drum on legs, 3 a fire demon, 4 a hooded mystic.
//
// Every sprite has the same 24 frames, 64 x 64 each, drawn squat because the game stretches
// the sprite to 1.8 times its width:
//   0..3   idle (a slow bob)          4..7   attack (a glow that swells)
//   8..11  the second attack (type 2 alternates its attacks between 4..7 and 8..11)
//   12..14 melting (weapon 0)         15..17 blown apart (weapon 1)
//   18..20 shrinking (weapon 2)       21..23 morphing into a blob (weapon 3)
// The last frame of each dying range is how the boss lies while it is down.
// A flash has 6 frames: a burst of rays in the boss's colour that opens out and thins.
#include <cmath>
#include <string>
#include <vector>

#include "quest_art.h"
#include "texture_painter.h"

namespace mkdata {

namespace {

constexpr int32_t S = 64;
constexpr int32_t TALL = 115;  // the body is drawn 64 x 115 and squeezed into a frame
constexpr int BOSS_FRAMES = 24;
constexpr int FLASH_FRAMES = 6;
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb INK{16, 16, 16};

struct BossLook {
    Rgb body, detail, glow;
};
constexpr BossLook LOOKS[5] = {
    {{170, 70, 50}, {90, 90, 100}, {255, 80, 40}},     {{80, 160, 70}, {230, 230, 210}, {255, 40, 40}},
    {{90, 110, 150}, {200, 200, 210}, {255, 230, 60}}, {{230, 110, 30}, {120, 30, 20}, {255, 230, 90}},
    {{110, 50, 150}, {40, 20, 60}, {120, 255, 230}},
};

// The body standing on the bottom of a 64 x 115 picture; attack 0 (none) to 4 (full), with a
// second look for the second attack.
Picture Body(int type, double attack, bool second) {
    const BossLook& k = LOOKS[type];
    const Rgb glow = second ? Mix(k.glow, WHITE, 0.5) : k.glow;
    Picture p(S, TALL);
    switch (type) {
        case 0:
            p.Polygon({10, 112, 54, 112, 40, 30, 24, 30}, k.body);
            p.Rect(22, 10, 20, 22, k.detail);
            p.Rect(28, 2, 8, 12, k.detail);
            p.Rect(20, 56, 24, 6, Shade(k.body, 0.7));
            for (double ex : {26.0, 38.0})
                p.Disc(ex, 22, 3, WHITE);
            if (attack > 0) p.Disc(32, 4, 3 + attack * 3, glow);
            break;
        case 1:
            p.Ellipse(32, 62, 26, 40, k.body);
            p.Rect(14, 96, 10, 18, Shade(k.body, 0.7));
            p.Rect(40, 96, 10, 18, Shade(k.body, 0.7));
            p.Ellipse(32, 48, 16, 16, k.detail);
            p.Disc(32, 48, 8, attack > 0 ? glow : Rgb{40, 90, 200});
            p.Disc(32, 48, 3, INK);
            p.Rect(20, 76, 24, 4 + attack * 2, INK);
            break;
        case 2:
            p.Rect(10, 20, 44, 70, k.body);
            p.Ellipse(32, 20, 22, 8, k.detail);
            for (double y : {34.0, 56.0, 78.0})
                p.Rect(10, y, 44, 4, k.detail);
            p.Rect(16, 90, 6, 24, INK);
            p.Rect(42, 90, 6, 24, INK);
            for (double ex : {24.0, 40.0})
                p.Disc(ex, 45, 4, attack > 0 ? glow : WHITE);
            if (attack > 0) {
                for (int spike = 0; spike < 5; ++spike) {
                    const double x = 14 + spike * 9;
                    p.Polygon({x - 3, 14, x + 3, 14, x + (second ? 3 : 0), 14 - attack * 3}, glow);
                }
            }
            break;
        case 3:
            p.Ellipse(32, 72, 26, 40, k.body);
            for (int i = 0; i < 5; ++i) {
                const double x = 12 + i * 10;
                p.Polygon({x - 5, 40, x + 5, 40, x + (i % 2 ? 2 : -2), 14.0 + (i % 2) * 8},
                          Rgb{255, 200, 40});
            }
            for (double ex : {24.0, 40.0})
                p.Ellipse(ex, 60, 5, 3, Rgb{255, 240, 120});
            p.Ellipse(32, 84, 10, 3 + attack * 3, k.detail);
            if (attack > 0) p.Ellipse(32, 84, 5, 1 + attack * 2, glow);
            break;
        default:
            p.Polygon({6, 114, 58, 114, 44, 30, 20, 30}, k.body);
            p.Ellipse(32, 30, 16, 20, k.body);
            p.Ellipse(32, 34, 10, 13, k.detail);
            for (double ex : {27.0, 37.0})
                p.Disc(ex, 34, 2.5, k.glow);
            p.Rect(8, 70, 48, 6, Shade(k.body, 0.7));
            if (attack > 0) p.Disc(32, 66, 3 + attack * 3, glow);
            break;
    }
    return p;
}

// Copies a picture into frame f, the body's bottom on the frame's bottom.
void Place(Picture& sheet, int f, const Picture& body, double scale, double lift) {
    Picture frame(S, S);
    const double sy = static_cast<double>(S) / TALL * scale;
    frame.Stamp(body, S / 2.0 * (1 - scale), S - TALL * sy - lift, scale, sy);
    for (int32_t y = 0; y < S; ++y)
        for (int32_t x = 0; x < S; ++x)
            if (frame.Painted(x, y)) sheet.Set(x, f * S + y, frame.At(x, y));
}

void Tint(Picture& sheet, int f, Rgb towards, double amount) {
    for (int32_t y = f * S; y < (f + 1) * S; ++y)
        for (int32_t x = 0; x < S; ++x)
            if (sheet.Painted(x, y)) sheet.Set(x, y, Mix(sheet.At(x, y), towards, amount));
}

Picture BossSheet(int type) {
    Picture sheet(S, S * BOSS_FRAMES);
    const Picture rest = Body(type, 0, false);
    const double bob[4] = {0, 1, 2, 1};
    for (int f = 0; f < 4; ++f)
        Place(sheet, f, rest, 1.0, bob[f]);
    for (int f = 0; f < 4; ++f) {
        Place(sheet, 4 + f, Body(type, f + 1, false), 1.0, 0);
        Place(sheet, 8 + f, Body(type, f + 1, true), 1.0, 0);
    }
    for (int i = 1; i <= 3; ++i) {
        // Melting: it sinks into a green puddle.
        const int melt = 11 + i;
        Picture squashed(S, TALL);
        squashed.Stamp(rest, 0, TALL * 0.3 * i, 1.0, 1.0 - 0.3 * i);
        Place(sheet, melt, squashed, 1.0, 0);
        Tint(sheet, melt, Rgb{80, 220, 60}, 0.25 * i);
        sheet.Ellipse(32, melt * S + 59, 12 + 6 * i, 1 + i, Rgb{80, 220, 60});
        // Blown apart: holes, and fire where they open.
        const int blow = 14 + i;
        Place(sheet, blow, rest, 1.0, 0);
        for (int32_t y = blow * S; y < (blow + 1) * S; ++y)
            for (int32_t x = 0; x < S; ++x)
                if (Noise(x / 3, y / 3, 500u + i) < 0.3 * i) sheet.Erase(x, y);
        for (int b = 0; b < 2 + i; ++b)
            sheet.Disc(12 + 40 * Noise(b, i, 501), blow * S + 20 + 40 * Noise(i, b, 502), 3 + 2 * i,
                       b % 2 ? Rgb{255, 220, 60} : Rgb{255, 110, 20});
        // Shrinking to a speck.
        Place(sheet, 17 + i, rest, 1.0 - 0.3 * i, 0);
        // Morphing: waves run through it and it turns into a purple blob.
        const int morph = 20 + i;
        Picture wavy(S, TALL);
        for (int32_t y = 0; y < TALL; ++y)
            for (int32_t x = 0; x < S; ++x) {
                const auto u = static_cast<int32_t>(x - 5 * i * std::sin(y / 7.0 + i));
                if (u >= 0 && u < S && rest.Painted(u, y)) wavy.Set(x, y, rest.At(u, y));
            }
        Place(sheet, morph, wavy, 1.0 - 0.15 * i, 0);
        Tint(sheet, morph, Rgb{170, 60, 220}, 0.3 * i);
    }
    return sheet;
}

Picture FlashSheet(int type) {
    Picture sheet(S, S * FLASH_FRAMES);
    const Rgb glow = LOOKS[type].glow;
    for (int f = 0; f < FLASH_FRAMES; ++f) {
        const double top = f * S, reach = f < 3 ? 12 + f * 10 : 44, width = f < 3 ? 5 : 5 - (f - 2);
        for (int ray = 0; ray < 12; ++ray) {
            const double a = ray * 0.5236 + type * 0.2;
            sheet.Line(32, top + 32, 32 + std::cos(a) * reach, top + 32 + std::sin(a) * reach, width,
                       ray % 2 ? glow : Mix(glow, WHITE, 0.6));
        }
        if (f < 4) sheet.Disc(32, top + 32, 10 - f * 2, WHITE);
    }
    return sheet;
}

}  // namespace

bool WriteBossTextures(const std::filesystem::path& folder) {
    for (int type = 0; type < 5; ++type) {
        const std::string n = std::to_string(type);
        if (!WriteMaskedTexture(folder, "boss" + n, BossSheet(type)) ||
            !WriteMaskedTexture(folder, "flash" + n, FlashSheet(type)))
            return false;
    }
    return true;
}

}  // namespace mkdata
