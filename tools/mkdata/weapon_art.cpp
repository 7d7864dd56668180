// The four weapons' pictures, into TEXTURES: the gun "gun<w>" that the gun holder shows (four
// frames: at rest, the shot's flash, a smaller flash, smoke; a shot runs them once round), the
// shot's picture "shot<w>" (four frames that step with the gun's) and the shot's model
// "shot<w>.rwx": a camera-facing square showing it, placed where the sight hits.
// Weapons: 0 melts (green), 1 blows up (orange), 2 shrinks (blue), 3 morphs (purple).
#include <cmath>
#include <string>

#include "quest_art.h"
#include "texture_painter.h"

namespace mkdata {

namespace {

constexpr int32_t S = 64;
constexpr int FRAMES = 4;
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb COLOURS[4] = {{60, 200, 70}, {240, 120, 20}, {60, 140, 255}, {180, 70, 220}};

// The gun seen from behind, its muzzle up the middle of the holder.
Picture GunSheet(int w) {
    const Rgb c = COLOURS[w];
    Picture p(S, S * FRAMES);
    for (int f = 0; f < FRAMES; ++f) {
        const double top = f * S, recoil = f == 1 ? 3 : f == 2 ? 1 : 0;
        const double y0 = top + recoil;
        p.Polygon({14, y0 + 64, 50, y0 + 64, 40, y0 + 24, 24, y0 + 24}, Shade(c, 0.6));
        p.Polygon({20, y0 + 64, 44, y0 + 64, 37, y0 + 26, 27, y0 + 26}, c);
        p.Rect(27, y0 + 14, 10, 14, Rgb{70, 70, 80});
        p.Ellipse(32, y0 + 14, 5, 3, Rgb{20, 20, 20});
        p.Rect(29, y0 + 40, 6, 10, Shade(c, 1.5));  // a sight
        if (f == 1 || f == 2) {
            const double r = f == 1 ? 13 : 7;
            for (int ray = 0; ray < 8; ++ray) {
                const double a = ray * 0.785 + f;
                p.Line(32, y0 + 10, 32 + std::cos(a) * r, y0 + 10 + std::sin(a) * r, 3, Mix(c, WHITE, 0.4));
            }
            p.Disc(32, y0 + 10, r / 2, WHITE);
        } else if (f == 3) {
            p.Disc(30, top + 6, 5, Rgb{180, 180, 180});
            p.Disc(36, top + 3, 3, Rgb{210, 210, 210});
        }
    }
    return p;
}

// What the shot looks like where it lands.
Picture ShotSheet(int w) {
    const Rgb c = COLOURS[w];
    Picture p(S, S * FRAMES);
    for (int f = 0; f < FRAMES; ++f) {
        const double top = f * S, grow = 1 + f * 0.25;
        switch (w) {
            case 0:  // a splash of melting slime
                p.Disc(32, top + 32, 14 * grow, c);
                for (int drop = 0; drop < 6; ++drop) {
                    const double a = drop * 1.047 + f * 0.3;
                    p.Disc(32 + std::cos(a) * 20 * grow, top + 32 + std::sin(a) * 20 * grow, 4,
                           Shade(c, 1.3));
                }
                break;
            case 1:  // an explosion
                for (int ray = 0; ray < 10; ++ray) {
                    const double a = ray * 0.628 + f * 0.2, r = (ray % 2 ? 18 : 28) * grow * 0.8;
                    p.Line(32, top + 32, 32 + std::cos(a) * r, top + 32 + std::sin(a) * r, 6, c);
                }
                p.Disc(32, top + 32, 10, Rgb{255, 230, 80});
                break;
            case 2:  // rings closing in
                for (double r = 28 - f * 5; r > 4; r -= 9) {
                    for (int32_t y = 0; y < S; ++y)
                        for (int32_t x = 0; x < S; ++x)
                            if (std::abs(std::hypot(x + 0.5 - 32, y + 0.5 - 32) - r) < 2)
                                p.Set(x, static_cast<int32_t>(top) + y, c);
                }
                break;
            default:  // a swirl
                for (int arm = 0; arm < 3; ++arm)
                    for (double t = 0; t < 1; t += 0.02) {
                        const double a = arm * 2.094 + t * 5 + f * 0.8, r = 4 + t * 24;
                        p.Disc(32 + std::cos(a) * r, top + 32 + std::sin(a) * r, 2 + t * 2,
                               Mix(c, WHITE, t * 0.5));
                    }
                break;
        }
        p.Disc(32, top + 32, 3, WHITE);
    }
    return p;
}

std::string ShotModel(int w) {
    return "# Weapon " + std::to_string(w) +
           "'s shot, where the sight hits: a square that faces the camera, showing \"shot" +
           std::to_string(w) + "\".\nModelBegin\nClumpBegin\n  Facing\n  Texture shot" + std::to_string(w) +
           "\n  Surface 1 0 0\n  LightSampling None\n"
           "  Vertex -0.2 -0.2 0 UV 0 1\n  Vertex 0.2 -0.2 0 UV 1 1\n  Vertex 0.2 0.2 0 UV 1 0\n"
           "  Vertex -0.2 0.2 0 UV 0 0\n  Quad 1 2 3 4\nClumpEnd\nModelEnd\n";
}

}  // namespace

bool WriteWeaponArt(const std::filesystem::path& folder) {
    for (int w = 0; w < 4; ++w) {
        const std::string n = std::to_string(w);
        if (!WriteMaskedTexture(folder, "gun" + n, GunSheet(w)) ||
            !WriteMaskedTexture(folder, "shot" + n, ShotSheet(w)) ||
            !WriteFileText(folder / ("shot" + n + ".rwx"), ShotModel(w)))
            return false;
    }
    return true;
}

}  // namespace mkdata
