// The records of one floor: the header with its boss, the map cells, the arrays of rooms, doors,
// texture animations, ghosts and flames, and the list records of pick-ups and stingers. Each
// record is the element of a floor chunk; its byte image is little-endian and packed, and the
// Encode/Decode pair is its one writer and one reader. Decoding clears every handle and pointer
// and terminates every name.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx3d/gfx_types.h"
#include "quest/record_bytes.h"
#include "shell/pointer_list.h"

constexpr int FLOOR_HEADER_SIZE = 294;
constexpr int BOSS_RECORD_SIZE = 154;
constexpr int MAP_CELL_SIZE = 3;
constexpr int ROOM_RECORD_SIZE = 32;
constexpr int DOOR_RECORD_SIZE = 24;
constexpr int TEXTURE_ANIM_RECORD_SIZE = 24;
constexpr int GHOST_RECORD_SIZE = 48;
constexpr int FLAME_RECORD_SIZE = 44;
constexpr int PICKUP_RECORD_SIZE = 12;
constexpr int STINGER_RECORD_SIZE = 54;

constexpr int FLOOR_COUNT = 5;
constexpr int MAX_CARD_DOORS = 10;
constexpr int MAX_ROOM_DOORS = 10;
constexpr int MAX_ROOMS = 128;    // room numbers are occupancy bytes 0..127
constexpr int MAX_DOORS = 127;    // door d is occupancy byte 128 + d, below 255
constexpr int MAX_PICKUPS = 256;  // the pick-up list's capacity
constexpr int MAX_MAP_CELLS = 32767;
constexpr int MIN_MAP_SIDE = 3;  // a border of walls around at least one cell
// How far anything of a floor may lie from the map's corner, in each part of its place: as far
// as the widest map reaches (32767 cells, 3 wide). Within it the difference of any two places of
// a floor is a fixed-point number.
constexpr int64_t FLOOR_REACH = int64_t{MAX_MAP_CELLS / MIN_MAP_SIDE} * GFX_ONE;
constexpr int BOSS_FRAME_RANGES = 6;
constexpr int BOSS_TYPE_COUNT = 5;
// The longest of the boss's waits (its time down, its attack and step intervals), in frames of
// the quest's count: ten minutes of play.
constexpr int32_t BOSS_WAIT_MAX = 30000;
// The most falls a boss may need before it leaves the elevator key.
constexpr int32_t BOSS_DEATHS_NEEDED_MAX = 1000;
// The water rises (way 1) or drains (way -1) a level a tick from 0, its floor; above this level
// the robot drowns, so that a rising water never goes past it in a game that goes on, and a
// draining one stops at 0. The floor's water level lies from 0 to here.
constexpr int16_t WATER_DROWNS_ABOVE = 1300;
// The ceiling comes down (way 1) or goes back up (way -1) a step a tick from 0, where it was
// built; at this many steps it crushes the robot, so that a lowering ceiling never goes past it
// in a game that goes on, and a rising one stops at 0. The floor's ceiling steps lie from 0 to
// here.
constexpr int16_t CEILING_CRUSHES_AT = 750;

constexpr uint8_t DOOR_CELL_BASE = 128;
constexpr uint8_t CELL_WALL = 255;  // a wall, or a cell held by the robot, the boss or a stinger
constexpr uint8_t NO_PICKUP = 255;

constexpr uint8_t TRIGGER_WATER = 30;
constexpr uint8_t TRIGGER_DARKNESS = 31;
constexpr uint8_t TRIGGER_CEILING = 32;
constexpr uint8_t TRIGGER_NEXT_FLOOR = 50;

enum DoorState : int16_t { DOOR_CLOSED = 3, DOOR_OPEN = 4, DOOR_OPENING = 5, DOOR_CLOSING = 6 };

struct BossFrameRange {
    int16_t first = 0;
    int16_t last = 0;
};

