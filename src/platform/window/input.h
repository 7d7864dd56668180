// Platform input: what the display layer (SDL) and the test harness feed into the window
// manager. Both go through PushInput, so tests exercise the same path as real play.
#pragma once

#include <cstdint>

namespace plat {

enum class InputKind : uint8_t {
    KeyDown,       // vk; a key already down is ignored (repeats are made on the platform clock)
    KeyUp,         // vk
    MouseMove,     // x, y in desktop pixels
    ButtonDown,    // button, x, y
    ButtonUp,      // button, x, y
    CloseRequest,  // the window manager's close button
    AppActive,     // the program's window gained the input focus
    AppInactive,   // ... lost it
};

enum class MouseButton : uint8_t { Left, Right, Middle };

struct InputEvent {
    InputKind kind;
    uint32_t vk = 0;
    MouseButton button = MouseButton::Left;
    int32_t x = 0, y = 0;
};

// Window thread only. Keys are routed when their message is taken from the queue. Alt+F4 and
// CloseRequest post WM_SYSCOMMAND SC_CLOSE to the active top-level window; Alt+Enter asks the
// display to toggle full screen; Ctrl+Break arrives as VK_CANCEL.
void PushInput(const InputEvent& event);

// Held keys repeat WM_KEYDOWN after this delay, then at this interval (platform clock).
constexpr uint32_t KEY_REPEAT_DELAY_MS = 500;
constexpr uint32_t KEY_REPEAT_INTERVAL_MS = 33;
// Two presses make a double click within this time and within this box around the first.
constexpr uint32_t DOUBLE_CLICK_MS = 500;
constexpr int32_t DOUBLE_CLICK_BOX = 4;

}  // namespace plat
