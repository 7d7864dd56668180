/*
 * Checks that a floor survives the trip between stage files, quest saves and memory. `ReadFloor`
 * loads a numbered floor into the global `floorHeader`. `WriteFloor` and `WriteFloorChunks` write
 * it as tagged chunks after a `CHDR` directory, and `ReadFloorChunks` rebuilds a `FloorHeader`
 * from them. The fixture loads the global tables and robot record before each test and frees the
 * global floor after it, so every test starts from a freshly read floor. Most checks work on raw
 * bytes through `Tag`, `U32At` and `ChunkData`, or change one field and expect a read to return -1
 * with its output left empty.
 */
#include "quest/floor_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "quest/quest_files.h"
#include "quest/record_chunks.h"
#include "quest/stage_data.h"
#include "shell/chunk_file.h"

namespace {

using namespace quest_files;

// Directory slot count for a full save; the floor save in the second test fills 12 of them, so one
// always stays empty.
constexpr int16_t QUEST_SAVE_SLOTS = 13;

// A quest save as the save code lays it out: a 13-slot directory, the slot header, the global
// tables, the robot, then the floor as floor 1.
void WriteQuestSave(std::FILE* f) {
    // Thirty-four zero bytes; only the slot header's place as the first chunk matters to these
    // tests.
    const uint8_t slotHeader[34] = {};
    // Being a void helper, a failing ASSERT here returns only from this function, so the calling
    // test goes on with a partial file. The floor is always tagged as floor 1 whatever its own
    // number.
    ASSERT_EQ(WriteChunk("CHDR", QUEST_SAVE_SLOTS, 0, 0, nullptr, f), 0);
    ASSERT_EQ(WriteChunk("SLHD", 34, 0, 1, slotHeader, f), 0);
    ASSERT_EQ(WriteGlobalTables(f), 0);
    ASSERT_EQ(WriteRobotRecord(f), 0);
    ASSERT_EQ(WriteFloor(f), 0);
}

// The complete save of whatever `floorHeader` holds at the moment of the call, as a byte vector
// for direct comparison.
std::vector<uint8_t> SaveBytes() {
    File f = Scratch();
    WriteQuestSave(f.get());
    return Contents(f.get());
}

// The floor written to a scratch file as floor 1, then read back into `out`.
int16_t RoundTrip(const FloorHeader& floor, FloorHeader& out) {
    // Nine slots fit exactly the nine floor chunks (F, R, D, E, 2, FL, O, 3, M). A write failure
    // returns -2, so a -1 from this helper always comes from `ReadFloorChunks` rejecting the data.
    File f = Scratch();
    if (WriteChunk("CHDR", 9, 0, 0, nullptr, f.get()) != 0) return -2;
    if (WriteFloorChunks(floor, 1, f.get()) != 0) return -2;
    return ReadFloorChunks(f.get(), 1, out);
}

std::string Tag(const std::vector<uint8_t>& b, int slot) {
    // Directory entries start after an 8-byte head and take 8 bytes each: a 4-byte tag, then the
    // chunk's file offset. For example, slot 3's tag is at bytes 32 to 35 and its offset at bytes
    // 36 to 39.
    return std::string(reinterpret_cast<const char*>(&b[8 + 8 * slot]), 4);
}

// `WriteQuestSave` writes the global tables and the robot, so both are loaded from stage 0 first.
// `TearDown` frees whatever floor a test left in the global header.
class FloorFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ReadGlobalTables(StagePath(0).c_str()), 0);
        ASSERT_EQ(ReadRobotRecord(StagePath(0).c_str(), 0), 0);
    }
    void TearDown() override { FreeFloor(); }
};

