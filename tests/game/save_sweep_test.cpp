// Every number a save holds, set alone to the edges of its type, and each number with a range
// of its own also to the ends of that range and one step past each, in saves that the game made
// itself where play works on those numbers: the robot in a flame, touched by a ghost, a stinger
// beside it and the boss two cells ahead with a weapon ready; the robot at a door between two
// pick-ups, one of them energy; and the workshop. Each such save is either refused by the load
// check or loads and plays a stretch (a shot before the first tick, a door opened, a walk onto
// a pick-up, turns, a shot with each weapon, an item used) with nothing going wrong: the
// sanitizer build stops the program at the first overflow or bad access. A value past a range
// must be refused and the ends of a range must load. Then the game saves again as the Save
// window does, and the load check must take that save: a value the check accepts never leads
// play to a save it refuses. The fields come from the records' own layouts, so a field added
// later is swept without a change here. The numbers that play moves together (a level, a count
// or a place with its way, rate or step) are also set together: each end of the counter's range
// and one step past it with each value of its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/overview.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_records.h"
#include "quest/quest_view.h"
#include "quest/record_chunks.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "quest/weapons.h"
#include "quest_program.h"
#include "screens/save_slots.h"
#include "shell/application.h"
#include "shell/chunk_file.h"
#include "shell/pointer_list.h"
#include "shell/shell_state.h"
#include "support/file_bytes.h"
#include "support/platform_harness.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"
#include "workshop/assembly_fitting.h"
#include "workshop/assembly_scene.h"
#include "workshop/robot_choice.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_messages.h"

using namespace plat;
using testing_support::PlatformHarness;
using Step = PlatformHarness::Step;

