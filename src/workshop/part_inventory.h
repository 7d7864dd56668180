// The workshop's part counts by part type (0..N): on the shelf, and in the part tray.
#pragma once

#include <cstdint>

struct PartInventory {
    int16_t available[50] = {};
    int16_t trayCount[50] = {};
};

extern PartInventory partInventory;

// Shelf counts from the initial stock, nothing in the tray, no slot filled.
void ResetInventory();
void AddStock(int16_t type, int16_t delta);
void GetPartTypeInfo(int16_t type, int16_t* available, int16_t* referenceSlot);
// Direction 1 counts a part into the type's tray count, any other out; gives the new count.
int16_t CountTrayPart(int16_t direction, int16_t type);
int16_t HasTrayParts(int16_t type);
int16_t GetTrayCount(int16_t type);
