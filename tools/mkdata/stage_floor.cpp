// One floor of the stage sources: a map drawn as text and the records placed on it; the format
// is described in stages/README.md. Room r is the floor model's child tagged 100 + r; door d's
// panel and frame are tagged 300 + d and 500 + d.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "shell/game_random.h"
#include "source_text.h"
#include "stage_source.h"

namespace mkdata {

namespace {

constexpr int FINAL_FLOOR = 5;
constexpr int FINAL_DOOR = 96;
constexpr uint8_t NO_TRIGGER = 255;  // any code other than the four acts as none
// A map smaller than the floor's 80 x 80 cells is set with its middle on column 40, row 40,
// walls all round it (the middle of the floor, as for a map that fills it).
constexpr int OVERVIEW_CENTRE = 40;

struct DoorMark {
    int x = 0;
    int z = 0;
};

// Working state for one floor. It holds references to the header and the look being filled, the
// door labels found in the map and the numbers given to them by door lines. RoomAt yields a room
// index only for cells whose occupancy is below roomCount, and -1 off the map or for walls, doors
// and cells claimed by a stinger or the boss.
struct FloorBuild {
    FloorHeader& floor;
    FloorLook& look;
    int n;
    int partCount;
    std::map<char, DoorMark> marks;  // door labels drawn in the map
    std::map<char, int> numbers;     // door labels given numbers by door lines
    bool bossSeen = false;
    int ox = 0, oz = 0;  // where the drawn map's cell (0, 0) lies in the floor's map

    // Row-major and unchecked, so x and z must already be inside the map.
    MapCell& Cell(int x, int z) { return floor.map[static_cast<size_t>(z) * floor.width + x]; }
    bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < floor.width && z < floor.height; }
    int RoomAt(int x, int z) {
        if (!Inside(x, z)) return -1;
        const uint8_t occupancy = Cell(x, z).occupancy;
        return occupancy < floor.roomCount ? occupancy : -1;
    }
};

// Map rows run along negative z in the world: cell (3, 5) centres at x = 3.5 * GFX_ONE, z = -5.5 *
// GFX_ONE.
GfxVector CellCentre(int x, int z, double height) {
    return GfxVector{x * GFX_ONE + GFX_ONE / 2, GfxRealToFixed(height), -(z * GFX_ONE + GFX_ONE / 2)};
}

// at=x,z naming a free cell of a room; the room in *room.
bool GetRoomCell(const SourceLine& line, FloorBuild& b, int& x, int& z, int& room) {
    std::vector<int> at;
    if (!line.GetInts("at", at, 2)) return false;
    if (at.empty()) return line.Fail(line.keyword + ": at= is missing");
    x = at[0] + b.ox;
    z = at[1] + b.oz;
    room = b.RoomAt(x, z);
    if (room < 0)
        return line.Fail(line.keyword + " at " + std::to_string(at[0]) + "," + std::to_string(at[1]) +
                         " is not on a free room cell");
    return true;
}

// The padding is equal on both sides. A map 20 wide with 10 rows gets ox = 30 and oz = 35, making
// 80 x 80 = 6400 cells; a map 90 wide gets ox = 0. A drawn label's cell keeps the plain cell until
// ReadDoors.
bool ReadMap(const SourceLine& line, FloorBuild& b) {
    FloorHeader& f = b.floor;
    const std::vector<std::string>& rows = line.block;
    if (rows.empty()) return line.Fail("the map has no rows");
    const size_t width = rows[0].size();
    for (const std::string& row : rows) {
        if (row.size() != width) return line.Fail("map rows differ in length");
    }
    b.ox = std::max(0, OVERVIEW_CENTRE - static_cast<int>(width) / 2);
    b.oz = std::max(0, OVERVIEW_CENTRE - static_cast<int>(rows.size()) / 2);
    const size_t paddedWidth = width + 2 * static_cast<size_t>(b.ox);
    const size_t paddedHeight = rows.size() + 2 * static_cast<size_t>(b.oz);
    if (paddedWidth * paddedHeight > MAX_MAP_CELLS) return line.Fail("the map has more than 32767 cells");
    f.width = static_cast<int16_t>(paddedWidth);
    f.height = static_cast<int16_t>(paddedHeight);
    MapCell plain;
    plain.trigger = NO_TRIGGER;
    f.map.assign(paddedWidth * paddedHeight, plain);
    int rooms = 0;
    for (int z = b.oz; z < b.oz + static_cast<int>(rows.size()); ++z) {
        for (int x = b.ox; x < b.ox + static_cast<int>(width); ++x) {
            const char c = rows[static_cast<size_t>(z - b.oz)][static_cast<size_t>(x - b.ox)];
            MapCell& cell = b.Cell(x, z);
            if (c == '#') {
                cell.occupancy = CELL_WALL;
            } else if (c >= 'a' && c <= 'z') {
                // Room letters count from a = 0. roomCount is the highest letter plus one, so a
                // skipped letter is caught later by BuildRooms.
                cell.occupancy = static_cast<uint8_t>(c - 'a');
                rooms = std::max(rooms, c - 'a' + 1);
            } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
                if (b.marks.count(c)) return line.Fail(std::string("door label ") + c + " is drawn twice");
                b.marks[c] = DoorMark{x, z};
            } else {
                return line.Fail(std::string("unknown map character '") + c + "'");
            }
        }
    }
    f.roomCount = static_cast<int16_t>(rooms);
    return true;
}

