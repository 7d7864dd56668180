// What the workshop frame calls in the screens: the pop-up windows of its command buttons, and
// the workshop state a load has read.
#pragma once

#include <cstdint>

#include "platform/window/window.h"
#include "screens/help_window.h"
#include "screens/load_window.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "screens/save_window.h"

// The workshop part of a save, as the load has just read it: the score, the clock's seconds, the
// filled slot tags in ascending order and the robot.
struct WorkshopState {
    int32_t score = 0;
    uint32_t elapsedSeconds = 0;
    int16_t filledCount = 0;
    int16_t filledTags[50] = {};
    int16_t robot = 0;
};
extern WorkshopState workshopState;
