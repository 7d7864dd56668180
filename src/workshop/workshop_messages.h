// The private messages that the workshop's windows send one another.
#pragma once

#include <cstdint>

// The tool box to the assembly view (the tool chosen: 300 + tool) and, for the reset, to the
// shelf. wParam and lParam 0.
constexpr uint32_t MSG_TOOL_MOVE = 300;
constexpr uint32_t MSG_TOOL_ROTATE_Z = 301;
constexpr uint32_t MSG_TOOL_ROTATE_X = 302;
constexpr uint32_t MSG_TOOL_ROTATE_Y = 303;
constexpr uint32_t MSG_TOOL_ZOOM = 304;
constexpr uint32_t MSG_TOOL_RESET_VIEW = 305;
constexpr uint32_t MSG_TOOL_NONE = 306;

// The tray to the shown view: a part leaves the tray; wParam = part type - 1.
constexpr uint32_t MSG_TAKE_FROM_TRAY = 311;
// To the frame: a part comes into the tray; wParam = part type - 1.
constexpr uint32_t MSG_TRAY_ADD = 312;
// To the frame: the first tray entry of a type goes; wParam = part type (from 1); result 1 when
// one was removed, else 0.
constexpr uint32_t MSG_TRAY_REMOVE = 313;
// To the frame: wParam 0 a part fitted, 1 the robot complete; lParam 0 with 100 points, 1 without.
constexpr uint32_t MSG_ADD_SCORE = 575;
// To the stage picture: wParam = the assembly stage to show.
constexpr uint32_t MSG_SHOW_STAGE = 1156;
