// The cockpit's pictures (every one the archive bitmap of its base name and the robot digit),
// the pieces of the cabin under its transparent controls, its counter font, and the drawing of
// each owner-drawn control from them.
#pragma once

#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/types.h"

constexpr int32_t ITEM_PICTURES = 12;  // item numbers 1..11 and one spare

struct CockpitArt {
    plat::HBITMAP cabin = nullptr;
    plat::HBITMAP menu[6][2] = {};  // save, load, help, options, quit, next; normal, pressed
    plat::HBITMAP menuMask = nullptr;
    plat::HBITMAP energy[13] = {};
    plat::HBITMAP fuelMask = nullptr;
    plat::HBITMAP rightPanel[3] = {};
    plat::HBITMAP leftLamp[3] = {};
    plat::HBITMAP rightLamp[3] = {};
    plat::HBITMAP gameOver = nullptr;
    plat::HBITMAP gameOverOk[2] = {};
    plat::HBITMAP drop[2] = {};
    plat::HBITMAP use[2] = {};
    plat::HBITMAP scrollUp[3] = {};  // normal, pressed, mask
    plat::HBITMAP scrollDown[3] = {};
    plat::HBITMAP itemNormal[ITEM_PICTURES] = {};
    plat::HBITMAP itemSelected[ITEM_PICTURES] = {};
    plat::HBITMAP itemMask[ITEM_PICTURES] = {};
    plat::HFONT font = nullptr;
};

extern CockpitArt cockpitArt;

// Loads every picture of the robot and makes the font.
void LoadCockpitArt(int16_t robot);
// Cuts the cabin's piece under a control; kept by identifier.
void CutCockpitPiece(int32_t id, int16_t x, int16_t y, int16_t width, int16_t height);
// Deletes the pictures, the pieces and the font.
void FreeCockpitArt();
// The WM_DRAWITEM of the cockpit's controls.
void DrawCockpitItem(const plat::DRAWITEMSTRUCT* item);
