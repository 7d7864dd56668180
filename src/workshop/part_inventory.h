// The workshop's part counts by part type (0..N): on the shelf, and in the part tray.
#pragma once

#include <cstdint>

struct PartInventory {
    int16_t available[50] = {};
    int16_t trayCount[50] = {};
};

extern PartInventory partInventory;
