// Which of the workshop's two views is shown, or that the robot is complete. The frame writes
// it; the views, the tool box, the tray and placement read it.
#pragma once

#include <cstdint>

constexpr int16_t WORKSHOP_ASSEMBLY = 1121;
constexpr int16_t WORKSHOP_SHELF = 1122;
constexpr int16_t WORKSHOP_COMPLETE = 1123;

extern int16_t workshopMode;