// Counts of ghosts, flames, stingers, animations and special doors add up over a level's five
// floors. Any one floor may lack some kinds, but each level as a whole must hold them all.
TEST_F(FloorFile, GeneratedStageFilesHoldEveryKindOfRecordOnFiveFloors) {
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        std::set<int> pickupClasses, triggers;
        int ghosts = 0, flames = 0, stingers = 0, anims = 0, cardDoors = 0, elevatorDoors = 0;
        for (int16_t n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(ReadFloor(StagePath(level).c_str(), n), 0);
            const FloorHeader& f = floorHeader;
            EXPECT_EQ(f.floorNumber, n);
            EXPECT_EQ(CheckFloor(f), nullptr);
            EXPECT_GE(f.roomCount, 2);
            EXPECT_GE(f.doorCount, 1);
            ghosts += f.ghostCount;
            flames += f.flameCount;
            stingers += f.stingerCount;
            anims += f.textureAnimCount;
            // A value of -1 marks a floor with no card door or elevator door, so each comparison
            // adds 1 only when the door exists.
            cardDoors += f.cardDoors[0] != -1;
            elevatorDoors += f.elevatorDoor != -1;
            for (int i = 0; i < f.pickupCount; ++i) {
                const auto* p =
                    static_cast<const PickupRecord*>(GetPointerAt(&f.pickups, static_cast<int16_t>(i)));
                // The map cell carries the same code, and the record the cell's room.
                const MapCell& cell = f.map[p->cellZ * f.width + p->cellX];
                EXPECT_EQ(cell.pickupCode, p->code);
                EXPECT_EQ(cell.occupancy, p->room);
                // Each code falls into a range whose smallest member stands for the whole range.
                // Codes 0 to 10 give 0, 11 to 15 give 12, 16 to 19 give 16, 20 stays 20, 21 to 71
                // give 21, and higher codes are kept as they are. So code 13 gives 12 and code 74
                // gives 74.
                pickupClasses.insert(p->code <= 10   ? 0
                                     : p->code <= 15 ? 12
                                     : p->code <= 19 ? 16
                                     : p->code <= 20 ? 20
                                     : p->code <= 71 ? 21
                                                     : p->code);
            }
            bool nextFloor = false;
            for (const MapCell& cell : f.map) {
                if (cell.trigger != 0 && cell.trigger != 255)
                    triggers.insert(cell.trigger);  // either means none
                nextFloor = nextFloor || cell.trigger == TRIGGER_NEXT_FLOOR;
            }
            // Every floor but the last carries a next-floor trigger, and floor 5 carries none.
            EXPECT_EQ(nextFloor, n < 5);
            // The boss and the stingers hold their cells; the start cell is free.
            EXPECT_EQ(f.map[f.boss.cellZ * f.width + f.boss.cellX].occupancy, CELL_WALL);
            // The boss's cell shows a wall while it stands there, and the room byte it covered is
            // kept in `savedCellByte`.
            EXPECT_EQ(f.boss.savedCellByte, f.boss.room);
            // An occupancy below `roomCount` is a room number, so the start cell belongs to a room
            // and not to a wall or a door.
            EXPECT_LT(f.map[f.startCellZ * f.width + f.startCellX].occupancy, f.roomCount);
            if (n == 5) {
                // The last floor needs at least 97 doors, so that index 96 exists before its cell
                // is read.
                ASSERT_GE(f.doorCount, 97);
                const DoorRecord& final = f.doors[96];
                EXPECT_EQ(f.map[final.cellZ * f.width + final.cellX].occupancy, 224);
            }
        }
        EXPECT_GT(ghosts, 0);
        EXPECT_GT(flames, 0);
        EXPECT_GT(stingers, 0);
        EXPECT_GT(anims, 0);
        EXPECT_GT(cardDoors, 0);
        EXPECT_GT(elevatorDoors, 0);
        // Every level must cover exactly these six code classes and no others.
        EXPECT_EQ(pickupClasses, (std::set<int>{0, 12, 16, 20, 21, 74}));
        EXPECT_EQ(triggers,
                  (std::set<int>{TRIGGER_WATER, TRIGGER_DARKNESS, TRIGGER_CEILING, TRIGGER_NEXT_FLOOR}));
    }
}

