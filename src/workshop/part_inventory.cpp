#include "workshop/part_inventory.h"

PartInventory partInventory;
