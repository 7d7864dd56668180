/*
 * Holds the five theme palettes and derives the lifted colour lists from them. ThemeColours hands
 * out one table entry per theme. LiftColour applies the square-root lift to each channel. The two
 * list builders walk themes 1 to THEME_COUNT in order, lift the chosen fields and then append the
 * door leaves, so the order of each list is fixed by theme order and then field order.
 */
#include "texture_colours.h"

#include <cmath>

namespace mkdata {

const Theme& ThemeColours(int theme) {
    // Each entry lists its eight colours in Theme's field order, wall through glow, and entry i
    // belongs to theme i + 1.
    static const Theme themes[THEME_COUNT] = {
        {{196, 178, 140},
         {120, 100, 80},
         {60, 80, 140},
         {45, 60, 110},
         {225, 225, 215},
         {150, 150, 140},
         {120, 90, 60},
         {80, 200, 120}},
        {{170, 215, 190},
         {90, 140, 120},
         {225, 225, 230},
         {140, 140, 150},
         {235, 245, 245},
         {120, 170, 170},
         {70, 130, 150},
         {120, 240, 255}},
        {{150, 62, 44},
         {90, 80, 75},
         {130, 130, 135},
         {95, 95, 100},
         {70, 60, 55},
         {40, 35, 30},
         {200, 150, 30},
         {255, 160, 40}},
        {{140, 140, 135},
         {95, 95, 92},
         {150, 140, 110},
         {110, 100, 80},
         {110, 110, 105},
         {70, 90, 110},
         {210, 190, 40},
         {255, 230, 80}},
        {{40, 50, 90},
         {60, 200, 255},
         {30, 30, 40},
         {20, 20, 28},
         {25, 25, 40},
         {60, 120, 200},
         {170, 40, 200},
         {80, 220, 255}},
    };
    // Themes are numbered from 1, so theme must lie in 1..THEME_COUNT.
    return themes[theme - 1];
}

Rgb LiftColour(Rgb c) {
    // Takes the square root of the channel's 0..1 value and scales it back, so 0 and 255 stay put
    // and 64 becomes lround(255 × 0.501) = 128.
    const auto up = [](uint8_t v) { return static_cast<uint8_t>(std::lround(255 * std::sqrt(v / 255.0))); };
    return Rgb{up(c.r), up(c.g), up(c.b)};
}

std::vector<Rgb> FloorSurfaceColours() {
    std::vector<Rgb> colours;
    for (int theme = 1; theme <= THEME_COUNT; ++theme) {
        const Theme& t = ThemeColours(theme);
        // Five themes of four colours each give 20 entries.
        for (const Rgb c : {t.wall, t.floorA, t.floorB, t.ceiling})
            colours.push_back(LiftColour(c));
    }
    // The plain door comes last, making 21 colours.
    colours.push_back(LiftColour(DOOR_LEAF));
    return colours;
}

std::vector<Rgb> FloorDetailColours() {
    std::vector<Rgb> colours;
    for (int theme = 1; theme <= THEME_COUNT; ++theme) {
        const Theme& t = ThemeColours(theme);
        for (const Rgb c : {t.wallLine, t.ceilingLine, t.trim, t.glow})
            colours.push_back(LiftColour(c));
    }
    // The 20 theme colours plus three marked doors make 23.
    for (const Rgb c : {DOOR_CARD_LEAF, DOOR_LIFT_LEAF, DOOR_EXIT_LEAF})
        colours.push_back(LiftColour(c));
    return colours;
}

}  // namespace mkdata