// Floor 3 is loaded but written under tags numbered 1. Reading those tags back must still yield
// floor 3, because the number is taken from the header data and not from the tag.
TEST_F(FloorFile, SaveOfFloorThreeIsTaggedAsFloorOneAndReloadsAsFloorThree) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 3), 0);
    const std::vector<uint8_t> save = SaveBytes();

    // The chunks in the save's order, each in the next directory slot, at the save's offsets.
    const char* order[] = {"SLHD", "GLBL", "TROM", "F1  ", "R1  ", "D1  ",
                           "E1  ", "21  ", "FL1 ", "O1  ", "31  ", "M1  "};
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_EQ(Tag(save, slot), order[slot]) << slot;
    // Each chunk has an 8-byte head of tag and length before its data. The directory ends at 8 +
    // 13 × 8 = 112, where `SLHD` begins. `GLBL` then begins at 112 + 8 + 34 = 154.
    EXPECT_EQ(U32At(save, 8 + 8 * 0 + 4), 112u);
    EXPECT_EQ(U32At(save, 8 + 8 * 1 + 4), 154u);
    EXPECT_EQ(U32At(save, 8 + 8 * 2 + 4), 2370u);
    EXPECT_EQ(U32At(save, 8 + 8 * 3 + 4), 3036u);
    // `ChunkData` gives 0 for a missing tag, so the save holds nothing tagged as floor 3.
    EXPECT_EQ(ChunkData(save, "F3  "), 0u);

    // Every floor chunk of the save holds the very bytes of the stage file's floor 3.
    File stage(std::fopen(StagePath(0).c_str(), "rb"));
    const std::vector<uint8_t> stageBytes = Contents(stage.get());
    const std::pair<const char*, const char*> pairs[] = {
        {"F3  ", "F1  "}, {"M3  ", "M1  "}, {"R3  ", "R1  "}, {"D3  ", "D1  "}, {"E3  ", "E1  "},
        {"23  ", "21  "}, {"FL3 ", "FL1 "}, {"O3  ", "O1  "}, {"33  ", "31  "}};
    for (const auto& [stageTag, saveTag] : pairs) {
        SCOPED_TRACE(saveTag);
        const size_t a = ChunkData(stageBytes, stageTag), b = ChunkData(save, saveTag);
        ASSERT_NE(a, 0u);
        ASSERT_NE(b, 0u);
        // The length field sits in the 4 bytes just before a chunk's data. Equal lengths and equal
        // bytes show the chunks are copied exactly, with no field changed.
        const uint32_t length = U32At(stageBytes, a - 4);
        ASSERT_EQ(U32At(save, b - 4), length);
        EXPECT_EQ(0, std::memcmp(&stageBytes[a], &save[b], length));
    }

    // Reloaded under the tags numbered 1, the floor knows it is floor 3, and saves the same bytes.
    FreeFloor();
    const std::string path = WriteNamed("floor3.sav", save);
    ASSERT_EQ(ReadFloor(path.c_str(), 1), 0);
    EXPECT_EQ(floorHeader.floorNumber, 3);
    // Writing the reloaded floor again must reproduce the save byte for byte, so a read followed
    // by a write changes nothing.
    EXPECT_EQ(SaveBytes(), save);
}

// Flames and ghosts are plain arrays, pick-ups and stingers are pointer lists. An emptied array
// still writes its chunk with length 0. An empty list writes no chunk, whether it was recreated
// with a capacity (pick-ups) or freed outright (stingers).
TEST_F(FloorFile, EmptyArraysGiveEmptyChunksAndEmptyListsNoChunk) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    FloorHeader& f = floorHeader;
    f.flames.clear();
    f.flameCount = 0;
    f.ghosts.clear();
    f.ghostCount = 0;
    FreePointerList(&f.pickups, 1);
    CreatePointerList(&f.pickups, MAX_PICKUPS);
    f.pickupCount = 0;
    FreePointerList(&f.stingers, 1);
    f.stingerCount = 0;

    File save = Scratch();
    WriteQuestSave(save.get());
    // `GetChunkLength` tells the two cases apart: 0 for a chunk that exists with no data, -1 for a
    // chunk that is absent.
    EXPECT_EQ(GetChunkLength("FL1 ", save.get()), 0);
    EXPECT_EQ(GetChunkLength("21  ", save.get()), 0);
    EXPECT_EQ(GetChunkLength("O1  ", save.get()), -1);
    EXPECT_EQ(GetChunkLength("31  ", save.get()), -1);
    // Ten chunks in thirteen slots: the rest stay empty.
    const std::vector<uint8_t> bytes = Contents(save.get());
    // The ten chunks are `SLHD`, `GLBL`, `TROM`, and F, R, D, E, 2, FL and M for the floor. That
    // puts M1 in slot 9 and leaves slots 10 to 12 with zero tags.
    EXPECT_EQ(Tag(bytes, 9), "M1  ");
    EXPECT_EQ(U32At(bytes, 8 + 8 * 10), 0u);

    FloorHeader back;
    ASSERT_EQ(ReadFloorChunks(save.get(), 1, back), 0);
    EXPECT_EQ(back.flameCount, 0);
    EXPECT_TRUE(back.flames.empty());
    EXPECT_EQ(back.pickups.count, 0);
    // With no O1 chunk the read still sets up the pick-up list with its full capacity, while the
    // stinger list only has to come back with a count of zero.
    EXPECT_EQ(back.pickups.capacity, MAX_PICKUPS);
    EXPECT_EQ(back.stingers.count, 0);
    FreeFloorRecords(back);
}

// The list is filled with copies of its first record up to `MAX_PICKUPS`, and the header count is
// raised to match by hand, as the list count and the header count are separate fields.
// `PushPointer` returning more than 0 is taken as success.
TEST_F(FloorFile, FullPickupListRoundTrips) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    FloorHeader& f = floorHeader;
    const auto* first = static_cast<const PickupRecord*>(GetPointerAt(&f.pickups, 0));
    while (f.pickups.count < MAX_PICKUPS) {
        auto* p = static_cast<PickupRecord*>(std::calloc(1, sizeof(PickupRecord)));
        *p = *first;
        ASSERT_GT(PushPointer(&f.pickups, p), 0);
    }
    f.pickupCount = MAX_PICKUPS;
    FloorHeader back;
    ASSERT_EQ(RoundTrip(f, back), 0);
    EXPECT_EQ(back.pickupCount, MAX_PICKUPS);
    EXPECT_EQ(back.pickups.count, MAX_PICKUPS);
    FreeFloorRecords(back);
}