struct BossRecord {
    int16_t cellX = 0;
    int16_t cellZ = 0;
    int16_t savedCellByte = 0;
    int16_t bossType = 0;
    int16_t phase = 0;
    int16_t animState = 0;
    int16_t awake = 0;
    int16_t partsPerAttack = 0;
    int16_t hitPoints = 0;
    int16_t damageTaken = 0;
    int32_t respawnTicks = 0;
    int32_t downSince = 0;
    int32_t attackInterval = 0;
    int32_t lastActionAt = 0;
    int32_t lastWalkSoundAt = 0;
    int32_t walkSoundInterval = 0;
    int32_t deaths = 0;
    int32_t deathsNeeded = 0;
    BossFrameRange frameRanges[BOSS_FRAME_RANGES];
    char spriteTextureFile[14] = {};
    GfxTexture spriteTexture;
    char flashTextureFile[14] = {};
    GfxTexture flashTexture;
    int16_t flashFrames = 0;
    GfxVector position{};
    int16_t room = 0;
    GfxModel sprite;
    GfxPolygon polygon;
    GfxVector toPlayer{};
    GfxMaterial material;
};

struct MapCell {
    uint8_t occupancy = CELL_WALL;
    uint8_t trigger = 0;
    uint8_t pickupCode = NO_PICKUP;
};

struct RoomRecord {
    int16_t inScene = 0;
    int16_t visited = 0;
    int16_t modelTag = 0;
    int16_t doorCount = 0;
    int16_t doors[MAX_ROOM_DOORS] = {};
    GfxModel model;
};

struct DoorRecord {
    int16_t panelTag = 0;
    int16_t frameTag = 0;
    int16_t roomA = 0;
    int16_t roomB = 0;
    int16_t cellX = 0;
    int16_t cellZ = 0;
    int16_t state = DOOR_CLOSED;
    int16_t ticks = 0;
    GfxModel panelModel;
    GfxModel frameModel;
};

struct TextureAnimRecord {
    int16_t kind = 0;
    char textureName[14] = {};
    int16_t framesPlayed = 0;
    int16_t running = 0;
    GfxTexture texture;
};

struct GhostRecord {
    int16_t kind = 0;
    int16_t state = 0;
    int16_t damageTaken = 0;
    int16_t frame = 0;
    int16_t bobDirection = 1;
    GfxVector position{};
    int16_t vanishedTicks = 0;
    GfxModel sprite;
    GfxPolygon polygon;
    GfxMaterial material;
};

struct FlameRecord {
    int16_t kind = 0;
    int16_t speed = 0;
    GfxVector position{};
    int16_t room = 0;
    int16_t touching = 0;
    GfxModel sprite;
};

// Pick-up and stinger records live one per heap block (malloc) in the floor's pointer lists,
// which free them with free(); both are plain aggregates.
struct PickupRecord {
    int16_t code = 0;
    int16_t room = 0;
    int16_t cellX = 0;
    int16_t cellZ = 0;
    GfxModel model;
};

struct StingerRecord {
    int16_t flapCount = 0;
    int16_t bobDirection = 1;
    int16_t cellX = 0;
    int16_t cellZ = 0;
    int16_t savedCellByte = 0;
    int16_t kind = 0;
    int16_t state = 0;
    int16_t room = 0;
    int16_t carriedPart = -1;
    int16_t timer = 0;
    int16_t damageTaken = 0;
    GfxVector position{};
    double heading = 0;
    GfxModel model;
    GfxModel carriedPartModel;
};