// A door line reads "door LABEL NUMBER [card] [elevator]". doorCount is the highest number plus
// one, so doors 0 and 3 make four records. Numbers without a line still get tags and the closed
// state but no cell.
bool ReadDoors(const std::vector<SourceLine>& lines, FloorBuild& b) {
    FloorHeader& f = b.floor;
    std::map<int, char> byNumber;
    int cards = 0;
    for (const SourceLine& line : lines) {
        if (line.keyword != "door") continue;
        std::string label;
        int number = 0;
        if (!line.Text(0, label) || !line.Int(1, number) ||
            !CheckRange(line, "door", number, 0, MAX_DOORS - 1))
            return false;
        if (label.size() != 1 || !b.marks.count(label[0]))
            return line.Fail("door label " + label + " is not in the map");
        if (b.numbers.count(label[0]) || byNumber.count(number)) return line.Fail("door given twice");
        b.numbers[label[0]] = number;
        byNumber[number] = label[0];
        // Flags are the positionals after the label and the number, each applied once per line.
        for (size_t i = 2; i < line.positional.size(); ++i) {
            const std::string& flag = line.positional[i];
            if (flag == "card") {
                if (cards == MAX_CARD_DOORS) return line.Fail("more than 10 card doors");
                f.cardDoors[cards++] = static_cast<int16_t>(number);
            } else if (flag == "elevator") {
                if (f.elevatorDoor != -1) return line.Fail("a second elevator door");
                f.elevatorDoor = static_cast<int16_t>(number);
            } else {
                return line.Fail("unknown door flag " + flag);
            }
        }
    }
    for (const auto& [label, mark] : b.marks) {
        if (!b.numbers.count(label)) {
            std::fprintf(stderr, "mkdata: floor %d: door label %c has no door line\n", b.n, label);
            return false;
        }
    }
    f.doorCount = static_cast<int16_t>(byNumber.empty() ? 0 : byNumber.rbegin()->first + 1);
    f.doors.assign(static_cast<size_t>(f.doorCount), DoorRecord{});
    for (int d = 0; d < f.doorCount; ++d) {
        DoorRecord& door = f.doors[d];
        door.panelTag = static_cast<int16_t>(DOOR_PANEL_TAG_BASE + d);
        door.frameTag = static_cast<int16_t>(DOOR_FRAME_TAG_BASE + d);
        door.state = DOOR_CLOSED;
    }
    // Drawn doors take their cells and the rooms on either side.
    for (const auto& [label, number] : b.numbers) {
        const DoorMark m = b.marks[label];
        DoorRecord& door = f.doors[number];
        door.cellX = static_cast<int16_t>(m.x);
        door.cellZ = static_cast<int16_t>(m.z);
        // The door cell's occupancy becomes DOOR_CELL_BASE + number, so RoomAt no longer counts it
        // as a room.
        b.Cell(m.x, m.z).occupancy = static_cast<uint8_t>(DOOR_CELL_BASE + number);
        // Rooms to the left and right are tried first. If either is missing, the rooms above and
        // below are tried. Both sides may be the same room.
        int a = b.RoomAt(m.x - 1, m.z), c = b.RoomAt(m.x + 1, m.z);
        if (a < 0 || c < 0) {
            a = b.RoomAt(m.x, m.z - 1);
            c = b.RoomAt(m.x, m.z + 1);
        }
        if (a < 0 || c < 0) {
            std::fprintf(stderr, "mkdata: floor %d: door %c has no room on both sides\n", b.n, label);
            return false;
        }
        door.roomA = static_cast<int16_t>(a);
        door.roomB = static_cast<int16_t>(c);
    }
    return true;
}