TEST_F(FloorFile, ListShorterThanItsCountFailsTheWrite) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    // A header count one above the list's real length makes `WriteFloor` fail with -1 rather than
    // write a short chunk.
    floorHeader.pickupCount = static_cast<int16_t>(floorHeader.pickups.count + 1);
    File save = Scratch();
    ASSERT_EQ(WriteChunk("CHDR", QUEST_SAVE_SLOTS, 0, 0, nullptr, save.get()), 0);
    EXPECT_EQ(WriteFloor(save.get()), -1);
}

// A save of floor 2 is cut at a few fixed places and one byte into each floor chunk's data. Every
// failed read must leave the global floor exactly as it was: still floor 2, with a map of `width`
// × `height` cells.
TEST_F(FloorFile, TruncatedFileFailsAndLeavesTheFloorAsItWas) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 2), 0);
    const std::vector<uint8_t> save = SaveBytes();
    std::vector<size_t> cuts = {0, 4, 8, 100, save.size() - 1};
    for (const char* tag : {"F1  ", "R1  ", "D1  ", "E1  ", "21  ", "FL1 ", "O1  ", "31  ", "M1  "})
        cuts.push_back(ChunkData(save, tag) + 1);
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        const std::string path =
            WriteNamed("cut.sav", std::vector<uint8_t>(save.begin(), save.begin() + cut));
        EXPECT_EQ(ReadFloor(path.c_str(), 1), -1);
        EXPECT_EQ(floorHeader.floorNumber, 2);
        EXPECT_EQ(floorHeader.map.size(), static_cast<size_t>(floorHeader.width * floorHeader.height));
    }
    EXPECT_EQ(ReadFloor("/no/such/file", 1), -1);
    // The stage files hold floors 1 to 5, so asking for floor 6 fails like a missing file does.
    EXPECT_EQ(ReadFloor(StagePath(0).c_str(), 6), -1);
}

// Each case writes one 16-bit value at a byte offset inside the F1 data. Offsets 28 to 40 are the
// record counts, 92 starts the boss record (cell X at +0, cell Z at +2, type at +6, room at +128),
// and the water and ceiling fields sit at 262 to 280.
TEST_F(FloorFile, HeaderValuesOutOfRangeFailTheRead) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    const FloorHeader& f = floorHeader;
    const std::vector<uint8_t> save = SaveBytes();
    const size_t header = ChunkData(save, "F1  ");
    struct Case {
        const char* what;
        int offset;
        int value;
    };
    // An index equal to its count is one past the last valid entry, so `doorCount` or `roomCount`
    // used as an index must be rejected. Width 16000 fails on area alone whenever the height is 3
    // or more: 16000 × 3 = 48000, which is above 32767.
    const Case cases[] = {
        {"floor number 0", 0, 0},
        {"floor number 6", 0, 6},
        {"width 2", 2, 2},
        {"height 2", 4, 2},
        {"width x height over 32767", 2, 16000},
        {"elevator door past the doors", 6, f.doorCount},
        {"card door past the doors", 8, 120},
        {"no rooms", 28, 0},
        {"129 rooms", 28, 129},
        {"128 doors", 30, 128},
        {"negative doors", 30, -1},
        {"negative texture animations", 32, -1},
        {"negative stingers", 34, -1},
        {"negative ghosts", 36, -1},
        {"negative flames", 38, -1},
        {"257 pick-ups", 40, 257},
        {"current room past the rooms", 42, f.roomCount},
        {"start cell left of the map", 44, -1},
        {"start cell below the map", 46, f.height},
        {"boss cell outside", 92 + 0, f.width},
        {"boss type 5", 92 + 6, 5},
        {"boss room past the rooms", 92 + 128, f.roomCount},
        {"ceiling raised above its place", 280, -1},
        {"ceiling lowered past where it crushes", 280, CEILING_CRUSHES_AT + 1},
        {"water drained below its floor", 264, -1},
        {"water risen past where it drowns", 264, WATER_DROWNS_ABOVE + 1},
        // An occupant of a border cell would give its room's byte to the border when it leaves.
        {"boss on the left border", 92 + 0, 0},
        {"boss on the bottom border", 92 + 2, f.height - 1},
        // The ceiling comes down, stands or goes back up a step a tick.
        {"ceiling coming down two steps a tick", 278, 2},
        {"ceiling going up two steps a tick", 278, -2},
        // So does the water, a level a tick.
        {"water rising two levels a tick", 262, 2},
        {"water draining two levels a tick", 262, -2},
        // Counts beyond what the chunks hold.
        {"one room more than the chunk", 28, f.roomCount + 1},
        {"one door more than the chunk", 30, f.doorCount + 1},
        {"one animation more", 32, f.textureAnimCount + 1},
        {"one ghost more", 36, f.ghostCount + 1},
        {"one flame more", 38, f.flameCount + 1},
        {"one pick-up more", 40, f.pickupCount + 1},
        {"one stinger more", 34, f.stingerCount + 1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the good save, so exactly one field is wrong. A
        // failed read must also leave `out` with an empty map.
        std::vector<uint8_t> bad = save;
        PutI16(bad, header + c.offset, static_cast<int16_t>(c.value));
        const std::string path = WriteNamed("bad.sav", bad);
        FloorHeader out;
        File file(std::fopen(path.c_str(), "rb"));
        EXPECT_EQ(ReadFloorChunks(file.get(), 1, out), -1) << c.what;
        EXPECT_TRUE(out.map.empty()) << c.what;
    }
    // The unchanged save reads.
    const std::string path = WriteNamed("good.sav", save);
    FloorHeader out;
    File file(std::fopen(path.c_str(), "rb"));
    EXPECT_EQ(ReadFloorChunks(file.get(), 1, out), 0);
    FreeFloorRecords(out);
}

