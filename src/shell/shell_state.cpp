/*
 * Keeps the shared shell state in file-scope variables reached only through these accessors;
 * ResetShellState restores the same start values the initialisers give. Scaling multiplies in 64
 * bits before dividing.
 */
#include "shell/shell_state.h"

namespace {

ShellSlots slots;
LayoutFrame layoutFrame{0, 0, 0, 0};
int16_t screenMode = SCREEN_MAIN_MENU;
int16_t robotIndex = 0;
plat::HPALETTE currentPalette = nullptr;
plat::HCURSOR handCursor = nullptr;

int32_t Scale(int32_t value, int32_t extent, int32_t design) {
    // Example: with left 0 and right 800, x 320 gives 320 * 800 / 640 = 400, and a bitmap 640 wide
    // is stretched to 640 * 801 / 640 = 801.
    return static_cast<int32_t>(int64_t{value} * extent / design);
}

}  // namespace

ShellSlots& GetShellSlots() {
    return slots;
}
plat::HWND GetMainWindow() {
    return slots.mainWindow;
}
LayoutFrame& GetLayoutFrame() {
    return layoutFrame;
}
int16_t GetScreenMode() {
    return screenMode;
}
void SetScreenMode(int16_t mode) {
    screenMode = mode;
}
int16_t GetRobotIndex() {
    return robotIndex;
}
void SetRobotIndex(int16_t index) {
    robotIndex = index;
}
plat::HPALETTE GetCurrentPalette() {
    return currentPalette;
}

plat::HPALETTE SetCurrentPalette(plat::HPALETTE palette) {
    currentPalette = palette;
    // Returns the palette just stored, not the one it replaces.
    return palette;
}

plat::HCURSOR GetHandCursor() {
    return handCursor;
}
void SetHandCursor(plat::HCURSOR cursor) {
    handCursor = cursor;
}

int32_t DesignToPixelsX(int32_t x) {
    return Scale(x, layoutFrame.right - layoutFrame.left, DESIGN_WIDTH);
}
int32_t DesignToPixelsY(int32_t y) {
    return Scale(y, layoutFrame.bottom - layoutFrame.top, DESIGN_HEIGHT);
}
int32_t StretchedBitmapWidth(int32_t width) {
    return Scale(width, layoutFrame.right - layoutFrame.left + 1, DESIGN_WIDTH);
}
int32_t StretchedBitmapHeight(int32_t height) {
    return Scale(height, layoutFrame.bottom - layoutFrame.top + 1, DESIGN_HEIGHT);
}

void ResetShellState() {
    slots = ShellSlots{};
    layoutFrame = LayoutFrame{0, 0, 0, 0};
    screenMode = SCREEN_MAIN_MENU;
    robotIndex = 0;
    currentPalette = nullptr;
    handCursor = nullptr;
}
