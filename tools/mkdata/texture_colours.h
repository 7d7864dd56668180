// The colours of the floor textures, kept apart from the painting so that the quest's palettes
// can be built from them: the textures are lifted towards white (a square root on each channel)
// before they are written, and LiftColour gives a colour as a texture shows it.
#pragma once

#include <vector>

#include "art_canvas.h"

namespace mkdata {

constexpr int THEME_COUNT = 5;

// Themes: 1 offices, 2 laboratory, 3 factory, 4 store rooms, 5 the core.
struct Theme {
    Rgb wall, wallLine, floorA, floorB, ceiling, ceilingLine, trim, glow;
};
const Theme& ThemeColours(int theme);

// The leaves of the door panels: a plain door, the card-locked one, the elevator and the exit.
constexpr Rgb DOOR_LEAF{120, 130, 145}, DOOR_CARD_LEAF{50, 90, 190}, DOOR_LIFT_LEAF{200, 170, 40},
    DOOR_EXIT_LEAF{190, 30, 30};

Rgb LiftColour(Rgb c);

// What the floor textures are made of, lifted: the colours that cover the rooms (every theme's
// walls, floors and ceilings, and the plain door), and those of their details (lines, trims,
// glows and the marked doors).
std::vector<Rgb> FloorSurfaceColours();
std::vector<Rgb> FloorDetailColours();

}  // namespace mkdata