// Every room from a up to the highest letter must appear in the map. Each door is then added to
// the door list of the rooms on its sides, only once when both sides are the same room.
bool BuildRooms(FloorBuild& b) {
    FloorHeader& f = b.floor;
    f.rooms.assign(static_cast<size_t>(f.roomCount), RoomRecord{});
    std::vector<bool> drawn(static_cast<size_t>(f.roomCount), false);
    for (const MapCell& cell : f.map) {
        if (cell.occupancy < f.roomCount) drawn[cell.occupancy] = true;
    }
    for (int r = 0; r < f.roomCount; ++r) {
        if (!drawn[r]) {
            std::fprintf(stderr, "mkdata: floor %d: room %c is not drawn\n", b.n, 'a' + r);
            return false;
        }
        f.rooms[r].modelTag = static_cast<int16_t>(ROOM_TAG_BASE + r);
    }
    for (const auto& [label, number] : b.numbers) {
        const DoorRecord& door = f.doors[number];
        for (int room : {door.roomA, door.roomB}) {
            RoomRecord& r = f.rooms[room];
            if (r.doorCount == MAX_ROOM_DOORS) {
                std::fprintf(stderr, "mkdata: floor %d: room %c has more than 10 doors\n", b.n, 'a' + room);
                return false;
            }
            r.doors[r.doorCount++] = static_cast<int16_t>(number);
            if (door.roomA == door.roomB) break;
        }
    }
    return true;
}

// Runs after the doors are placed, so the start must be on a room cell and not on a door. The
// theme defaults to the floor number and must lie in 1..THEME_COUNT. `start` is given in drawn-map
// coordinates.
bool ReadFloorLine(const SourceLine& line, FloorBuild& b) {
    FloorHeader& f = b.floor;
    std::string model, music;
    std::vector<int> start;
    if (!line.NeedText("model", model) || !line.NeedText("music", music) || !line.GetInts("start", start, 2))
        return false;
    if (start.empty()) return line.Fail("start= is missing");
    b.look.theme = b.n;
    if (!line.GetInt("theme", b.look.theme) || !CheckRange(line, "theme", b.look.theme, 1, THEME_COUNT))
        return false;
    if (!CopyName(line, model, f.floorModelFile, sizeof f.floorModelFile) ||
        !CopyName(line, music, f.musicFile, sizeof f.musicFile))
        return false;
    const int room = b.RoomAt(start[0] + b.ox, start[1] + b.oz);
    if (room < 0) return line.Fail("the start cell is not a room cell");
    f.startCellX = static_cast<int16_t>(start[0] + b.ox);
    f.startCellZ = static_cast<int16_t>(start[1] + b.oz);
    f.currentRoom = static_cast<int16_t>(room);
    return true;
}

bool IsStartCell(const FloorBuild& b, int x, int z) {
    return x == b.floor.startCellX && z == b.floor.startCellZ;
}