// The floor in memory. The fields up to `musicFile` and the hazard fields are the header's
// file image; the map and arrays are held here (their file slots are written as zero), the
// counts stay the header's own fields, and the lists hold heap records.
struct FloorHeader {
    int16_t floorNumber = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t elevatorDoor = -1;
    int16_t cardDoors[MAX_CARD_DOORS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int16_t roomCount = 0;
    int16_t doorCount = 0;
    int16_t textureAnimCount = 0;
    int16_t stingerCount = 0;
    int16_t ghostCount = 0;
    int16_t flameCount = 0;
    int16_t pickupCount = 0;
    int16_t currentRoom = 0;
    int16_t startCellX = 0;
    int16_t startCellZ = 0;
    char floorModelFile[14] = {};
    char musicFile[14] = {};
    std::vector<MapCell> map;  // cell (x, z) is map[z * width + x]
    std::vector<RoomRecord> rooms;
    std::vector<DoorRecord> doors;
    std::vector<TextureAnimRecord> textureAnims;
    BossRecord boss;
    std::vector<GhostRecord> ghosts;
    std::vector<FlameRecord> flames;
    PointerList stingers;  // StingerRecord*, capacity stingerCount
    int16_t waterDirection = 0;
    int16_t waterLevel = 0;
    GfxModel waterModel;
    int16_t lightsOff = 0;
    int16_t lightsOffTicks = 0;
    // The quest's frame count when the floor was saved, so that the boss's moments (values of
    // that count) go on from it after a load; 0 in stage data and in saves written before it was
    // kept, whose moments belong to no count of this run.
    uint32_t savedFrameCount = 0;
    int16_t ceilingDirection = 0;
    int16_t ceilingSteps = 0;
    PointerList pickups;  // PickupRecord*, capacity MAX_PICKUPS
};

void EncodeBossRecord(const BossRecord& b, std::span<uint8_t, BOSS_RECORD_SIZE> out);
void DecodeBossRecord(std::span<const uint8_t, BOSS_RECORD_SIZE> in, BossRecord& b);
void EncodeMapCell(const MapCell& c, std::span<uint8_t, MAP_CELL_SIZE> out);
void DecodeMapCell(std::span<const uint8_t, MAP_CELL_SIZE> in, MapCell& c);
void EncodeRoomRecord(const RoomRecord& r, std::span<uint8_t, ROOM_RECORD_SIZE> out);
void DecodeRoomRecord(std::span<const uint8_t, ROOM_RECORD_SIZE> in, RoomRecord& r);
void EncodeDoorRecord(const DoorRecord& d, std::span<uint8_t, DOOR_RECORD_SIZE> out);
void DecodeDoorRecord(std::span<const uint8_t, DOOR_RECORD_SIZE> in, DoorRecord& d);
void EncodeTextureAnimRecord(const TextureAnimRecord& a, std::span<uint8_t, TEXTURE_ANIM_RECORD_SIZE> out);
void DecodeTextureAnimRecord(std::span<const uint8_t, TEXTURE_ANIM_RECORD_SIZE> in, TextureAnimRecord& a);
void EncodeGhostRecord(const GhostRecord& g, std::span<uint8_t, GHOST_RECORD_SIZE> out);
void DecodeGhostRecord(std::span<const uint8_t, GHOST_RECORD_SIZE> in, GhostRecord& g);
void EncodeFlameRecord(const FlameRecord& f, std::span<uint8_t, FLAME_RECORD_SIZE> out);
void DecodeFlameRecord(std::span<const uint8_t, FLAME_RECORD_SIZE> in, FlameRecord& f);
void EncodePickupRecord(const PickupRecord& p, std::span<uint8_t, PICKUP_RECORD_SIZE> out);
void DecodePickupRecord(std::span<const uint8_t, PICKUP_RECORD_SIZE> in, PickupRecord& p);
void EncodeStingerRecord(const StingerRecord& s, std::span<uint8_t, STINGER_RECORD_SIZE> out);
void DecodeStingerRecord(std::span<const uint8_t, STINGER_RECORD_SIZE> in, StingerRecord& s);
// The numeric fields of each floor record's image, as its reader takes them.
std::vector<RecordField> DescribeFloorHeader();
std::vector<RecordField> DescribeMapCell();
std::vector<RecordField> DescribeRoomRecord();
std::vector<RecordField> DescribeDoorRecord();
std::vector<RecordField> DescribeTextureAnimRecord();
std::vector<RecordField> DescribeGhostRecord();
std::vector<RecordField> DescribeFlameRecord();
std::vector<RecordField> DescribePickupRecord();
std::vector<RecordField> DescribeStingerRecord();

// The header's image: the map, array and list-items slots are written as zero, the lists'
// capacity and count as they stand. Decoding fills the header's own fields only and leaves the
// map, arrays and lists of `h` untouched.
void EncodeFloorHeader(const FloorHeader& h, std::span<uint8_t, FLOOR_HEADER_SIZE> out);
void DecodeFloorHeader(std::span<const uint8_t, FLOOR_HEADER_SIZE> in, FloorHeader& h);
