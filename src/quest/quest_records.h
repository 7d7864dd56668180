// The quest's robot record and global tables. Each record is also the element of a chunk
// ("TROM", "GLBL"); its byte image is little-endian and packed, and the Encode/Decode pair is
// its one writer and one reader. Decoding clears every handle and terminates every name.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx3d/gfx_types.h"
#include "quest/record_bytes.h"

constexpr int WEAPON_RECORD_SIZE = 64;
constexpr int ROBOT_RECORD_SIZE = 658;
constexpr int STINGER_KIND_SIZE = 38;
constexpr int GHOST_KIND_SIZE = 42;
constexpr int FLAME_KIND_SIZE = 36;
constexpr int PICKUP_TEXTURE_SIZE = 18;
constexpr int GLOBAL_TABLES_SIZE = 2208;

constexpr int ROBOT_TYPE_COUNT = 3;
constexpr int WEAPON_COUNT = 4;
constexpr int MAX_INVENTORY_ITEMS = 100;
constexpr int MAX_ROBOT_PARTS = 30;
constexpr int ITEM_NUMBER_MAX = 11;  // item numbers are pick-up code + 1, codes 0..10
constexpr int STINGER_KIND_COUNT = 15;
constexpr int GHOST_KIND_COUNT = 5;
constexpr int FLAME_KIND_COUNT = 2;
constexpr int PICKUP_CODE_COUNT = 75;

// The robot's energy, from 0 to 1.0 (GFX_ONE), full. Pick-ups stop at full; a hurt that takes it
// to 0 or below ends the game, and a game that is over is not saved, so every robot the game
// saves holds an energy in this range.
constexpr int32_t ROBOT_ENERGY_MAX = GFX_ONE;
constexpr int32_t ROBOT_ENERGY_MIN = 0;
// The most a ghost's touch or a flame's burn may be worth, x 0.02 of a full energy a touch or a
// tick in the flame: 100, two full energies at once, which ends any game. None is worth less
// than 0. A few hurts in one tick from any energy in range stay far from overflowing it.
constexpr int16_t KIND_DAMAGE_MAX = 100;
// A ghost's reach in units. A touching ghost is thrown back twice its reach, and from anywhere
// within the floor's reach that must still be a fixed-point place (ghosts.cpp ties the two).
constexpr int16_t GHOST_RANGE_MAX = 10922;

enum PickKind : int16_t { PICK_NONE = 0, PICK_DOOR = 1, PICK_BOSS = 2, PICK_STINGER = 3, PICK_GHOST = 4 };

struct WeaponRecord {
    int16_t firing = 0;
    int16_t owned = 0;
    int16_t frameCount = 0;
    int16_t frame = 0;
    int16_t power = 0;
    int16_t ammo = 0;
    int16_t ammoPerPickup = 0;
    char textureFile[14] = {};
    char shotModelFile[14] = {};
    GfxModel shotModel;
    GfxTexture texture;
};

struct RobotRecord {
    int16_t robotType = 0;
    int16_t cellX = 0;
    int16_t cellZ = 0;
    int16_t savedCellByte = 0;
    GfxVector position{};
    GfxVector lookAt{};
    int16_t shieldOn = 0;
    int32_t shieldTicks = 0;
    int32_t shieldDuration = 0;
    int16_t battery = 0;
    int16_t drainStep = 0;
    float drainAccumulator = 0;
    int16_t itemCount = 0;
    int16_t items[MAX_INVENTORY_ITEMS] = {};
    int16_t inventoryTopRow = 0;
    int16_t inventorySelected = -1;
    int16_t partCount = 0;
    char modelFile[14] = {};
    int16_t partPresent[MAX_ROBOT_PARTS] = {};
    WeaponRecord weapons[WEAPON_COUNT];
    int16_t currentWeapon = -1;
    GfxFixed energy = 0;
    int32_t score = 0;
    int16_t pointsGhostHit = 0;
    int16_t pointsGhostKill = 0;
    int16_t pointsStingerHit = 0;
    int16_t pointsStingerKill = 0;
    int16_t pointsBossHit = 0;
    int16_t pointsBossKill = 0;
    int16_t pointsPickup = 0;
    int16_t pointsItemUse = 0;
    GfxModel model;
    GfxCamera camera;
    GfxModel gunHolderModel;
    GfxMaterial gunHolderMaterial;
    GfxMatrix gunHolderMatrix;
    GfxTexture shotTexture;
    GfxVector pickPoint{};
    int16_t pickKind = PICK_NONE;
    int16_t pickIndex = 0;
};

