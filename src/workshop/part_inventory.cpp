/*
 * Keeps the shelf and tray counts of each part type in partInventory and refills the shelf from
 * the parts database's initial stock. Every accessor first checks the type against the table size
 * and gives 0, or does nothing, when it is out of range.
 */
#include "workshop/part_inventory.h"

#include "workshop/assembly_fitting.h"
#include "workshop/parts_database.h"

PartInventory partInventory;

namespace {

bool IsTypeIndex(int16_t type) {
    return type >= 0 && type < TABLE_SIZE;
}

}  // namespace

void ResetInventory() {
    // Only types 0..partTypeCount are refilled; higher entries keep their old counts. Clearing
    // placementUndo leaves no slot recorded as filled.
    for (int16_t type = 0; type <= GetPartTypeCount() && type < TABLE_SIZE; ++type)
        partInventory.available[type] = partsDatabase.tables.initialStock[type];
    for (int16_t& count : partInventory.trayCount)
        count = 0;
    placementUndo.count = 0;
}

void AddStock(int16_t type, int16_t delta) {
    if (IsTypeIndex(type))
        partInventory.available[type] = static_cast<int16_t>(partInventory.available[type] + delta);
}

void GetPartTypeInfo(int16_t type, int16_t* available, int16_t* referenceSlot) {
    *available = IsTypeIndex(type) ? partInventory.available[type] : 0;
    *referenceSlot = IsTypeIndex(type) ? partsDatabase.tables.referenceSlot[type] : 0;
}

int16_t CountTrayPart(int16_t direction, int16_t type) {
    if (!IsTypeIndex(type)) return 0;
    int16_t& count = partInventory.trayCount[type];
    // Any direction other than 1 counts down: direction 0 on a count of 2 gives 1.
    count = static_cast<int16_t>(direction == 1 ? count + 1 : count - 1);
    return count;
}

int16_t HasTrayParts(int16_t type) {
    return IsTypeIndex(type) && partInventory.trayCount[type] > 0 ? 1 : 0;
}

int16_t GetTrayCount(int16_t type) {
    return IsTypeIndex(type) ? partInventory.trayCount[type] : 0;
}