// Tests the occupancy snapshot taken before the readers ran. A wall set by a stinger or the boss
// therefore does not count as a wall for a picture.
bool HasWallBeside(const FloorBuild& b, int x, int z) {
    for (const auto& [dx, dz] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
        const size_t i = static_cast<size_t>(z + dz) * b.floor.width + static_cast<size_t>(x + dx);
        if (b.look.occupancy[i] == CELL_WALL) return true;
    }
    return false;
}

// The animated texture hangs as a picture on a wall beside its cell.
bool ReadAnim(const SourceLine& line, FloorBuild& b) {
    // The kind must be 1 or 2. The texture name goes both into the floor's record and into the
    // look as a wall picture at the cell.
    int kind = 0, x = 0, z = 0, room = 0;
    std::string name;
    if (!line.Int(0, kind) || !CheckRange(line, "animation kind", kind, 1, 2) || !line.Text(1, name) ||
        !GetRoomCell(line, b, x, z, room))
        return false;
    if (!HasWallBeside(b, x, z)) return line.Fail(line.keyword + ": no wall beside the cell for its picture");
    TextureAnimRecord a;
    a.kind = static_cast<int16_t>(kind);
    if (!CopyName(line, name, a.textureName, sizeof a.textureName)) return false;
    b.floor.textureAnims.push_back(a);
    b.look.pictures.push_back(WallPicture{name, x, z});
    return true;
}

// Height defaults to 1.0. Ghosts claim no cell, so they may share one with other records or sit on
// the start cell.
bool ReadGhost(const SourceLine& line, FloorBuild& b) {
    int kind = 0, x = 0, z = 0, room = 0;
    std::vector<double> height{1.0};
    if (!line.Int(0, kind) || !CheckRange(line, "ghost kind", kind, 0, GHOST_KIND_COUNT - 1) ||
        !GetRoomCell(line, b, x, z, room) || !line.GetReals("height", height, 1))
        return false;
    GhostRecord g;
    g.kind = static_cast<int16_t>(kind);
    g.bobDirection = 1;
    g.position = CellCentre(x, z, height[0]);
    b.floor.ghosts.push_back(g);
    return true;
}

// `speed=` is required; height defaults to 0.5. The start cell is checked because ReadFloorLine
// has already set it.
bool ReadFlame(const SourceLine& line, FloorBuild& b) {
    int kind = 0, x = 0, z = 0, room = 0;
    int16_t speed = 0;
    std::vector<double> height{0.5};
    if (!line.Int(0, kind) || !CheckRange(line, "flame kind", kind, 0, FLAME_KIND_COUNT - 1) ||
        !line.NeedI16("speed", speed) || !GetRoomCell(line, b, x, z, room) ||
        !line.GetReals("height", height, 1))
        return false;
    if (IsStartCell(b, x, z)) return line.Fail("a flame on the start cell");
    FlameRecord f;
    f.kind = static_cast<int16_t>(kind);
    f.speed = speed;
    f.position = CellCentre(x, z, height[0]);
    f.room = static_cast<int16_t>(room);
    b.floor.flames.push_back(f);
    return true;
}

// The timer defaults to 20. savedCellByte keeps the room index, the occupancy the cell had before
// the stinger marks it as a wall.
bool ReadStinger(const SourceLine& line, FloorBuild& b) {
    int kind = 0, x = 0, z = 0, room = 0;
    int16_t timer = 20;
    if (!line.Int(0, kind) || !CheckRange(line, "stinger kind", kind, 0, STINGER_KIND_COUNT - 1) ||
        !GetRoomCell(line, b, x, z, room) || !line.GetI16("timer", timer))
        return false;
    if (IsStartCell(b, x, z)) return line.Fail("a stinger on the start cell");
    auto* s = static_cast<StingerRecord*>(std::calloc(1, sizeof(StingerRecord)));
    *s = StingerRecord{};
    s->kind = static_cast<int16_t>(kind);
    s->cellX = static_cast<int16_t>(x);
    s->cellZ = static_cast<int16_t>(z);
    s->savedCellByte = static_cast<int16_t>(room);
    s->room = static_cast<int16_t>(room);
    s->timer = timer;
    s->position = CellCentre(x, z, 1.0);
    // Each stinger sets off in a direction of its own.
    s->heading = GameRand() * (2.0 * std::numbers::pi / GAME_RAND_MAX) - std::numbers::pi;
    b.Cell(x, z).occupancy = CELL_WALL;  // the stinger holds its cell
    if (PushPointer(&b.floor.stingers, s) < 0) {
        std::free(s);
        return line.Fail("too many stingers");
    }
    return true;
}

