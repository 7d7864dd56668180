// What the robot takes from the floor and what its items do: the object that lies in the
// robot's cell (items, weapons, ammunition, batteries, energy and the robot's own parts), the
// floor events that the cockpit's "use" and the hidden codes start, and the item actions.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"

// Pick-up codes: the pickupCode of a map cell and the code of a pick-up record.
constexpr int16_t ITEM_AIR = 0;
constexpr int16_t ITEM_SPACE = 1;
constexpr int16_t ITEM_LIGHT = 2;
constexpr int16_t ITEM_VANISH = 3;
constexpr int16_t ITEM_LIFE = 4;
constexpr int16_t ITEM_HEAL = 5;
constexpr int16_t ITEM_STRENGTH = 6;
constexpr int16_t ITEM_POWER = 7;
constexpr int16_t ITEM_IMMORTALITY = 8;
constexpr int16_t ITEM_ACCESS_CARD = 9;
constexpr int16_t ITEM_ELEVATOR_KEY = 10;
constexpr int16_t PICKUP_WEAPON_FIRST = 12;
constexpr int16_t PICKUP_WEAPON_LAST = 15;
constexpr int16_t PICKUP_AMMO_FIRST = 16;
constexpr int16_t PICKUP_AMMO_LAST = 19;
constexpr int16_t PICKUP_BATTERY = 20;
constexpr int16_t PICKUP_PART_FIRST = 21;
constexpr int16_t PICKUP_PART_LAST = 71;
constexpr int16_t PICKUP_ENERGY = 74;

constexpr GfxFixed ENERGY_PICKUP = 2621;  // 0.04
constexpr int16_t BATTERY_PICKUP = 10;

// Step 6 of the quest tick: takes what lies in the robot's cell.
void CollectPickup();
// List predicate: 1 when code, cellX and cellZ of the record equal those of the key (both
// PickupRecords; the key passed as its address).
int16_t MatchPickupAtCell(void* record, intptr_t key);
// Floor event 0..10 (an item's pick-up code): nonzero when the item is used up.
int32_t DispatchFloorEvent(int16_t event);

void VanishVisibleEnemies();
void RestoreRobot();
void HealRobot();
void RefillAmmo();
void ChargeBattery();

// Lays a new pick-up of code in room on cell (x, z) with its model: the record goes into the
// floor's list first, and only then are the map and the count written. 1, or 0 when the list is
// full (nothing is changed and the model stays the caller's).
int16_t DropPickup(int16_t code, int16_t room, int16_t x, int16_t z, GfxModel model);
