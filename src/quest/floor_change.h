// The move to another floor of the running quest: the cockpit (and with it the quest view and
// the quest world) goes, and comes again on floor n of the current level's stage data file;
// the robot record stays in memory.
#pragma once

#include <cstdint>

// Always 0. Called from inside the quest view's own tick or key handler: when it returns the
// caller's view is gone, and the caller touches nothing of the quest.
int16_t GoToFloor(int16_t n);