// Accepted codes are 0..10, 12..71 and 74, except the elevator key. Codes 21..71 are robot parts:
// part code - 21 must be below partCount, so with 30 parts only codes 21..50 pass.
bool ReadPickup(const SourceLine& line, FloorBuild& b) {
    int code = 0, x = 0, z = 0, room = 0;
    if (!line.Int(0, code) || !GetRoomCell(line, b, x, z, room)) return false;
    const bool part = code >= 21 && code <= 71;
    if (code < 0 || code == 11 || code == 72 || code == 73 || code > 74)
        return line.Fail("pick-up code " + std::to_string(code) + " is never taken");
    // A second key would leave the floor with a spare, which opens the next floor's lift too.
    if (code == ELEVATOR_KEY_CODE)
        return line.Fail("the elevator key is the boss's prize: no floor lays one");
    if (part && code - 21 >= b.partCount)
        return line.Fail("part pick-up " + std::to_string(code) + " names a part that a robot lacks");
    MapCell& cell = b.Cell(x, z);
    if (cell.pickupCode != NO_PICKUP) return line.Fail("two pick-ups in one cell");
    auto* p = static_cast<PickupRecord*>(std::calloc(1, sizeof(PickupRecord)));
    *p = PickupRecord{static_cast<int16_t>(code), static_cast<int16_t>(room), static_cast<int16_t>(x),
                      static_cast<int16_t>(z), GfxModel{}};
    if (PushPointer(&b.floor.pickups, p) < 0) {
        std::free(p);
        return line.Fail("more than 256 pick-ups");
    }
    cell.pickupCode = static_cast<uint8_t>(code);
    return true;
}

// A next-floor trigger also adds a lift pad to the look.
bool ReadTrigger(const SourceLine& line, FloorBuild& b) {
    int trigger = 0, x = 0, z = 0, room = 0;
    if (!line.Int(0, trigger) || !GetRoomCell(line, b, x, z, room)) return false;
    if (trigger != TRIGGER_WATER && trigger != TRIGGER_DARKNESS && trigger != TRIGGER_CEILING &&
        trigger != TRIGGER_NEXT_FLOOR)
        return line.Fail("unknown trigger " + std::to_string(trigger));
    if (trigger == TRIGGER_NEXT_FLOOR && b.n == FINAL_FLOOR)
        return line.Fail("the last floor has no next floor");
    b.Cell(x, z).trigger = static_cast<uint8_t>(trigger);
    if (trigger == TRIGGER_NEXT_FLOOR) b.look.liftPads.emplace_back(x, z);
    return true;
}