namespace {

// ---- The saves' chunks and their records ------------------------------------------------------

struct RecordKind {
    const char* tag;
    size_t size;
    std::vector<RecordField> (*describe)();
};

// Every chunk a save may hold, with the reader's layout of its elements.
const std::vector<RecordKind>& RecordKinds() {
    static const std::vector<RecordKind> kinds = {
        {"SLHD", SLOT_HEADER_SIZE, DescribeSlotHeader},
        {"ASHD", WORKSHOP_STATE_SIZE, DescribeWorkshopState},
        {"GLBL", GLOBAL_TABLES_SIZE, DescribeGlobalTables},
        {"TROM", ROBOT_RECORD_SIZE, DescribeRobotRecord},
        {"F1  ", FLOOR_HEADER_SIZE, DescribeFloorHeader},
        {"M1  ", MAP_CELL_SIZE, DescribeMapCell},
        {"R1  ", ROOM_RECORD_SIZE, DescribeRoomRecord},
        {"D1  ", DOOR_RECORD_SIZE, DescribeDoorRecord},
        {"E1  ", TEXTURE_ANIM_RECORD_SIZE, DescribeTextureAnimRecord},
        {"21  ", GHOST_RECORD_SIZE, DescribeGhostRecord},
        {"FL1 ", FLAME_RECORD_SIZE, DescribeFlameRecord},
        {"O1  ", PICKUP_RECORD_SIZE, DescribePickupRecord},
        {"31  ", STINGER_RECORD_SIZE, DescribeStingerRecord},
        {"LEVL", QUEST_LEVEL_SIZE, DescribeQuestLevel},
    };
    return kinds;
}

const RecordKind* FindKind(const std::string& tag) {
    for (const RecordKind& k : RecordKinds())
        if (tag == k.tag) return &k;
    return nullptr;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

struct Chunk {
    std::string tag;
    size_t elements;  // where its elements start in the file
    size_t length;
};

// The chunks a save's directory lists, in the directory's order.
std::vector<Chunk> ListChunks(const std::vector<uint8_t>& save) {
    std::vector<Chunk> chunks;
    if (save.size() < 8 || std::memcmp(save.data(), "CHDR", 4) != 0) return chunks;
    const size_t slots = Le32(save, 4) / CHUNK_DIR_ENTRY_SIZE;
    for (size_t i = 0; i < slots; ++i) {
        const size_t entry = 8 + i * CHUNK_DIR_ENTRY_SIZE;
        const uint32_t at = Le32(save, entry + 4);
        if (at == 0) continue;
        chunks.push_back(
            {std::string(reinterpret_cast<const char*>(save.data() + entry), 4), at + 8, Le32(save, at + 4)});
    }
    return chunks;
}

// ---- The values each field is set to ----------------------------------------------------------

// A field's new value as its little-endian bytes.
using FieldBytes = std::vector<uint8_t>;

template <class T>
FieldBytes BytesOf(T v) {
    FieldBytes b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

template <class T>
std::vector<FieldBytes> IntegerEdges() {
    using L = std::numeric_limits<T>;
    std::vector<FieldBytes> out;
    std::set<T> seen;
    auto add = [&](T v) {
        if (seen.insert(v).second) out.push_back(BytesOf(v));
    };
    add(L::min());
    add(static_cast<T>(-1));
    add(0);
    add(L::max());
    add(static_cast<T>(L::max() - 1));
    if constexpr (sizeof(T) >= 4) add(static_cast<T>(0x40000000));
    return out;
}

template <class T>
std::vector<FieldBytes> FloatEdges() {
    using L = std::numeric_limits<T>;
    return {BytesOf(L::quiet_NaN()), BytesOf(L::infinity()), BytesOf(-L::infinity()), BytesOf(L::max())};
}

const std::vector<FieldBytes>& EdgesOf(FieldType type) {
    static const std::map<FieldType, std::vector<FieldBytes>> edges = {
        {FieldType::U8, IntegerEdges<uint8_t>()},  {FieldType::I16, IntegerEdges<int16_t>()},
        {FieldType::I32, IntegerEdges<int32_t>()}, {FieldType::U32, IntegerEdges<uint32_t>()},
        {FieldType::F32, FloatEdges<float>()},     {FieldType::F64, FloatEdges<double>()},
    };
    return edges.at(type);
}

const char* TypeName(FieldType type) {
    constexpr const char* NAMES[] = {"u8", "i16", "i32", "u32", "f32", "f64"};
    return NAMES[static_cast<size_t>(type)];
}

// ---- The numbers with a range of their own ----------------------------------------------------

// What the load check must do with a changed save: refuse a value past a number's range, take
// each end of it; of any other value either is right.
enum class Verdict { Either, Refused, Taken };

// A number that the load check holds to a range: its chunk, its place in the record and the range.
struct Bound {
    const char* tag;
    size_t offset;
    int64_t low, high;
};

// Where a field lies in its record's image: the first byte that marking the field changes.
template <class Record, size_t N, class Mark>
size_t OffsetOf(void (*encode)(const Record&, std::span<uint8_t, N>), Mark mark) {
    Record plain{}, marked{};
    mark(marked);
    std::array<uint8_t, N> a{}, b{};
    encode(plain, a);
    encode(marked, b);
    const size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
    EXPECT_LT(at, N) << "the mark changed nothing";
    return at;
}

constexpr int16_t MARK = 0x5B;
constexpr int64_t LAST_QUEST_LEVEL = 2;  // Bad, Mean, Vicious

// Each record's field, found by its mark.
const auto robot = [](auto mark) { return OffsetOf(EncodeRobotRecord, mark); };
const auto floorField = [](auto mark) { return OffsetOf(EncodeFloorHeader, mark); };
const auto ghost = [](auto mark) { return OffsetOf(EncodeGhostRecord, mark); };
const auto flame = [](auto mark) { return OffsetOf(EncodeFlameRecord, mark); };
const auto stinger = [](auto mark) { return OffsetOf(EncodeStingerRecord, mark); };
const auto tables = [](auto mark) { return OffsetOf(EncodeGlobalTables, mark); };
const auto level = [](auto mark) { return OffsetOf(EncodeQuestLevel, mark); };

// Every number of docs/save-files.md's "The ranges of the numbers" with its range, on the floor
// that floorHeader holds (a place over the map lies within its width and height).
std::vector<Bound> Bounds() {
    const int64_t reach = FLOOR_REACH;
    const int64_t width = int64_t{floorHeader.width} * GFX_ONE,
                  height = int64_t{floorHeader.height} * GFX_ONE;
    std::vector<Bound> b;
    // A cell inside the border of walls, as the boss's and each stinger's.
    const auto withinBorder = [&](const char* tag, size_t x) {
        b.push_back({tag, x, 1, floorHeader.width - 2});
        b.push_back({tag, x + 2, 1, floorHeader.height - 2});
    };
    const auto withinReach = [&](const char* tag, size_t x) {
        for (size_t part = 0; part < 3; ++part)
            b.push_back({tag, x + 4 * part, -reach, reach});
    };
    const auto overMap = [&](const char* tag, size_t x) {
        b.push_back({tag, x, 0, width});
        b.push_back({tag, x + 4, -reach, reach});
        b.push_back({tag, x + 8, -height, 0});
    };
    b.push_back({"TROM", robot([](RobotRecord& r) { r.energy = MARK; }), ROBOT_ENERGY_MIN, ROBOT_ENERGY_MAX});
    withinReach("TROM", robot([](RobotRecord& r) { r.pickPoint.x = MARK; }));
    overMap("TROM", robot([](RobotRecord& r) { r.position.x = MARK; }));
    overMap("F1  ", floorField([](FloorHeader& h) { h.boss.position.x = MARK; }));
    withinReach("F1  ", floorField([](FloorHeader& h) { h.boss.toPlayer.x = MARK; }));
    b.push_back({"F1  ", floorField([](FloorHeader& h) { h.boss.respawnTicks = MARK; }), 0, BOSS_WAIT_MAX});
    b.push_back({"F1  ", floorField([](FloorHeader& h) { h.boss.attackInterval = MARK; }), 0, BOSS_WAIT_MAX});
    b.push_back(
        {"F1  ", floorField([](FloorHeader& h) { h.boss.walkSoundInterval = MARK; }), 0, BOSS_WAIT_MAX});
    b.push_back(
        {"F1  ", floorField([](FloorHeader& h) { h.boss.deathsNeeded = MARK; }), 1, BOSS_DEATHS_NEEDED_MAX});
    withinBorder("F1  ", floorField([](FloorHeader& h) { h.boss.cellX = MARK; }));
    b.push_back({"F1  ", floorField([](FloorHeader& h) { h.ceilingDirection = MARK; }), -1, 1});
    b.push_back({"F1  ", floorField([](FloorHeader& h) { h.ceilingSteps = MARK; }), 0, CEILING_CRUSHES_AT});
    b.push_back({"F1  ", floorField([](FloorHeader& h) { h.waterDirection = MARK; }), -1, 1});
    b.push_back({"F1  ", floorField([](FloorHeader& h) { h.waterLevel = MARK; }), 0, WATER_DROWNS_ABOVE});
    withinReach("21  ", ghost([](GhostRecord& g) { g.position.x = MARK; }));
    withinBorder("31  ", stinger([](StingerRecord& s) { s.cellX = MARK; }));
    overMap("FL1 ", flame([](FlameRecord& f) { f.position.x = MARK; }));
    overMap("31  ", stinger([](StingerRecord& s) { s.position.x = MARK; }));
    for (size_t k = 0; k < GHOST_KIND_COUNT; ++k) {
        b.push_back(
            {"GLBL", tables([k](GlobalTables& g) { g.ghostKinds[k].damage = MARK; }), 0, KIND_DAMAGE_MAX});
        b.push_back({"GLBL", tables([k](GlobalTables& g) { g.ghostKinds[k].attackRange = MARK; }), 0,
                     GHOST_RANGE_MAX});
    }
    for (size_t k = 0; k < FLAME_KIND_COUNT; ++k)
        b.push_back(
            {"GLBL", tables([k](GlobalTables& g) { g.flameKinds[k].damage = MARK; }), 0, KIND_DAMAGE_MAX});
    b.push_back({"LEVL", level([](QuestLevelRecord& r) { r.level = MARK; }), 0, LAST_QUEST_LEVEL});
    b.push_back({"LEVL", level([](QuestLevelRecord& r) { r.workshopScore = MARK; }), 0, INT32_MAX});
    return b;
}

const Bound* FindBound(const std::vector<Bound>& bounds, const std::string& tag, size_t offset) {
    for (const Bound& b : bounds)
        if (tag == b.tag && offset == b.offset) return &b;
    return nullptr;
}

// The field's value, read from its bytes as its type holds it.
int64_t IntegerOf(FieldType type, const FieldBytes& v) {
    uint64_t raw = 0;
    for (size_t i = v.size(); i-- > 0;)
        raw = raw << 8 | v[i];
    switch (type) {
        case FieldType::U8:
            return static_cast<uint8_t>(raw);
        case FieldType::I16:
            return static_cast<int16_t>(raw);
        case FieldType::I32:
            return static_cast<int32_t>(raw);
        default:
            return static_cast<uint32_t>(raw);
    }
}

bool IsIntegerType(FieldType type) {
    return type == FieldType::U8 || type == FieldType::I16 || type == FieldType::I32 ||
           type == FieldType::U32;
}

// The value as the field's type stores it, or nothing when the type cannot hold it.
std::vector<FieldBytes> BytesIn(FieldType type, int64_t v) {
    const auto as = [v](auto zero) -> std::vector<FieldBytes> {
        using T = decltype(zero);
        using L = std::numeric_limits<T>;
        if (v < static_cast<int64_t>(L::min()) || v > static_cast<int64_t>(L::max())) return {};
        return {BytesOf(static_cast<T>(v))};
    };
    switch (type) {
        case FieldType::U8:
            return as(uint8_t{});
        case FieldType::I16:
            return as(int16_t{});
        case FieldType::I32:
            return as(int32_t{});
        case FieldType::U32:
            return as(uint32_t{});
        default:
            return {};
    }
}

// The values a field is set to: the edges of its type and, for a number with a range, each end
// of the range and one step past it; each with what the check must make of it.
std::vector<std::pair<FieldBytes, Verdict>> ValuesFor(const RecordField& field, const Bound* bound) {
    std::vector<FieldBytes> values = EdgesOf(field.type);
    if (bound) {
        for (const int64_t v : {bound->low, bound->low - 1, bound->high, bound->high + 1})
            for (const FieldBytes& bytes : BytesIn(field.type, v))
                if (std::find(values.begin(), values.end(), bytes) == values.end()) values.push_back(bytes);
    }
    std::vector<std::pair<FieldBytes, Verdict>> out;
    for (const FieldBytes& bytes : values) {
        Verdict verdict = Verdict::Either;
        if (bound && IsIntegerType(field.type)) {
            const int64_t v = IntegerOf(field.type, bytes);
            if (v < bound->low || v > bound->high)
                verdict = Verdict::Refused;
            else if (v == bound->low || v == bound->high)
                verdict = Verdict::Taken;
        }
        out.emplace_back(bytes, verdict);
    }
    return out;
}

// ---- The numbers that play moves together -----------------------------------------------------

// A number with a range at the check that play moves each tick by another number of the save: a
// level, a count or a place (the counter), and its way, rate or step. Each lies in element 0 of
// its chunk: the floor's first ghost, stinger and flame, as the situations set them up.
struct Pair {
    const char* tag;
    size_t offset;
    const char* wayTag;
    size_t wayOffset;
};

// Every such pair, on the floor that floorHeader holds.
std::vector<Pair> Pairs() {
    std::vector<Pair> p;
    const size_t steps = floorField([](FloorHeader& h) { h.ceilingSteps = MARK; });
    const size_t ceilingWay = floorField([](FloorHeader& h) { h.ceilingDirection = MARK; });
    p.push_back({"F1  ", steps, "F1  ", ceilingWay});
    const size_t water = floorField([](FloorHeader& h) { h.waterLevel = MARK; });
    const size_t waterWay = floorField([](FloorHeader& h) { h.waterDirection = MARK; });
    p.push_back({"F1  ", water, "F1  ", waterWay});
    // Shot, the boss is knocked back along its step toward the robot, kept from the last tick.
    const size_t boss = floorField([](FloorHeader& h) { h.boss.position.x = MARK; });
    const size_t bossStep = floorField([](FloorHeader& h) { h.boss.toPlayer.x = MARK; });
    for (size_t part : {0u, 8u})  // x and z
        p.push_back({"F1  ", boss + part, "F1  ", bossStep + part});
    // A ghost and a stinger bob up or down by their way.
    p.push_back({"21  ", ghost([](GhostRecord& g) { g.position.y = MARK; }), "21  ",
                 ghost([](GhostRecord& g) { g.bobDirection = MARK; })});
    p.push_back({"31  ", stinger([](StingerRecord& r) { r.position.y = MARK; }), "31  ",
                 stinger([](StingerRecord& r) { r.bobDirection = MARK; })});
    // A flame moves by its speed along its kind's axis, x or z.
    const size_t flameAt = flame([](FlameRecord& f) { f.position.x = MARK; });
    const size_t speed = flame([](FlameRecord& f) { f.speed = MARK; });
    for (size_t part : {0u, 8u})
        p.push_back({"FL1 ", flameAt + part, "FL1 ", speed});
    // The robot's energy goes down by a ghost's damage at each touch and a flame's at each tick
    // in it: the kinds of the floor's first ghost and flame.
    const size_t energy = robot([](RobotRecord& r) { r.energy = MARK; });
    if (!floorHeader.ghosts.empty()) {
        const auto k = static_cast<size_t>(floorHeader.ghosts[0].kind);
        p.push_back(
            {"TROM", energy, "GLBL", tables([k](GlobalTables& g) { g.ghostKinds[k].damage = MARK; })});
    }
    if (!floorHeader.flames.empty()) {
        const auto k = static_cast<size_t>(floorHeader.flames[0].kind);
        p.push_back(
            {"TROM", energy, "GLBL", tables([k](GlobalTables& g) { g.flameKinds[k].damage = MARK; })});
    }
    return p;
}

// The values of one number of a pair, each with what the check must make of it. The counter: each
// end of its range and one step past each. Its way: every value of a short range (as -1..1) and
// one step past each end, the ends of a long range and one step past each, or, with no range at
// the check, the edges of its type with -1, 0 and 1.
std::vector<std::pair<FieldBytes, Verdict>> PairValuesFor(const RecordField& field, const Bound* bound,
                                                          bool way) {
    std::vector<int64_t> wanted;
    if (bound) {
        wanted = {bound->low - 1, bound->low, bound->high, bound->high + 1};
        if (way && bound->high - bound->low <= 2)
            for (int64_t v = bound->low + 1; v < bound->high; ++v)
                wanted.push_back(v);
    } else {
        wanted = {-1, 0, 1};
    }
    std::vector<FieldBytes> values = bound ? std::vector<FieldBytes>{} : EdgesOf(field.type);
    for (const int64_t v : wanted)
        for (const FieldBytes& bytes : BytesIn(field.type, v))
            if (std::find(values.begin(), values.end(), bytes) == values.end()) values.push_back(bytes);
    std::vector<std::pair<FieldBytes, Verdict>> out;
    for (const FieldBytes& bytes : values) {
        const int64_t v = IntegerOf(field.type, bytes);
        out.emplace_back(bytes,
                         bound && (v < bound->low || v > bound->high) ? Verdict::Refused : Verdict::Taken);
    }
    return out;
}

// ---- One changed save -------------------------------------------------------------------------

// One number of the save set to a new value.
struct Edit {
    std::string tag;
    size_t element = 0;
    RecordField field{};
    FieldBytes value;
    size_t at = 0;  // the field's place in the file
};

// The save as it was made (no edit), one number changed, or numbers that play moves together.
struct Change {
    std::vector<Edit> edits;
    Verdict verdict = Verdict::Either;
};

std::string Describe(const std::string& situation, const Change& c) {
    if (c.edits.empty()) return situation + ": the save as it was made";
    std::string text = situation + ":";
    for (const Edit& e : c.edits) {
        std::string value;
        char hex[4];
        for (size_t i = e.value.size(); i-- > 0;) {
            std::snprintf(hex, sizeof hex, "%02x", e.value[i]);
            value += hex;
        }
        char part[320];
        std::snprintf(
            part, sizeof part, "%s chunk \"%s\" element %zu, byte %zu of the record (%s%s%s%s) set to 0x%s",
            &e == &c.edits.front() ? "" : " and", e.tag.c_str(), e.element, e.field.offset,
            TypeName(e.field.type), e.field.array ? ", in " : "", e.field.array ? e.field.array : "",
            e.field.array ? ("[" + std::to_string(e.field.element) + "]").c_str() : "", value.c_str());
        text += part;
    }
    return text;
}

// Which elements a situation sweeps: of each chunk, the records its play touches (the robot's
// cell and the one ahead, the pick-ups, its room, the nearest door), by tag; of an array inside
// a record, by tag and array name ("GLBL.ghostKinds"), the elements in use. A chunk not named is
// swept in its first element; an array inside a record in its first two and its last elements
// and those named.
using Subjects = std::map<std::string, std::set<size_t>>;

bool Swept(const RecordField& field, const std::string& tag, const Subjects& subjects) {
    if (!field.array) return true;
    if (field.element <= 1 || field.element + 1 == field.length) return true;
    const auto it = subjects.find(tag + "." + field.array);
    return it != subjects.end() && it->second.count(field.element) > 0;
}

// The integer field at byte `offset` of the records of chunk `tag`; a failure of the test when
// there is none, since a number named there would never be swept.
std::optional<RecordField> IntegerFieldAt(const char* tag, size_t offset) {
    const RecordKind* kind = FindKind(tag);
    const std::vector<RecordField> fields = kind ? kind->describe() : std::vector<RecordField>{};
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const RecordField& f) {
        return f.offset == offset && IsIntegerType(f.type);
    });
    if (field != fields.end()) return *field;
    ADD_FAILURE() << "no integer field at byte " << offset << " of \"" << tag << "\"";
    return std::nullopt;
}

// The changes of the numbers that play moves together, both in element 0 of their chunks: each
// value of the counter with each value of its way. A change of one number alone that the sweep
// makes already is not made again.
void PlanPairs(const std::vector<uint8_t>& save, const std::vector<Bound>& bounds,
               std::vector<Change>& changes) {
    std::set<std::pair<size_t, FieldBytes>> alone;
    for (const Change& c : changes)
        if (c.edits.size() == 1) alone.insert({c.edits[0].at, c.edits[0].value});
    const std::vector<Chunk> chunks = ListChunks(save);
    // The number at byte `offset` of element 0 of the chunk, with its field and bound.
    struct Number {
        const char* tag;
        size_t at;
        RecordField field;
        const Bound* bound;
    };
    const auto find = [&](const char* tag, size_t offset) -> std::optional<Number> {
        const auto chunk =
            std::find_if(chunks.begin(), chunks.end(), [&](const Chunk& c) { return c.tag == tag; });
        const RecordKind* kind = FindKind(tag);
        if (chunk == chunks.end() || !kind || chunk->length < kind->size) return std::nullopt;
        const std::optional<RecordField> field = IntegerFieldAt(tag, offset);
        if (!field) return std::nullopt;
        return Number{tag, chunk->elements + offset, *field, FindBound(bounds, tag, offset)};
    };
    for (const Pair& pair : Pairs()) {
        const std::optional<Number> counter = find(pair.tag, pair.offset),
                                    way = find(pair.wayTag, pair.wayOffset);
        if (!counter || !way) continue;  // a save of the workshop
        EXPECT_TRUE(counter->bound) << "the number at byte " << pair.offset << " of \"" << pair.tag
                                    << "\" has no range at the check";
        for (const auto& [count, countVerdict] : PairValuesFor(counter->field, counter->bound, false)) {
            for (const auto& [step, stepVerdict] : PairValuesFor(way->field, way->bound, true)) {
                Change c;
                for (const auto& [n, value] : {std::pair{*counter, count}, std::pair{*way, step}}) {
                    if (!std::equal(value.begin(), value.end(), save.begin() + static_cast<ptrdiff_t>(n.at)))
                        c.edits.push_back({n.tag, 0, n.field, value, n.at});
                }
                if (c.edits.empty()) continue;
                if (c.edits.size() == 1 && alone.count({c.edits[0].at, c.edits[0].value})) continue;
                c.verdict = countVerdict == Verdict::Refused || stepVerdict == Verdict::Refused
                                ? Verdict::Refused
                                : Verdict::Taken;
                changes.push_back(c);
            }
        }
    }
}

std::vector<Change> PlanChanges(const std::vector<uint8_t>& save, const Subjects& subjects) {
    const std::vector<Bound> bounds = Bounds();
    // A bound that names no integer field of its record would never be swept.
    for (const Bound& b : bounds)
        IntegerFieldAt(b.tag, b.offset);
    std::vector<Change> changes;
    for (const Chunk& chunk : ListChunks(save)) {
        const RecordKind* kind = FindKind(chunk.tag);
        if (!kind) {
            ADD_FAILURE() << "the save holds a chunk \"" << chunk.tag << "\" that the sweep does not know";
            continue;
        }
        const size_t count = chunk.length / kind->size;
        EXPECT_EQ(chunk.length % kind->size, 0u) << chunk.tag;
        std::set<size_t> elements = {0};
        if (auto it = subjects.find(chunk.tag); it != subjects.end()) elements = it->second;
        const std::vector<RecordField> fields = kind->describe();
        for (size_t element : elements) {
            if (element >= count) continue;
            for (const RecordField& field : fields) {
                if (!Swept(field, chunk.tag, subjects)) continue;
                const size_t at = chunk.elements + element * kind->size + field.offset;
                for (const auto& [value, verdict] :
                     ValuesFor(field, FindBound(bounds, chunk.tag, field.offset))) {
                    if (std::equal(value.begin(), value.end(), save.begin() + static_cast<ptrdiff_t>(at)))
                        continue;  // the save holds it already
                    changes.push_back({{{chunk.tag, element, field, value, at}}, verdict});
                }
            }
        }
    }
    PlanPairs(save, bounds, changes);
    return changes;
}

std::vector<uint8_t> Apply(std::vector<uint8_t> save, const Change& c) {
    for (const Edit& e : c.edits)
        std::copy(e.value.begin(), e.value.end(), save.begin() + static_cast<ptrdiff_t>(e.at));
    return save;
}

// ---- The situations ---------------------------------------------------------------------------

GfxVector CellCentre(int x, int z) {
    return GfxVector{x * GFX_ONE + GFX_ONE / 2, GFX_ONE, -(z * GFX_ONE + GFX_ONE / 2)};
}

bool IsRoomCell(int x, int z) {
    const MapCell* c = GetMapCell(floorHeader, x, z);
    return c && c->occupancy < floorHeader.roomCount;
}

size_t CellIndex(int x, int z) {
    return static_cast<size_t>(z) * static_cast<size_t>(floorHeader.width) + static_cast<size_t>(x);
}

struct Place {
    int x, z;    // the robot's cell
    int dx, dz;  // the way it looks, one cell at a time
};

constexpr std::pair<int, int> WAYS[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// A cell `distance` cells from (x, z) in a straight line over room cells, looking back at it;
// one with a room cell behind it where there is one.
Place Approach(int x, int z, int distance) {
    for (const bool roomBehind : {true, false}) {
        for (const auto& [dx, dz] : WAYS) {
            bool clear = !roomBehind || IsRoomCell(x + (distance + 1) * dx, z + (distance + 1) * dz);
            for (int k = 1; k <= distance; ++k)
                clear = clear && IsRoomCell(x + k * dx, z + k * dz);
            if (clear) return {x + distance * dx, z + distance * dz, -dx, -dz};
        }
    }
    ADD_FAILURE() << "no way to (" << x << ", " << z << ") over " << distance << " room cells";
    return {x, z, 1, 0};
}

// The robot carried to its place, looking ahead.
void CarryRobot(const Place& p) {
    CarryRobot(static_cast<int16_t>(p.x), static_cast<int16_t>(p.z), CellCentre(p.x + p.dx, p.z + p.dz));
}

// The chunks' elements that a stretch of play at the place touches: the robot's cell, the one
// ahead and the one behind with their pick-ups, its room and the nearest door; every weapon and
// item the robot holds, and the kinds of the floor's first ghost, stinger and flame.
Subjects Around(const Place& p) {
    Subjects s;
    const std::pair<int, int> cells[] = {{p.x, p.z}, {p.x + p.dx, p.z + p.dz}, {p.x - p.dx, p.z - p.dz}};
    for (const auto& [x, z] : cells)
        s["M1  "].insert(CellIndex(x, z));
    for (int16_t i = 0; i < floorHeader.pickups.count; ++i) {
        const auto* pickup = static_cast<const PickupRecord*>(GetPointerAt(&floorHeader.pickups, i));
        for (const auto& [x, z] : cells)
            if (pickup->cellX == x && pickup->cellZ == z) s["O1  "].insert(static_cast<size_t>(i));
    }
    s["R1  "] = {static_cast<size_t>(floorHeader.currentRoom)};
    size_t door = 0;
    int nearest = std::numeric_limits<int>::max();
    for (size_t i = 0; i < floorHeader.doors.size(); ++i) {
        const DoorRecord& d = floorHeader.doors[i];
        const int distance = std::abs(d.cellX - p.x) + std::abs(d.cellZ - p.z);
        if (distance < nearest) {
            nearest = distance;
            door = i;
        }
    }
    s["D1  "] = {door};
    for (size_t i = 0; i < WEAPON_COUNT; ++i)
        s["TROM.weapons"].insert(i);
    for (int16_t i = 0; i < robotRecord.itemCount; ++i)
        s["TROM.items"].insert(static_cast<size_t>(i));
    if (!floorHeader.ghosts.empty()) s["GLBL.ghostKinds"] = {static_cast<size_t>(floorHeader.ghosts[0].kind)};
    if (!floorHeader.flames.empty()) s["GLBL.flameKinds"] = {static_cast<size_t>(floorHeader.flames[0].kind)};
    if (const auto* st = static_cast<const StingerRecord*>(GetPointerAt(&floorHeader.stingers, 0)))
        s["GLBL.stingerKinds"] = {static_cast<size_t>(st->kind)};
    return s;
}

// Armed with every weapon and holding items to use, and hurt, so that an energy pick-up is
// taken: a robot that can do everything the stretch of play tries.
void ArmAndEquip() {
    RobotRecord& r = robotRecord;
    for (WeaponRecord& w : r.weapons) {
        w.owned = 1;
        w.ammo = 40;
    }
    SwitchWeapon(0);
    for (int16_t item : {ITEM_LIGHT, ITEM_HEAL, ITEM_VANISH, ITEM_IMMORTALITY, ITEM_POWER})
        SendMessage(GetQuestFrame(), MSG_ADD_ITEM, static_cast<WPARAM>(item + 1), 0);
    r.energy = GFX_ONE / 2;
}

struct Situation {
    const char* name;
    bool workshop;
    // Sets the place up in the running quest of floor 1 (or the workshop); gives the elements to
    // sweep.
    std::function<Subjects()> setUp;
    // After the stretch of play on the save as it was made: what the stretch must have done, so
    // that the sweep cannot lose its reach unnoticed.
    std::function<void()> checkPlayed;
    // At each tick of that stretch: notes what happens only for a moment.
    std::function<void()> observe = [] {};
};

// What the stretch of play on the save as it was made came across.
bool flameBurnt = false, ghostTouched = false;

// The first item in the list was used.
void ExpectAnItemUsed() {
    EXPECT_EQ(robotRecord.itemCount, 4) << "an item used";
}

int16_t pickupsLaid = 0;

// Floor 1 of the sample data on level 0 holds a ghost, a stinger, a flame, the boss and doors.
const std::vector<Situation>& Situations() {
    static const std::vector<Situation> situations = {
        {"AmongTheEnemies", false,
         [] {
             // Two cells from the boss, looking at it, awake; standing in the flame, with the ghost
             // rushing at the robot and the stinger on the next cell.
             BossRecord& boss = floorHeader.boss;
             const Place place = Approach(boss.cellX, boss.cellZ, 2);
             CarryRobot(place);
             boss.awake = 1;
             robotRecord.energy = GFX_ONE;  // to live through the stretch
             FlameRecord& flame = floorHeader.flames[0];
             flame.position.x = robotRecord.position.x;
             flame.position.z = robotRecord.position.z;
             flame.room = floorHeader.currentRoom;
             GhostRecord& ghost = floorHeader.ghosts[0];
             ghost.position = robotRecord.position;
             ghost.position.x += GFX_ONE;
             ghost.state = GHOST_ATTACKING;
             auto* stinger = static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, 0));
             const int sx = place.x - place.dz, sz = place.z + place.dx;  // beside the robot
             if (IsRoomCell(sx, sz)) {
                 if (MapCell* old = GetMapCell(floorHeader, stinger->cellX, stinger->cellZ))
                     old->occupancy = static_cast<uint8_t>(stinger->savedCellByte);
                 MapCell* cell = GetMapCell(floorHeader, sx, sz);
                 stinger->savedCellByte = cell->occupancy;
                 stinger->room = cell->occupancy;
                 cell->occupancy = CELL_WALL;
                 stinger->cellX = static_cast<int16_t>(sx);
                 stinger->cellZ = static_cast<int16_t>(sz);
                 const GfxVector at = CellCentre(sx, sz);
                 stinger->position.x = at.x;
                 stinger->position.z = at.z;
             }
             return Around(place);
         },
         [] {
             const BossRecord& boss = floorHeader.boss;
             EXPECT_TRUE(boss.damageTaken > 0 || boss.animState == BOSS_HIT || boss.phase == BOSS_DOWN)
                 << "the boss shot";
             EXPECT_TRUE(IsWindow(GetQuestView())) << "the robot lived through the stretch";
             EXPECT_TRUE(flameBurnt) << "the flame burnt the robot";
             EXPECT_TRUE(ghostTouched) << "the ghost touched the robot";
             ExpectAnItemUsed();
         },
         [] {
             if (!floorHeader.flames.empty() && floorHeader.flames[0].touching) flameBurnt = true;
             if (!floorHeader.ghosts.empty() && floorHeader.ghosts[0].state == GHOST_DRIFTING)
                 ghostTouched = true;
         }},
        {"AtADoorBetweenTwoPickups", false,
         [] {
             // Looking at a closed door, a battery under the robot and energy on the cell behind.
             const DoorRecord& d = floorHeader.doors[0];
             const Place place = Approach(d.cellX, d.cellZ, 1);
             CarryRobot(place);
             LayPickup(PICKUP_BATTERY, static_cast<int16_t>(place.x), static_cast<int16_t>(place.z));
             LayPickup(PICKUP_ENERGY, static_cast<int16_t>(place.x - place.dx),
                       static_cast<int16_t>(place.z - place.dz));
             pickupsLaid = floorHeader.pickupCount;
             return Around(place);
         },
         [] {
             EXPECT_NE(floorHeader.doors[0].state, DOOR_CLOSED) << "the door opened";
             EXPECT_EQ(floorHeader.pickupCount, pickupsLaid - 2) << "both pick-ups taken";
             EXPECT_GT(robotRecord.energy, GFX_ONE / 2) << "the energy pick-up taken";
             ExpectAnItemUsed();
         }},
        {"InTheWorkshop", true,
         [] {
             // Three parts in their slots and points for them.
             for (int16_t tag : {2, 3, 4}) {
                 PlaceNextPart(0, tag);
                 SendMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
             }
             return Subjects{{"ASHD.filledTags", {0, 1, 2}}};
         },
         [] {
             ASSERT_TRUE(IsWindow(GetAssWnd()));
             for (int16_t tag : {2, 3, 4})
                 EXPECT_EQ(GfxGetModelState(GfxFindChildModel(GetRobotModel(), tag)), GFX_SHOWN)
                     << "part " << tag;
         }},
    };
    return situations;
}