TEST_F(FloorFile, PickupsCountedWithoutTheirChunkFailTheRead) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    FreePointerList(&floorHeader.pickups, 1);
    CreatePointerList(&floorHeader.pickups, MAX_PICKUPS);
    floorHeader.pickupCount = 0;
    std::vector<uint8_t> save = SaveBytes();
    ASSERT_EQ(ChunkData(save, "O1  "), 0u);
    // The header claims 2 pick-ups while the save holds no O1 chunk at all, and the read must
    // notice that mismatch.
    PutI16(save, ChunkData(save, "F1  ") + 40, 2);
    const std::string path = WriteNamed("noO.sav", save);
    FloorHeader out;
    File file(std::fopen(path.c_str(), "rb"));
    EXPECT_EQ(ReadFloorChunks(file.get(), 1, out), -1);
}

// Each case spoils one record in the loaded floor and then round-trips it. The write accepts the
// bad value, so a -1 shows that the reader, not the writer, caught it.
TEST_F(FloorFile, RecordIndicesOutOfRangeFailTheRead) {
    struct Case {
        const char* what;
        std::function<void(FloorHeader&)> spoil;
    };
    auto pickup = [](FloorHeader& f) { return static_cast<PickupRecord*>(f.pickups.items[0]); };
    auto stinger = [](FloorHeader& f) { return static_cast<StingerRecord*>(f.stingers.items[0]); };
    const Case cases[] = {
        {"border cell not a wall", [](FloorHeader& f) { f.map[1].occupancy = 0; }},
        {"map room past the rooms", [](FloorHeader& f) { f.map[f.width + 1].occupancy = 100; }},
        {"map door past the doors",
         [](FloorHeader& f) {
             // Door cells are marked `DOOR_CELL_BASE` plus the door's index, so adding `doorCount`
             // names a door one past the last.
             f.map[f.width + 1].occupancy = static_cast<uint8_t>(DOOR_CELL_BASE + f.doorCount);
         }},
        {"room with 11 doors", [](FloorHeader& f) { f.rooms[0].doorCount = 11; }},
        {"room door past the doors", [](FloorHeader& f) { f.rooms[0].doors[0] = f.doorCount; }},
        {"door room past the rooms", [](FloorHeader& f) { f.doors[0].roomB = f.roomCount; }},
        {"door cell outside", [](FloorHeader& f) { f.doors[0].cellZ = -1; }},
        {"door state 9", [](FloorHeader& f) { f.doors[0].state = 9; }},
        {"ghost kind 5", [](FloorHeader& f) { f.ghosts[0].kind = 5; }},
        {"flame kind 2", [](FloorHeader& f) { f.flames[0].kind = 2; }},
        {"flame room past the rooms", [](FloorHeader& f) { f.flames[0].room = -1; }},
        {"pick-up code 75", [=](FloorHeader& f) { pickup(f)->code = 75; }},
        {"pick-up room past the rooms", [=](FloorHeader& f) { pickup(f)->room = f.roomCount; }},
        {"pick-up cell outside", [=](FloorHeader& f) { pickup(f)->cellX = f.width; }},
        {"stinger on the right border", [=](FloorHeader& f) { stinger(f)->cellX = f.width - 1; }},
        {"stinger on the top border", [=](FloorHeader& f) { stinger(f)->cellZ = 0; }},
        {"stinger kind 15", [=](FloorHeader& f) { stinger(f)->kind = 15; }},
        {"stinger part 30", [=](FloorHeader& f) { stinger(f)->carriedPart = 30; }},
        {"stinger room past the rooms", [=](FloorHeader& f) { stinger(f)->room = f.roomCount; }},
        {"stinger keeps a room past the rooms",
         [=](FloorHeader& f) { stinger(f)->savedCellByte = f.roomCount; }},
        {"boss keeps a door past the doors",
         [](FloorHeader& f) { f.boss.savedCellByte = static_cast<int16_t>(DOOR_CELL_BASE + f.doorCount); }},
        // Places off the map, each one a 16-bit half of a coordinate at its largest or smallest.
        {"stinger 32767 high", [=](FloorHeader& f) { stinger(f)->position.y = 32767 * GFX_ONE; }},
        {"stinger right of the map", [=](FloorHeader& f) { stinger(f)->position.x = f.width * GFX_ONE + 1; }},
        {"flame 32767 high", [](FloorHeader& f) { f.flames[0].position.y = 32767 * GFX_ONE; }},
        {"flame north of the map", [](FloorHeader& f) { f.flames[0].position.z = 32767 * GFX_ONE; }},
        {"flame south of the map", [](FloorHeader& f) { f.flames[0].position.z = -32768 * GFX_ONE; }},
        {"flame left of the map", [](FloorHeader& f) { f.flames[0].position.x = -1; }},
        {"boss below the map", [](FloorHeader& f) { f.boss.position.z = -(f.height * GFX_ONE + 1); }},
        {"ghost beyond the widest map", [](FloorHeader& f) { f.ghosts[0].position.x = -10923 * GFX_ONE; }},
        {"ghost deep below the floor", [](FloorHeader& f) { f.ghosts[0].position.y = -32768 * GFX_ONE; }},
        // Waits that would keep the boss down for good, or never let it act.
        {"boss down for good", [](FloorHeader& f) { f.boss.respawnTicks = INT32_MAX; }},
        {"boss down -1 frames", [](FloorHeader& f) { f.boss.respawnTicks = -1; }},
        {"boss down INT_MIN frames", [](FloorHeader& f) { f.boss.respawnTicks = INT32_MIN; }},
        {"boss attacks every INT_MIN frames", [](FloorHeader& f) { f.boss.attackInterval = INT32_MIN; }},
        {"boss attacks every -1 frames", [](FloorHeader& f) { f.boss.attackInterval = -1; }},
        {"boss attacks every 30001 frames", [](FloorHeader& f) { f.boss.attackInterval = 30001; }},
        {"boss steps every -5 frames", [](FloorHeader& f) { f.boss.walkSoundInterval = -5; }},
        {"boss needs no fall for the key", [](FloorHeader& f) { f.boss.deathsNeeded = 0; }},
        {"boss needs 1001 falls for the key", [](FloorHeader& f) { f.boss.deathsNeeded = 1001; }},
        // Kept from the last tick and used before the next one recomputes them.
        {"boss's step toward the robot beyond the floor",
         [](FloorHeader& f) { f.boss.toPlayer.x = INT32_MAX; }},
        {"boss's step far below", [](FloorHeader& f) { f.boss.toPlayer.z = -10923 * GFX_ONE; }},
        {"stinger heading not a number",
         [=](FloorHeader& f) { stinger(f)->heading = std::numeric_limits<double>::quiet_NaN(); }},
        {"stinger heading infinite",
         [=](FloorHeader& f) { stinger(f)->heading = -std::numeric_limits<double>::infinity(); }},
    };
    // The stage floor is reloaded before every case, so spoiled values never build up from one
    // case to the next.
    for (const Case& c : cases) {
        ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
        c.spoil(floorHeader);
        FloorHeader out;
        EXPECT_EQ(RoundTrip(floorHeader, out), -1) << c.what;
        FreeFloorRecords(out);
    }
    // A ghost drifts off the map as it circles the robot, and may start high above it; a stinger
    // may stand on the map's very edge.
    const Case sound[] = {
        {"ghost off the map",
         [](FloorHeader& f) {
             f.ghosts[0].position = {-40 * GFX_ONE, 30 * GFX_ONE, 0};
         }},
        {"ghost at the widest map's reach",
         [](FloorHeader& f) {
             f.ghosts[0].position = {10922 * GFX_ONE, -10922 * GFX_ONE, -10922 * GFX_ONE};
         }},
        {"stinger on the far edge",
         [=](FloorHeader& f) {
             stinger(f)->position = {f.width * GFX_ONE, 0, -f.height * GFX_ONE};
         }},
        {"boss at its longest waits",
         [](FloorHeader& f) {
             f.boss.respawnTicks = 30000;
             f.boss.attackInterval = 30000;
             f.boss.walkSoundInterval = 30000;
         }},
        {"stinger heading many turns round, boss's step across the widest map",
         [=](FloorHeader& f) {
             // A huge but finite heading is allowed, while NaN and infinity are rejected above.
             stinger(f)->heading = 1e300;
             f.boss.toPlayer = {10922 * GFX_ONE, 0, -10922 * GFX_ONE};
         }},
        {"boss up at once, acting every frame",
         [](FloorHeader& f) {
             f.boss.respawnTicks = 0;
             f.boss.attackInterval = 0;
             f.boss.walkSoundInterval = 0;
         }},
        {"boss and stinger in the corners inside the border, the ceiling going back up",
         [=](FloorHeader& f) {
             f.boss.cellX = 1;
             f.boss.cellZ = 1;
             stinger(f)->cellX = static_cast<int16_t>(f.width - 2);
             stinger(f)->cellZ = static_cast<int16_t>(f.height - 2);
             f.ceilingDirection = -1;
         }},
        // Play ends the game at the next tick: the crush and the drowning.
        {"the ceiling at the top of its steps coming down, the water at the drowning level rising",
         [](FloorHeader& f) {
             // A floor one tick from crushing or drowning is still a valid save; ending the game
             // is left to play.
             f.ceilingSteps = CEILING_CRUSHES_AT;
             f.ceilingDirection = 1;
             f.waterLevel = WATER_DROWNS_ABOVE;
             f.waterDirection = 1;
         }},
        {"the water at its floor draining", [](FloorHeader& f) { f.waterDirection = -1; }},
    };
    for (const Case& c : sound) {
        ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
        c.spoil(floorHeader);
        FloorHeader out;
        EXPECT_EQ(RoundTrip(floorHeader, out), 0) << c.what;
        FreeFloorRecords(out);
    }
}

