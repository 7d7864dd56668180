// The state every screen shares: the layout frame into which 640 x 480 design units and archive
// bitmaps are scaled, the screen mode, the chosen robot, the current palette, the hand cursor
// and the shell's handles. One instance each for the whole run, window thread only.
#pragma once

#include <cstdint>

#include "platform/system/files.h"
#include "platform/window/window.h"

struct LayoutFrame {
    int32_t left, top, right, bottom;
};

constexpr int16_t SCREEN_MAIN_MENU = 0;
constexpr int16_t SCREEN_WORKSHOP = 1;
constexpr int16_t SCREEN_QUEST = 2;

constexpr int32_t DESIGN_WIDTH = 640;
constexpr int32_t DESIGN_HEIGHT = 480;

struct ShellSlots {
    plat::HWND mainWindow = nullptr;
    plat::HFILE archiveFile = plat::HFILE_ERROR;  // "resource.000", open for the whole run
    plat::WNDPROC buttonProc = nullptr;           // the system button's procedure
    plat::HPALETTE mainPalette = nullptr;         // "main"
    plat::HPALETTE macPalette = nullptr;          // "mac"
    plat::HPALETTE assPalette = nullptr;          // "ass"
    plat::HPALETTE bmvPalette = nullptr;          // "bmv"
    plat::HPALETTE questPalettes[3] = {};         // "quest0", "quest1", "quest2"
    plat::HPALETTE gbbPalette = nullptr;          // "gbb"
};

ShellSlots& GetShellSlots();

plat::HWND GetMainWindow();
LayoutFrame& GetLayoutFrame();
int16_t GetScreenMode();
void SetScreenMode(int16_t mode);
int16_t GetRobotIndex();
void SetRobotIndex(int16_t index);
plat::HPALETTE GetCurrentPalette();
plat::HPALETTE SetCurrentPalette(plat::HPALETTE palette);
plat::HCURSOR GetHandCursor();
void SetHandCursor(plat::HCURSOR cursor);

// Design units to pixels in the current frame: x * (right - left) / 640 and
// y * (bottom - top) / 480, product first, truncated toward zero.
int32_t DesignToPixelsX(int32_t x);
int32_t DesignToPixelsY(int32_t y);
// The size an archive bitmap is stretched to in the current frame: one pixel more per 640
// design units than positions get, (right - left + 1) * width / 640 by
// (bottom - top + 1) * height / 480.
int32_t StretchedBitmapWidth(int32_t width);
int32_t StretchedBitmapHeight(int32_t height);

// Back to the values at start (tests).
void ResetShellState();