// The quest situations' changes are played in this many shards, run side by side; the workshop's
// few in one.
constexpr size_t QUEST_SHARDS = 6;

size_t ShardsOf(const Situation& s) {
    return s.workshop ? 1 : QUEST_SHARDS;
}

// ---- The program ------------------------------------------------------------------------------

struct SaveSweep : ::testing::TestWithParam<std::pair<size_t, size_t>> {
    PlatformHarness harness;
    testing_support::TempFolder root;
    std::string savedFolder = GetCurrentFolder();

    void SetUp() override { testing_support::InstallSampleData(root); }
    void TearDown() override {
        ResetAfterQuestRun(savedFolder);
        ResetWorkshopFrameState();
        ResetOverviewState();
        robotRecord = RobotRecord{};
        globalTables = GlobalTables{};
    }

    std::string SlotFile(int slot) const {
        return root / ("data/SAVELOAD/zd" + std::to_string(slot) + ".sav");
    }

    // Level 0's quest on floor 1, its start movie skipped.
    std::vector<Step> IntoTheQuest() {
        return {
            [] {
                DestroyWindow(FindWindow("LogoWnd", nullptr));
                std::string path;
                ASSERT_EQ(GetStageFilePath(0, path), 0);
                SetQuestStart(QUEST_START_NEW, 0, 1, path.c_str());
                CreateQuestFrame(GetProgramInstance(), GetMainWindow());
            },
            harness.Wait(50),
            [this] { harness.Key(VK_ESCAPE); },
            harness.Until([] { return IsWindowVisible(GetQuestView()); }, 3000),
            [] { ArmAndEquip(); },
        };
    }