// The robot's cell must be inside the map, and the low byte of its saved cell must name a room of
// this floor.
TEST_F(FloorFile, LoadedRobotMustStandOnTheFloor) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    RobotRecord robot;
    robot.cellX = 2;
    robot.cellZ = 2;
    robot.savedCellByte = 0;
    EXPECT_EQ(CheckRobotOnFloor(robot, floorHeader), nullptr);
    // 0x7F00 has a low byte of 0, so it reads as room 0 and passes.
    robot.savedCellByte = 0x7F00;  // only the low byte counts
    EXPECT_EQ(CheckRobotOnFloor(robot, floorHeader), nullptr);
    robot.savedCellByte = floorHeader.roomCount;
    EXPECT_NE(CheckRobotOnFloor(robot, floorHeader), nullptr);
    robot.savedCellByte = 0;
    robot.cellZ = floorHeader.height;
    EXPECT_NE(CheckRobotOnFloor(robot, floorHeader), nullptr);
    robot.cellZ = 2;
    // Five halves of a cell in x and minus five halves in z put the robot in the middle of cell
    // (2, 2). The z value is negative because the map's z axis runs downward.
    robot.position = {GFX_ONE * 5 / 2, GFX_ONE, -GFX_ONE * 5 / 2};
    EXPECT_EQ(CheckRobotOnFloor(robot, floorHeader), nullptr);
    for (const GfxVector& off :
         {GfxVector{-1, GFX_ONE, -GFX_ONE}, GfxVector{GFX_ONE, 32767 * GFX_ONE, -GFX_ONE},
          GfxVector{GFX_ONE, GFX_ONE, GFX_ONE}}) {
        // The three failing points are just left of the map, at the largest height, and one cell
        // on the positive side of z.
        robot.position = off;
        EXPECT_NE(CheckRobotOnFloor(robot, floorHeader), nullptr) << off.x << " " << off.y << " " << off.z;
    }
    // The point its sight picked last, where the next shot is placed: anywhere within the floor's
    // reach, as a pick may hit a ghost off the map.
    robot.position = {GFX_ONE * 5 / 2, GFX_ONE, -GFX_ONE * 5 / 2};
    // Unlike the robot's own position, the pick point may lie as far as 10922 cells out on any
    // axis; 10923 cells or the limits of a 32-bit value are rejected.
    robot.pickPoint = {-10922 * GFX_ONE, 10922 * GFX_ONE, 10922 * GFX_ONE};
    EXPECT_EQ(CheckRobotOnFloor(robot, floorHeader), nullptr);
    for (const GfxVector& beyond :
         {GfxVector{INT32_MAX, 0, 0}, GfxVector{0, -10923 * GFX_ONE, 0}, GfxVector{0, 0, INT32_MIN}}) {
        robot.pickPoint = beyond;
        EXPECT_NE(CheckRobotOnFloor(robot, floorHeader), nullptr)
            << beyond.x << " " << beyond.y << " " << beyond.z;
    }
}

