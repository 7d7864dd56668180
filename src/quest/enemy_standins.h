// What the enemies call in the robot's bookkeeping, which is still to come. Each stand-in is a
// weak definition in enemy_standins.cpp, so the real one takes its place when it is linked in;
// an entry goes when its own code lands.
#pragma once

#include <cstdint>

// Posts the share of the robot's parts still on it.
void ReportIntegrity();
// The index of a part the robot loses, or -1 when it had none left. The stand-in takes the
// first part present.
int16_t LoseRandomPart();