    // The first robot's workshop, from the robot choice.
    std::vector<Step> IntoTheWorkshop() {
        return {
            [] {
                DestroyWindow(FindWindow("LogoWnd", nullptr));
                CreateGbbWnd(GetProgramInstance(), GetMainWindow());
            },
            [this] { harness.Click(20 + 1 + 170, 46 + 1 + 160); },  // the first robot
            [this] { harness.Click(20 + 1 + 173, 46 + 1 + 334); },  // OK
            harness.Until([] { return IsWindow(GetAssWnd()); }, 3000),
            harness.Wait(1000),
        };
    }

    // A click in the middle of one of the cockpit's controls.
    void ClickControl(int32_t id) {
        RECT r{};
        GetWindowRect(GetDlgItem(GetQuestFrame(), id), &r);
        harness.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

}  // namespace

TEST_P(SaveSweep, EveryNumberOfTheSaveIsRefusedByTheCheckOrPlaysSafely) {
    const Situation& situation = Situations()[GetParam().first];
    const size_t shard = GetParam().second;
    std::vector<uint8_t> made;
    std::vector<Change> changes;
    size_t next = 0, refused = 0, played = 0, savedAgain = 0;
    // The changes whose stretch ended the game: there is nothing left to save.
    std::vector<std::string> over;
    bool loaded = false;
    std::string playing;

    const auto running = [&] {
        return loaded && (situation.workshop ? IsWindow(GetAssWnd()) : IsWindow(GetQuestView()));
    };
    // Loads the next changed save from wherever the last one left the game: the quest, its game
    // over, the workshop or the main menu.
    const Step load = [&] {
        const Change& change = changes[next];
        playing = Describe(situation.name, change);
        // The sanitizers stop the program on the spot: the last line names the save.
        std::fprintf(stderr, "save sweep: %s\n", playing.c_str());
        testing_support::WriteBytes(SlotFile(1), Apply(made, change));
        const size_t boxes = harness.boxes.size();
        const int16_t kind = LoadSaveSlot(1);
        loaded = kind >= 0;
        if (!loaded) {
            ++refused;
            ASSERT_EQ(kind, -1) << playing;
            ASSERT_EQ(harness.boxes.size(), boxes + 1) << playing;
            EXPECT_EQ(harness.boxes.back().text.rfind("This saved game cannot be loaded: ", 0), 0u)
                << playing << ": " << harness.boxes.back().text;
            EXPECT_NE(change.verdict, Verdict::Taken)
                << playing << ": an end of the number's range was refused: " << harness.boxes.back().text;
            return;
        }
        EXPECT_NE(change.verdict, Verdict::Refused)
            << playing << ": a value past the number's range was loaded";
        ++played;
        // The check let the save through: the world must load from it.
        ASSERT_EQ(harness.boxes.size(), boxes) << playing << ": " << harness.boxes.back().text;
        ASSERT_TRUE(running()) << playing;
        // A shot before the quest's first tick after the load, with every saved value as it was.
        if (!situation.workshop) harness.Key(VK_CONTROL);
    };
    const auto press = [&](uint32_t vk, bool down) -> Step {
        return [&, vk, down] {
            if (!running() || situation.workshop) return;
            if (down)
                harness.KeyDown(vk);
            else
                harness.KeyUp(vk);
        };
    };
    const auto fireWith = [&](uint32_t weaponKey) -> Step {
        return [&, weaponKey] {
            if (!running() || situation.workshop) return;
            harness.Key(weaponKey);
            harness.Key(VK_CONTROL);
        };
    };
    // Lets the game run for ms of virtual time, one quest tick at a time.
    const auto playFor = [&](uint32_t ms) {
        return harness.Until(
            [&, ms, end = uint32_t{0}, started = false]() mutable {
                if (!running()) return true;
                if (next == 0) situation.observe();
                if (!started) {
                    started = true;
                    end = harness.Now() + ms;
                }
                return harness.Now() >= end;
            },
            ms + 40, 20);
    };
    const Step useItem = [&] {
        if (!running() || situation.workshop) return;
        ClickControl(ID_INVENTORY_ROW0);
        ClickControl(ID_USE);
    };
    // The game saved again after the stretch, as the Save window saves it: the load check must
    // take what the game wrote. A game that the stretch ended has nothing to save, and says so.
    const Step saveAgain = [&] {
        if (!loaded) return;
        if (!running()) {
            ASSERT_FALSE(situation.workshop) << playing << ": the workshop went";
            ASSERT_EQ(cockpit.gameOver, 1) << playing << ": the quest went, and the game is not over";
            std::fprintf(stderr, "save sweep: %s: not saved again, the game is over\n", playing.c_str());
            over.push_back(playing);
            return;
        }
        char title[] = "AGAIN";
        ASSERT_EQ(WriteSaveSlot(2, title), 2) << playing << ": the game could not be saved again";
        const UniqueFile file(std::fopen(SlotFile(2).c_str(), "rb"));
        ASSERT_TRUE(file) << playing;
        const char* why = CheckSaveFile(file.get());
        EXPECT_EQ(why, nullptr) << playing
                                << ": the game saved again after play, and the load refuses that save: "
                                << why;
        ++savedAgain;
    };
    std::vector<Step> stretch = {
        load,
        press(VK_SPACE, true),
        press(VK_SPACE, false),
        playFor(40),
        press(VK_UP, true),
        playFor(60),
        press(VK_UP, false),
        press(VK_DOWN, true),
        playFor(200),
        press(VK_DOWN, false),
        press(VK_LEFT, true),
        playFor(40),
        press(VK_LEFT, false),
        press(VK_RIGHT, true),
        playFor(40),
        press(VK_RIGHT, false),
        fireWith('2'),
        playFor(40),
        fireWith('3'),
        playFor(40),
        fireWith('4'),
        playFor(40),
        fireWith('1'),
        useItem,
        playFor(situation.workshop ? 1100 : 100),
        saveAgain,
    };
    stretch.push_back([&] {
        if (next == 0) {
            SCOPED_TRACE(playing);
            EXPECT_TRUE(loaded);
            EXPECT_EQ(savedAgain, 1u) << "the save as it was made, played, saves again";
            situation.checkPlayed();
        }
        if (++next < changes.size() && !HasFatalFailure())
            harness.Script(stretch);
        else
            QuitProgram(nullptr);
    });

    std::vector<Step> steps = situation.workshop ? IntoTheWorkshop() : IntoTheQuest();
    steps.push_back([&] {
        const Subjects subjects = situation.setUp();
        char title[] = "SWEEP";
        ASSERT_EQ(WriteSaveSlot(0, title), 0);
        made = testing_support::ReadBytes(SlotFile(0));
        const std::vector<Change> all = PlanChanges(made, subjects);
        changes.push_back(Change{});  // first the save as it was made
        for (size_t i = shard; i < all.size(); i += ShardsOf(situation))
            changes.push_back(all[i]);
        ASSERT_GT(changes.size(), 1u);
        harness.Script(stretch);
    });
    harness.Script(steps);
    ASSERT_TRUE(SetCurrentFolder(root.Path().c_str()));
    EXPECT_EQ(WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(next, changes.size()) << "the sweep stopped early";
    const auto together = static_cast<size_t>(
        std::count_if(changes.begin(), changes.end(), [](const Change& c) { return c.edits.size() > 1; }));
    std::printf(
        "%s, shard %zu of %zu: %zu changed saves (%zu with two numbers set together), %zu refused by the "
        "check, %zu played, %zu saved again and taken by the check, %zu not saved again as the stretch "
        "ended the game\n",
        situation.name, shard + 1, ShardsOf(situation), changes.size() - 1, together, refused, played - 1,
        savedAgain - 1, over.size());
    for (const std::string& change : over)
        std::printf("  not saved again, the game is over: %s\n", change.c_str());
}

std::vector<std::pair<size_t, size_t>> AllShards() {
    std::vector<std::pair<size_t, size_t>> all;
    for (size_t s = 0; s < Situations().size(); ++s)
        for (size_t k = 0; k < ShardsOf(Situations()[s]); ++k)
            all.emplace_back(s, k);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Situations, SaveSweep, ::testing::ValuesIn(AllShards()),
                         [](const ::testing::TestParamInfo<std::pair<size_t, size_t>>& info) {
                             return std::string(Situations()[info.param.first].name) + "_" +
                                    std::to_string(info.param.second + 1);
                         });