struct StingerKind {
    int16_t wanderTicks = 0;
    int16_t hitPoints = 0;
    char modelFile[28] = {};
    GfxModel model;
};

struct GhostKind {
    int16_t damage = 0;
    int16_t hitPoints = 0;
    int16_t respawnTicks = 0;
    int16_t attackRange = 0;
    char textureFile[14] = {};
    char soundFile[14] = {};
    GfxTexture texture;
};

struct FlameKind {
    int16_t axis = 0;
    int16_t damage = 0;
    char textureFile[28] = {};
    GfxTexture texture;
};

struct PickupTexture {
    char textureFile[14] = {};
    GfxTexture texture;
};

struct GlobalTables {
    StingerKind stingerKinds[STINGER_KIND_COUNT];
    GhostKind ghostKinds[GHOST_KIND_COUNT];
    FlameKind flameKinds[FLAME_KIND_COUNT];
    PickupTexture pickupTextures[PICKUP_CODE_COUNT];
    GfxScene scene;
};

void EncodeWeaponRecord(const WeaponRecord& r, std::span<uint8_t, WEAPON_RECORD_SIZE> out);
void DecodeWeaponRecord(std::span<const uint8_t, WEAPON_RECORD_SIZE> in, WeaponRecord& r);
void EncodeRobotRecord(const RobotRecord& r, std::span<uint8_t, ROBOT_RECORD_SIZE> out);
void DecodeRobotRecord(std::span<const uint8_t, ROBOT_RECORD_SIZE> in, RobotRecord& r);
void EncodeStingerKind(const StingerKind& k, std::span<uint8_t, STINGER_KIND_SIZE> out);
void DecodeStingerKind(std::span<const uint8_t, STINGER_KIND_SIZE> in, StingerKind& k);
void EncodeGhostKind(const GhostKind& k, std::span<uint8_t, GHOST_KIND_SIZE> out);
void DecodeGhostKind(std::span<const uint8_t, GHOST_KIND_SIZE> in, GhostKind& k);
void EncodeFlameKind(const FlameKind& k, std::span<uint8_t, FLAME_KIND_SIZE> out);
void DecodeFlameKind(std::span<const uint8_t, FLAME_KIND_SIZE> in, FlameKind& k);
void EncodePickupTexture(const PickupTexture& t, std::span<uint8_t, PICKUP_TEXTURE_SIZE> out);
void DecodePickupTexture(std::span<const uint8_t, PICKUP_TEXTURE_SIZE> in, PickupTexture& t);
void EncodeGlobalTables(const GlobalTables& g, std::span<uint8_t, GLOBAL_TABLES_SIZE> out);
void DecodeGlobalTables(std::span<const uint8_t, GLOBAL_TABLES_SIZE> in, GlobalTables& g);

// The numeric fields of the robot record's and the global tables' images, as their readers take
// them.
std::vector<RecordField> DescribeRobotRecord();
std::vector<RecordField> DescribeGlobalTables();

// The robot record's indices are used without further checks during play: robot type 0..2,
// current weapon -1..3, inventory and part counts within their arrays, inventory entries that
// are item numbers, inventory rows inside the array, pick kind 0..4; no point value is negative
// (each award is multiplied by the quest level), and the energy lies within its range. False
// when one is out.
bool IsRobotRecordValid(const RobotRecord& r);
// Why the kind tables cannot be played, or null when they can: each ghost's and flame's damage
// 0..KIND_DAMAGE_MAX, each ghost's reach 0..GHOST_RANGE_MAX.
const char* CheckGlobalTables(const GlobalTables& g);
