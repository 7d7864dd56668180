// The workshop's tool box "ToolBoxWnd": a picture of six tools laid out as diamonds. Clicking a
// tool chooses it for the assembly view (a second click puts it down); the reset tool acts once,
// for as long as it is held. While the shelf is shown only the reset tool works, on the shelf.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window/window.h"

constexpr uint16_t TOOL_BOX_TOOLS = 6;
constexpr uint16_t TOOL_BOX_RESET = 5;
constexpr uint16_t TOOL_BOX_NONE = 6;

struct ToolBoxState {
    plat::RECT toolHotSpots[TOOL_BOX_TOOLS]{};  // in the 45-degree frame, pixels
    uint16_t selectedTool = TOOL_BOX_NONE;
    uint16_t previousTool = TOOL_BOX_NONE;
};
extern ToolBoxState toolBox;

// A client point turned by 45 degrees: (x c - y s, y c + x s), c = s = sqrt(2) / 2, each
// truncated toward zero.
plat::POINT TurnToolBoxPoint(int32_t x, int32_t y);
// The six hot spots from the tools' segments in the workshop's layout.
void ComputeToolHotSpots();
// The first tool 0..5 whose hot spot holds the client point, else -1; active or not.
int16_t HitToolBox(int32_t x, int32_t y);
// A tool works in every mode but the shelf's, where only the reset does.
bool IsToolActive(int16_t tool);

plat::LRESULT ToolBoxWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