// Every number is required except the height, which GetReals reads as optional and which is then
// required by hand. The six frame ranges are read as pairs without bounds checks. The boss's cell
// becomes a wall, like a stinger's.
bool ReadBoss(const SourceLine& line, FloorBuild& b) {
    if (b.bossSeen) return line.Fail("a second boss");
    b.bossSeen = true;
    BossRecord& boss = b.floor.boss;
    int type = 0, x = 0, z = 0, room = 0, hitPoints = 0, parts = 0, respawn = 0, interval = 0, walk = 0,
        deaths = 0, flashFrames = 0;
    std::string sprite, flash;
    std::vector<double> height;
    if (!line.NeedInt("type", type) || !CheckRange(line, "boss type", type, 0, BOSS_TYPE_COUNT - 1) ||
        !GetRoomCell(line, b, x, z, room) || !line.NeedText("sprite", sprite) ||
        !line.NeedText("flash", flash) || !line.GetReals("height", height, 1) ||
        !line.NeedInt("hit-points", hitPoints) || !CheckRange(line, "hit-points", hitPoints, 1, INT16_MAX) ||
        !line.NeedInt("parts-per-attack", parts) ||
        !CheckRange(line, "parts-per-attack", parts, 0, MAX_ROBOT_PARTS) ||
        !line.NeedInt("respawn", respawn) || !line.NeedInt("attack-interval", interval) ||
        !line.NeedInt("walk-sound", walk) || !line.NeedInt("deaths-needed", deaths) ||
        !line.NeedInt("flash-frames", flashFrames) ||
        !CheckRange(line, "flash-frames", flashFrames, 1, 100) ||
        !CheckRange(line, "deaths-needed", deaths, 1, BOSS_DEATHS_NEEDED_MAX) ||
        !CheckRange(line, "respawn", respawn, 0, BOSS_WAIT_MAX) ||
        !CheckRange(line, "attack-interval", interval, 0, BOSS_WAIT_MAX) ||
        !CheckRange(line, "walk-sound", walk, 0, BOSS_WAIT_MAX))
        return false;
    if (height.empty()) return line.Fail("height= is missing");
    if (IsStartCell(b, x, z)) return line.Fail("the boss on the start cell");
    const char* ranges[BOSS_FRAME_RANGES] = {"idle", "attack", "hit0", "hit1", "hit2", "hit3"};
    for (int i = 0; i < BOSS_FRAME_RANGES; ++i) {
        std::vector<int> range;
        if (!line.GetInts(ranges[i], range, 2)) return false;
        if (range.empty()) return line.Fail(std::string(ranges[i]) + "= is missing");
        boss.frameRanges[i] = BossFrameRange{static_cast<int16_t>(range[0]), static_cast<int16_t>(range[1])};
    }
    if (!CopyName(line, sprite, boss.spriteTextureFile, sizeof boss.spriteTextureFile) ||
        !CopyName(line, flash, boss.flashTextureFile, sizeof boss.flashTextureFile))
        return false;
    boss.bossType = static_cast<int16_t>(type);
    boss.cellX = static_cast<int16_t>(x);
    boss.cellZ = static_cast<int16_t>(z);
    boss.savedCellByte = static_cast<int16_t>(room);
    boss.room = static_cast<int16_t>(room);
    boss.hitPoints = static_cast<int16_t>(hitPoints);
    boss.partsPerAttack = static_cast<int16_t>(parts);
    boss.respawnTicks = respawn;
    boss.attackInterval = interval;
    boss.walkSoundInterval = walk;
    boss.deathsNeeded = deaths;
    boss.flashFrames = static_cast<int16_t>(flashFrames);
    boss.position = CellCentre(x, z, height[0]);
    b.Cell(x, z).occupancy = CELL_WALL;  // the boss holds its cell
    return true;
}

}  // namespace

// Rooms are parted by walls or doors: two rooms side by side would show a wall that the robot
// walks through.
bool CheckRoomsParted(FloorBuild& b) {
    for (int z = 0; z + 1 < b.floor.height; ++z) {
        for (int x = 0; x + 1 < b.floor.width; ++x) {
            const int here = b.RoomAt(x, z);
            for (int other : {b.RoomAt(x + 1, z), b.RoomAt(x, z + 1)}) {
                if (here >= 0 && other >= 0 && here != other) {
                    std::fprintf(stderr, "mkdata: floor %d: rooms %c and %c touch at %d,%d without a wall\n",
                                 b.n, 'a' + here, 'a' + other, x, z);
                    return false;
                }
            }
        }
    }
    return true;
}

