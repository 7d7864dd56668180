// The move to another floor of the running quest: the cockpit (and with it the quest view and
// the quest world) goes, and comes again on floor n of the current level's stage data file;
// the robot record stays in memory.
#pragma once

#include <cstdint>

// Called from inside the quest view's own tick or key handler. 0: the running floor's screen has
// gone, and the caller touches nothing of the quest: in its place stands the new floor, or, when
// the new floor's world cannot be loaded after all, its box and then the main menu
// (CreateQuestFrame). -1: the settings could not be read and nothing has changed; the running
// floor goes on.
int16_t GoToFloor(int16_t n);