TEST_F(FloorFile, HandlesInTheFileNeverReachTheProgram) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 1), 0);
    FloorHeader& f = floorHeader;
    // Every resource handle in the floor is set to `STALE_ID`, to show that a file can carry any
    // value in those fields.
    MakeStale(f.waterModel, f.boss.spriteTexture, f.boss.flashTexture, f.boss.sprite, f.boss.polygon,
              f.boss.material);
    for (RoomRecord& r : f.rooms)
        MakeStale(r.model);
    for (DoorRecord& d : f.doors)
        MakeStale(d.panelModel, d.frameModel);
    for (TextureAnimRecord& a : f.textureAnims)
        MakeStale(a.texture);
    for (GhostRecord& g : f.ghosts)
        MakeStale(g.sprite, g.polygon, g.material);
    for (FlameRecord& fl : f.flames)
        MakeStale(fl.sprite);
    for (int i = 0; i < f.pickupCount; ++i)
        MakeStale(static_cast<PickupRecord*>(f.pickups.items[i])->model);
    for (int i = 0; i < f.stingerCount; ++i) {
        auto* s = static_cast<StingerRecord*>(f.stingers.items[i]);
        MakeStale(s->model, s->carriedPartModel);
    }
    // Written as they stand...
    const std::vector<uint8_t> save = SaveBytes();
    // The stale value is stored unchanged in the R1 data at byte 28 and in the 31 data at byte 42.
    EXPECT_EQ(U32At(save, ChunkData(save, "R1  ") + 28), STALE_ID);
    EXPECT_EQ(U32At(save, ChunkData(save, "31  ") + 42), STALE_ID);

    // ...and cleared on reading, so no destroy ever sees them.
    FloorHeader back;
    File file(std::fopen(WriteNamed("stale.sav", save).c_str(), "rb"));
    ASSERT_EQ(ReadFloorChunks(file.get(), 1, back), 0);
    const BossRecord& b = back.boss;
    // Every handle the read produces must be clear, whatever the file held.
    EXPECT_TRUE(AllClear(back.waterModel, b.spriteTexture, b.flashTexture, b.sprite, b.polygon, b.material));
    for (const RoomRecord& r : back.rooms)
        EXPECT_TRUE(AllClear(r.model));
    for (const DoorRecord& d : back.doors)
        EXPECT_TRUE(AllClear(d.panelModel, d.frameModel));
    for (const TextureAnimRecord& a : back.textureAnims)
        EXPECT_TRUE(AllClear(a.texture));
    for (const GhostRecord& g : back.ghosts)
        EXPECT_TRUE(AllClear(g.sprite, g.polygon, g.material));
    for (const FlameRecord& fl : back.flames)
        EXPECT_TRUE(AllClear(fl.sprite));
    for (int i = 0; i < back.pickupCount; ++i)
        EXPECT_TRUE(AllClear(static_cast<PickupRecord*>(back.pickups.items[i])->model));
    for (int i = 0; i < back.stingerCount; ++i) {
        auto* s = static_cast<StingerRecord*>(back.stingers.items[i]);
        EXPECT_TRUE(AllClear(s->model, s->carriedPartModel));
    }
    FreeFloorRecords(back);
}

TEST_F(FloorFile, FreeFloorEmptiesArraysListsAndCounts) {
    ASSERT_EQ(ReadFloor(StagePath(0).c_str(), 4), 0);
    // `FreeFloor` empties every array, nulls both list buffers and zeroes each record count. Other
    // header fields such as the floor number stay as they were, and a second call must also
    // succeed.
    FreeFloor();
    const FloorHeader& f = floorHeader;
    EXPECT_TRUE(f.map.empty() && f.rooms.empty() && f.doors.empty() && f.textureAnims.empty() &&
                f.ghosts.empty() && f.flames.empty());
    EXPECT_EQ(f.pickups.items, nullptr);
    EXPECT_EQ(f.stingers.items, nullptr);
    EXPECT_EQ(f.roomCount | f.doorCount | f.textureAnimCount | f.stingerCount | f.ghostCount | f.flameCount |
                  f.pickupCount,
              0);
    EXPECT_EQ(f.floorNumber, 4);  // the rest of the header stays
    FreeFloor();                  // twice is harmless
}

}  // namespace