// The order matters. The map sets the offsets and the rooms. Doors need the map's labels, and the
// rooms' door lists need the doors. The floor line's start check needs both. The occupancy
// snapshot is taken before any reader claims cells, and the other lines are then read in file
// order.
bool ReadFloorSource(const std::filesystem::path& path, int n, int partCount, FloorHeader& floor,
                     FloorLook& look) {
    std::vector<SourceLine> lines;
    if (!ReadSourceFile(path, {"map"}, lines)) return false;
    // Releases the records of any earlier read before the header is reset.
    FreeFloorRecords(floor);
    floor = FloorHeader{};
    floor.floorNumber = static_cast<int16_t>(n);
    CreatePointerList(&floor.pickups, MAX_PICKUPS);
    look = FloorLook{};
    FloorBuild b{floor, look, n, partCount, {}, {}, false, 0, 0};

    const SourceLine* floorLine = nullptr;
    const SourceLine* mapLine = nullptr;
    int floorLines = 0, mapLines = 0;
    for (const SourceLine& line : lines) {
        if (line.keyword == "floor") floorLine = &line, ++floorLines;
        if (line.keyword == "map") mapLine = &line, ++mapLines;
    }
    const std::string file = path.filename().string();
    if (floorLines != 1 || mapLines != 1) {
        std::fprintf(stderr, "mkdata: %s: needs one floor line and one map\n", file.c_str());
        return false;
    }
    if (!ReadMap(*mapLine, b) || !ReadDoors(lines, b) || !BuildRooms(b) || !CheckRoomsParted(b) ||
        !ReadFloorLine(*floorLine, b))
        return false;
    look.occupancy.reserve(floor.map.size());
    for (const MapCell& cell : floor.map)
        look.occupancy.push_back(cell.occupancy);

    int stingers = 0;
    for (const SourceLine& line : lines)
        stingers += line.keyword == "stinger";
    // The list is sized to the number of stinger lines, so each one read has a slot.
    CreatePointerList(&floor.stingers, static_cast<int16_t>(stingers));

    using Reader = bool (*)(const SourceLine&, FloorBuild&);
    const std::map<std::string, Reader> readers = {
        {"anim", ReadAnim},     {"ghost", ReadGhost},     {"flame", ReadFlame}, {"stinger", ReadStinger},
        {"pickup", ReadPickup}, {"trigger", ReadTrigger}, {"boss", ReadBoss},
    };
    for (const SourceLine& line : lines) {
        // These lines were read earlier. Only their unused keys are checked here, and a door line
        // reads no named keys, so any key= on a door line fails.
        if (line.keyword == "floor" || line.keyword == "map" || line.keyword == "door") {
            if (!line.CheckAllUsed()) return false;
            continue;
        }
        auto reader = readers.find(line.keyword);
        if (reader == readers.end()) return line.Fail("unknown keyword " + line.keyword);
        if (!reader->second(line, b) || !line.CheckAllUsed()) return false;
    }
    if (!b.bossSeen) {
        std::fprintf(stderr, "mkdata: %s: the floor has no boss\n", file.c_str());
        return false;
    }
    bool finalDoorDrawn = false;
    for (const auto& [label, number] : b.numbers)
        finalDoorDrawn = finalDoorDrawn || number == FINAL_DOOR;
    if (n == FINAL_FLOOR && !finalDoorDrawn) {
        std::fprintf(stderr, "mkdata: %s: the last floor needs door %d, the final door\n", file.c_str(),
                     FINAL_DOOR);
        return false;
    }

    // The counts are filled in from the lists only after every reader has run.
    floor.textureAnimCount = static_cast<int16_t>(floor.textureAnims.size());
    floor.ghostCount = static_cast<int16_t>(floor.ghosts.size());
    floor.flameCount = static_cast<int16_t>(floor.flames.size());
    floor.pickupCount = floor.pickups.count;
    floor.stingerCount = floor.stingers.count;
    // The game's own check, as the floor reader will apply it.
    if (const char* why = CheckFloor(floor)) {
        std::fprintf(stderr, "mkdata: %s: %s\n", file.c_str(), why);
        return false;
    }
    return true;
}

}  // namespace mkdata
