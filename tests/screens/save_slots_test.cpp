// The saved-game files: their byte layouts, the slots kept without a gap, saves that keep the
// old one whatever step fails, and loads that refuse a damaged or foreign file before the
// screen is touched.
#include "screens/save_slots.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gfx3d/gfx_library.h"
#include "gfx3d/gfx_model.h"
#include "gfx3d/gfx_objects.h"
#include "platform/system/files.h"
#include "quest/floor_file.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/stage_data.h"
#include "quest/world_files.h"
#include "save_fixture.h"
#include "shell/shell_state.h"
#include "support/test_paths.h"
#include "workshop/workshop_frame.h"

using namespace plat;
using testing_support::MakeOld;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

void PutI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

struct DirectoryEntry {
    std::string tag;
    uint32_t offset;
};

std::vector<DirectoryEntry> Directory(const std::vector<uint8_t>& b) {
    std::vector<DirectoryEntry> entries;
    for (uint32_t i = 0; i < U32At(b, 4) / 8; ++i)
        entries.push_back(
            {std::string(reinterpret_cast<const char*>(&b[8 + i * 8]), 4), U32At(b, 12 + i * 8)});
    return entries;
}

uint32_t ChunkOffset(const std::vector<uint8_t>& b, const std::string& tag) {
    for (const DirectoryEntry& e : Directory(b)) {
        if (e.tag == tag) return e.offset;
    }
    ADD_FAILURE() << "no chunk " << tag;
    return 0;
}

using SaveSlots = testing_support::SaveFixture;

// ---- Layouts -------------------------------------------------------------------------------

TEST_F(SaveSlots, AWorkshopSaveIsThe186BytesOfTheGoldenFileAndItsTitleIsCutInPlace) {
    OpenScreen(SCREEN_WORKSHOP);
    SetRobotIndex(2);
    char title[] = "ROBOT TWO HALF BUILT BEFORE THE CLOCK RAN OUT";
    ASSERT_EQ(WriteSaveSlot(0, title), 0);
    EXPECT_STREQ(title, "ROBOT TWO HALF BUILT BEFORE THE");  // 31 characters
    const std::vector<uint8_t> bytes = ReadBytes(SlotFile(0));
    EXPECT_EQ(bytes.size(), size_t{WORKSHOP_SAVE_SIZE});
    EXPECT_EQ(bytes, ReadBytes(testing_support::SourceDir() + "/tests/screens/golden/workshop_save.sav"));
    EXPECT_EQ(workshopState.robot, 2);

    // A title of exactly 31 characters stays whole, a short one too; the size never changes.
    char whole[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    ASSERT_EQ(WriteSaveSlot(1, whole), 1);
    EXPECT_STREQ(whole, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    char read[SAVE_TITLE_SIZE];
    EXPECT_EQ(ReadSaveSlotTitle(1, read), 1);
    EXPECT_STREQ(read, whole);
    EXPECT_EQ(ReadBytes(SlotFile(1)).size(), size_t{WORKSHOP_SAVE_SIZE});
}

TEST_F(SaveSlots, TheWorkshopStateRecordHasItsFieldsAtTheirOffsets) {
    WorkshopState s;
    s.score = -5;
    s.elapsedSeconds = 4000000000u;
    s.filledCount = 49;
    for (int i = 0; i < 49; ++i)
        s.filledTags[i] = static_cast<int16_t>(i + 2);
    s.filledTags[49] = 99;  // past the count: written as zero
    s.robot = 2;
    std::array<uint8_t, WORKSHOP_STATE_SIZE> b{};
    EncodeWorkshopState(s, b);
    const std::vector<uint8_t> v(b.begin(), b.end());
    EXPECT_EQ(U32At(v, 0), 0xFFFFFFFBu);
    EXPECT_EQ(U32At(v, 4), 4000000000u);
    EXPECT_EQ(v[8] | v[9] << 8, 49);
    EXPECT_EQ(v[10] | v[11] << 8, 2);
    EXPECT_EQ(v[106] | v[107] << 8, 50);
    EXPECT_EQ(v[108] | v[109] << 8, 0);
    EXPECT_EQ(v[110] | v[111] << 8, 2);
    WorkshopState back;
    DecodeWorkshopState(b, back);
    EXPECT_EQ(back.score, -5);
    EXPECT_EQ(back.filledCount, 49);
    EXPECT_EQ(back.filledTags[48], 50);
    EXPECT_EQ(CheckWorkshopState(back), nullptr);
}

TEST_F(SaveSlots, FilledSlotsAreTheShownChildrenInTagOrderPassingOverMissingOnes) {
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
    GfxModel robot = GfxCreateEmptyModel();
    for (int32_t tag : {1, 2, 3, 5, 6, 8}) {  // 4 and 7 are missing from the model
        GfxModel child = GfxCreateEmptyModel();
        GfxSetModelTag(child, tag);
        GfxSetModelState(child, tag == 3 || tag == 8 ? 1 : 2);
        GfxAddChildModel(robot, child);
    }
    WorkshopState s;
    s.filledTags[3] = 77;
    CollectFilledTags(robot, 8, s);
    EXPECT_EQ(s.filledCount, 3);
    EXPECT_EQ(std::vector<int16_t>(s.filledTags, s.filledTags + 3), (std::vector<int16_t>{2, 5, 6}));
    CollectFilledTags(robot, 5, s);  // the database's slot count bounds the walk
    EXPECT_EQ(s.filledCount, 2);
    CollectFilledTags(GfxModel{}, 8, s);  // no robot model: nothing filled
    EXPECT_EQ(s.filledCount, 0);
    GfxCloseLibrary();
}

TEST_F(SaveSlots, AQuestSaveHoldsItsChunksInOrderAtTheirOffsetsWithTheLevelLast) {
    StartQuest();
    OpenScreen(SCREEN_QUEST);
    SetWorkshopScore(70000);
    SaveQuest(0, "FLOOR THREE");
    SetWorkshopScore(0);
    const std::vector<uint8_t> b = ReadBytes(SlotFile(0));
    ASSERT_GT(b.size(), 3044u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "CHDR");
    EXPECT_EQ(U32At(b, 4), 104u);
    std::vector<std::string> tags;
    for (const DirectoryEntry& e : Directory(b)) {
        if (e.tag != std::string(4, '\0')) tags.push_back(e.tag);
    }
    std::vector<std::string> expected = {"SLHD", "GLBL", "TROM", "F1  ", "R1  ",
                                         "D1  ", "E1  ", "21  ", "FL1 "};
    if (floorHeader.pickupCount > 0) expected.push_back("O1  ");
    if (floorHeader.stingerCount > 0) expected.push_back("31  ");
    expected.push_back("M1  ");
    expected.push_back("LEVL");
    EXPECT_EQ(tags, expected);
    EXPECT_EQ(ChunkOffset(b, "SLHD"), 112u);
    EXPECT_EQ(ChunkOffset(b, "GLBL"), 154u);
    EXPECT_EQ(ChunkOffset(b, "TROM"), 2370u);
    EXPECT_EQ(ChunkOffset(b, "F1  "), 3036u);
    EXPECT_EQ(b[120] | b[121] << 8, SAVE_KIND_QUEST);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[122])), "FLOOR THREE");
    const uint32_t level = ChunkOffset(b, "LEVL");
    EXPECT_EQ(U32At(b, level + 4), 6u);
    EXPECT_EQ(b[level + 8] | b[level + 9] << 8, 2);
    EXPECT_EQ(U32At(b, level + 10), 70000u);  // the workshop score
    EXPECT_EQ(level + 14, b.size());          // the last thing in the file
}

// ---- Round trips through the slot functions ------------------------------------------------

TEST_F(SaveSlots, AQuestSavedOnFloor3IsLoadedInAFreshRunWithEveryRecordItsScoreAndItsLevel) {
    StartQuest();
    robotRecord.itemCount = 3;
    robotRecord.items[0] = 1;
    robotRecord.items[1] = 4;
    robotRecord.items[2] = 7;
    robotRecord.weapons[2].owned = 1;
    robotRecord.weapons[2].ammo = 37;
    robotRecord.currentWeapon = 2;
    robotRecord.partPresent[3] = 0;
    robotRecord.score = 12345;
    floorHeader.waterDirection = 1;
    floorHeader.waterLevel = 7;
    if (floorHeader.stingers.count > 0)
        static_cast<StingerRecord*>(floorHeader.stingers.items[0])->carriedPart = 3;  // the lost part
    HWND before = OpenScreen(SCREEN_QUEST);
    SaveQuest(4, "WATER RISING");
    const std::vector<uint8_t> saved = ReadBytes(SlotFile(4));

    // A fresh run: nothing of the quest in memory, the main menu up, level 0.
    DestroyWindow(before);
    FreeFloor();
    floorHeader = FloorHeader{};
    robotRecord = RobotRecord{};
    globalTables = GlobalTables{};
    SetQuestLevel(0);
    HWND menu = OpenScreen(SCREEN_MAIN_MENU);
    ASSERT_EQ(LoadSaveSlot(4), SAVE_KIND_QUEST);
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_TRUE(IsWindow(GetQuestFrame()));
    EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
    EXPECT_EQ(GetQuestLevel(), 2);
    EXPECT_EQ(robotRecord.score, 12345);
    EXPECT_TRUE(harness.boxes.empty());

    // The cockpit and the quest view read what the start parameters name.
    int16_t mode = -1, record = -1, floor = -1;
    std::string path;
    GetQuestStart(&mode, &record, &floor, path);
    EXPECT_EQ(mode, QUEST_START_SAVED);
    EXPECT_EQ(record, 0);
    EXPECT_EQ(floor, 1);
    ASSERT_EQ(ReadRobotRecord(path.c_str(), record), 0);
    ASSERT_EQ(ReadGlobalTables(path.c_str()), 0);
    ASSERT_EQ(ReadFloor(path.c_str(), floor), 0);
    EXPECT_EQ(floorHeader.floorNumber, 3);
    EXPECT_EQ(floorHeader.waterLevel, 7);
    EXPECT_EQ(robotRecord.itemCount, 3);
    EXPECT_EQ(robotRecord.weapons[2].ammo, 37);

    // Saved again from what was loaded, the file is the same to the byte: every record came back.
    SaveQuest(5, "WATER RISING");
    EXPECT_EQ(ReadBytes(SlotFile(5)), saved);
}

TEST_F(SaveSlots, OnlyTheWorkshopAndTheQuestAreSavedAndAMissingSettingsFileStopsEverything) {
    SetScreenMode(SCREEN_MAIN_MENU);
    char title[] = "MENU";
    EXPECT_EQ(WriteSaveSlot(0, title), -1);
    SetScreenMode(SCREEN_WORKSHOP);
    EXPECT_EQ(WriteSaveSlot(MAX_SAVE_SLOTS, title), -1);
    EXPECT_TRUE(std::filesystem::is_empty(saveFolder));

    SaveWorkshop(0, "KEPT");
    std::filesystem::remove(root / "zandrel.ini");
    std::string path = "unchanged";
    EXPECT_EQ(GetSaveSlotPath(path, 0), -1);
    EXPECT_EQ(path, "unchanged");
    char read[SAVE_TITLE_SIZE];
    EXPECT_EQ(ReadSaveSlotTitle(0, read), -1);
    EXPECT_EQ(WriteSaveSlot(1, title), -1);
    EXPECT_EQ(LoadSaveSlot(0), -1);
    EXPECT_EQ(DeleteSaveSlot(0), -1);
    EXPECT_TRUE(FileExists(SlotFile(0).c_str()));
}

TEST_F(SaveSlots, TheLongestInstallationFolderGivesSlotPathsOfFullLength) {
    // The settings keep 79 characters of a folder; its slot paths run to 96 characters.
    const std::string deep = root / std::string(79 - root.Path().size() - 1, 'd');
    ASSERT_EQ(deep.size(), 79u);
    root.Write("zandrel.ini",
               "[Installation]\nFullInstallation=1\nCDPath=" + deep + "\nHDPath=" + deep + "\n");
    std::filesystem::create_directories(deep + "/SAVELOAD");
    std::string path;
    ASSERT_EQ(GetSaveSlotPath(path, 8), 0);
    EXPECT_EQ(path, deep + "\\SAVELOAD\\zd8.sav");
    EXPECT_EQ(path.size(), 96u);
    SaveWorkshop(0, "DEEP");
    char read[SAVE_TITLE_SIZE];
    EXPECT_EQ(ReadSaveSlotTitle(0, read), 0);
    EXPECT_STREQ(read, "DEEP");
}

// ---- Slots without a gap -------------------------------------------------------------------

TEST_F(SaveSlots, DeletingMovesEveryLaterSaveOneSlotDown) {
    struct Case {
        int count;
        int16_t deleted;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {5, 2, {"S0", "S1", "S3", "S4"}},
        {5, 4, {"S0", "S1", "S2", "S3"}},
        {3, 0, {"S1", "S2"}},
        {1, 0, {}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(saveFolder);
        std::filesystem::create_directories(saveFolder);
        for (int i = 0; i < c.count; ++i)
            SaveWorkshop(static_cast<int16_t>(i), ("S" + std::to_string(i)).c_str());
        EXPECT_EQ(DeleteSaveSlot(c.deleted), 0);
        EXPECT_EQ(ListTitles(), c.left) << "delete " << c.deleted << " of " << c.count;
        EXPECT_FALSE(FileExists(SlotFile(c.count - 1).c_str()));
    }
    EXPECT_EQ(DeleteSaveSlot(3), -1);  // no such save
}

TEST_F(SaveSlots, AGapEndsTheListAndTheNextSaveFillsIt) {
    for (int16_t i = 0; i < 3; ++i)
        SaveWorkshop(i, ("S" + std::to_string(i)).c_str());
    SaveWorkshop(4, "S4");
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"S0", "S1", "S2"}));
    SaveWorkshop(3, "S3");
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"S0", "S1", "S2", "S3", "S4"}));
}

// ---- Faults --------------------------------------------------------------------------------

// Fails the n-th step of the file layer (a write, the flush, the close or the rename).
struct FailNth {
    int n;
    int seen = 0;
    bool operator()(FileStep, const std::string&) { return ++seen == n; }
};

TEST_F(SaveSlots, AFailureAtAnyStepOfASaveKeepsTheOldSaveAndLeavesNoTemporaryFile) {
    StartQuest();
    for (int16_t mode : {SCREEN_WORKSHOP, SCREEN_QUEST}) {
        SCOPED_TRACE(mode);
        SetScreenMode(mode);
        char old[] = "OLD SAVE";
        ASSERT_EQ(WriteSaveSlot(0, old), 0);
        const std::vector<uint8_t> before = ReadBytes(SlotFile(0));
        int failures = 0;
        for (int n = 1;; ++n) {
            auto fail = std::make_shared<FailNth>(FailNth{n});
            SetFileFaultHook([fail](FileStep step, const std::string& path) { return (*fail)(step, path); });
            char title[] = "NEW SAVE";
            const int16_t result = WriteSaveSlot(0, title);
            SetFileFaultHook({});
            if (result == 0) break;
            ++failures;
            ASSERT_EQ(result, -1);
            EXPECT_EQ(ReadBytes(SlotFile(0)), before) << "step " << n;
            EXPECT_EQ(ListTitles(), std::vector<std::string>{"OLD SAVE"}) << "step " << n;
            EXPECT_TRUE(TemporaryFiles().empty()) << "step " << n;
            ASSERT_LT(n, 10000);
        }
        EXPECT_GE(failures, mode == SCREEN_WORKSHOP ? 12 : 20);  // writes, flush, close, rename
        EXPECT_EQ(ListTitles(), std::vector<std::string>{"NEW SAVE"});
        EXPECT_TRUE(TemporaryFiles().empty());
    }
}

TEST_F(SaveSlots, ADeletionThatCannotRemoveOrRenameStopsThere) {
    for (int16_t i = 0; i < 4; ++i)
        SaveWorkshop(i, ("S" + std::to_string(i)).c_str());
    SetFileFaultHook([](FileStep step, const std::string&) { return step == FileStep::Remove; });
    EXPECT_EQ(DeleteSaveSlot(1), -1);
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"S0", "S1", "S2", "S3"}));
    int renames = 0;
    SetFileFaultHook(
        [&](FileStep step, const std::string&) { return step == FileStep::Rename && ++renames == 2; });
    EXPECT_EQ(DeleteSaveSlot(1), -1);
    // S2 moved down; S3 could not follow, so the list ends at the gap it left.
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"S0", "S2"}));
    EXPECT_TRUE(FileExists(SlotFile(3).c_str()));
}

// A damaged or foreign file in the slot: the load says so and changes nothing.
TEST_F(SaveSlots, DamagedOrForeignSavesAreRefusedWithTheScreenUntouched) {
    StartQuest();
    SaveQuest(1, "QUEST");
    SaveWorkshop(2, "WORKSHOP");
    const std::vector<uint8_t> quest = ReadBytes(SlotFile(1));
    const std::vector<uint8_t> workshop = ReadBytes(SlotFile(2));
    const uint32_t trom = ChunkOffset(quest, "TROM") + 8;
    const uint32_t header = ChunkOffset(quest, "F1  ") + 8;
    const uint32_t level = ChunkOffset(quest, "LEVL") + 8;
    constexpr size_t ASHD = 74;

    struct Damage {
        std::string what;
        std::function<std::vector<uint8_t>()> make;
    };
    std::vector<Damage> damages;
    auto truncated = [](const std::vector<uint8_t>& b, size_t n) {
        return std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(n));
    };
    auto changed = [](std::vector<uint8_t> b, size_t at, int16_t v) {
        PutI16(b, at, v);
        return b;
    };
    // Cut inside every chunk of both kinds.
    for (const DirectoryEntry& e : Directory(quest)) {
        if (e.offset == 0) continue;
        damages.push_back({"quest cut in " + e.tag, [=] { return truncated(quest, e.offset + 9); }});
    }
    damages.push_back({"workshop cut in SLHD", [=] { return truncated(workshop, 40); }});
    damages.push_back({"workshop cut in ASHD", [=] { return truncated(workshop, 185); }});
    damages.push_back({"workshop robot 7", [=] { return changed(workshop, ASHD + 110, 7); }});
    damages.push_back({"workshop robot -1", [=] { return changed(workshop, ASHD + 110, -1); }});
    damages.push_back({"workshop 51 parts", [=] { return changed(workshop, ASHD + 8, 51); }});
    damages.push_back({"workshop -1 parts", [=] { return changed(workshop, ASHD + 8, -1); }});
    damages.push_back(
        {"workshop tag 1", [=] { return changed(changed(workshop, ASHD + 8, 1), ASHD + 10, 1); }});
    damages.push_back({"workshop tag twice", [=] {
                           auto b = changed(changed(workshop, ASHD + 8, 2), ASHD + 10, 5);
                           return changed(b, ASHD + 12, 5);
                       }});
    damages.push_back({"workshop without state", [=] {
                           auto b = truncated(workshop, 66);
                           b[16] = 0;  // its directory entry gone too
                           return b;
                       }});
    damages.push_back({"quest robot 7", [=] { return changed(quest, trom, 7); }});
    damages.push_back({"quest robot off the map", [=] { return changed(quest, trom + 2, 500); }});
    damages.push_back({"quest 30000 rooms", [=] { return changed(quest, header + 28, 30000); }});
    damages.push_back({"quest level 5", [=] { return changed(quest, level, 5); }});
    // One 16-bit half of a place at its largest: a stinger 32767 units up, a flame as high or as
    // far north; the map view would frame them all.
    const uint32_t stinger = ChunkOffset(quest, "31  ") + 8;
    const uint32_t flame = ChunkOffset(quest, "FL1 ") + 8;
    damages.push_back({"quest stinger 32767 high", [=] { return changed(quest, stinger + 28, 32767); }});
    damages.push_back({"quest flame 32767 high", [=] { return changed(quest, flame + 10, 32767); }});
    damages.push_back({"quest flame 32767 north", [=] { return changed(quest, flame + 14, 32767); }});
    damages.push_back(
        {"quest workshop score -1", [=] { return changed(changed(quest, level + 2, -1), level + 4, -1); }});
    damages.push_back({"foreign text", [] {
                           const std::string t = "this is not a saved game\n";
                           return std::vector<uint8_t>(t.begin(), t.end());
                       }});
    damages.push_back({"empty file", [] { return std::vector<uint8_t>{}; }});
    damages.push_back({"directory past the end", [=] {
                           std::vector<uint8_t> b = truncated(workshop, 24);
                           b[4] = 0xF8;
                           b[5] = 0xFF;
                           return b;
                       }});

    // The quest beneath; the refusal is owned by it, or by the main window when the cockpit
    // is not there to own it.
    HWND screen = OpenScreen(SCREEN_QUEST);
    HWND owner = IsWindow(GetQuestFrame()) ? GetQuestFrame() : mainWindow;
    SetQuestStart(QUEST_START_NEW, -1, 4, "before");
    SetQuestLevel(1);
    for (const Damage& d : damages) {
        WriteBytes(SlotFile(0), d.make());
        workshopState = WorkshopState{};
        workshopState.score = 4242;
        harness.boxes.clear();
        EXPECT_EQ(LoadSaveSlot(0), -1) << d.what;
        EXPECT_TRUE(IsWindow(screen)) << d.what;
        EXPECT_EQ(GetScreenMode(), SCREEN_QUEST) << d.what;
        EXPECT_EQ(workshopState.score, 4242) << d.what;
        EXPECT_EQ(GetQuestStartMode(), QUEST_START_NEW) << d.what;
        EXPECT_EQ(GetQuestLevel(), 1) << d.what;
        ASSERT_EQ(harness.boxes.size(), 1u) << d.what;
        EXPECT_EQ(harness.boxes[0].owner, owner);
        EXPECT_EQ(harness.boxes[0].caption, "Zandrel");
        EXPECT_NE(harness.boxes[0].text.find("cannot be loaded"), std::string::npos) << harness.boxes[0].text;
    }
    // A save whose level chunk holds the level alone, as the first ones did, loads at its level
    // and leaves the run's workshop score.
    SetWorkshopScore(555);
    std::vector<uint8_t> levelAlone = truncated(quest, level + 2);
    PutI16(levelAlone, level - 4, 2);  // the chunk's length
    WriteBytes(SlotFile(0), levelAlone);
    harness.boxes.clear();
    EXPECT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST);
    EXPECT_EQ(GetQuestLevel(), 2);
    EXPECT_EQ(GetWorkshopScore(), 555);
    EXPECT_TRUE(harness.boxes.empty());
    SetWorkshopScore(0);
    SetQuestLevel(1);
    screen = OpenScreen(SCREEN_QUEST);

    // An old save without the level chunk still loads, at the level chosen last.
    std::vector<uint8_t> old = quest;
    for (size_t i = 8; i < 112; i += 8) {
        if (std::memcmp(&old[i], "LEVL", 4) == 0) std::memset(&old[i], 0, 8);
    }
    WriteBytes(SlotFile(0), truncated(old, level - 8));
    harness.boxes.clear();
    EXPECT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST);
    EXPECT_EQ(GetQuestLevel(), 1);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_FALSE(IsWindow(screen));

    // A slot with no file loads nothing and says nothing.
    EXPECT_EQ(LoadSaveSlot(7), -1);
    EXPECT_TRUE(harness.boxes.empty());
}

// ---- What a quest load needs from the game's data ------------------------------------------

// A record of the save changed in place: decoded from its bytes at `at`, changed, encoded back.
template <class Record, size_t Size>
std::vector<uint8_t> ChangedRecord(std::vector<uint8_t> b, size_t at,
                                   void (*decode)(std::span<const uint8_t, Size>, Record&),
                                   void (*encode)(const Record&, std::span<uint8_t, Size>),
                                   const std::type_identity_t<std::function<void(Record&)>>& change) {
    Record r;
    decode(std::span<const uint8_t, Size>(b.data() + at, Size), r);
    change(r);
    encode(r, std::span<uint8_t, Size>(b.data() + at, Size));
    return b;
}

template <size_t N>
void Name(char (&field)[N], const std::string& name) {
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

// The sample's pictures and models as links in a TEXTURES folder of the installation's own, so
// that a test may change one; the folder's path.
std::string OwnTextures(const std::string& saveFolder) {
    const std::string textures = saveFolder + "/../TEXTURES";
    std::filesystem::remove(textures);
    std::filesystem::create_directory(textures);
    for (const auto& entry :
         std::filesystem::directory_iterator(testing_support::TestDataDir() + "/TEXTURES"))
        std::filesystem::create_symlink(entry.path(), textures + "/" + entry.path().filename().string());
    return textures;
}

// Each name the quest world's load opens, when the save names a file the data does not hold (or
// no plain file name at all), or a file of the data that does not read as what the load takes
// it for, refuses the save before the screen goes: the box says what is wrong without quoting
// the name.
TEST_F(SaveSlots, AQuestSaveNamingAFileTheDataDoesNotHoldOrOfAnotherKindIsRefusedBeforeTheScreenGoes) {
    // The sample's pictures, with a picture that is no image and one whose mask has another size.
    const std::string textures = OwnTextures(saveFolder);
    for (const char* name : {"notpic.bmp", "notpicm.bmp"})
        WriteBytes(textures + "/" + name, std::vector<uint8_t>{'B', 'M', 'n', 'o', 't'});
    std::filesystem::create_symlink(textures + "/ghost0.bmp", textures + "/badmask.bmp");
    std::filesystem::create_symlink(textures + "/air.bmp", textures + "/badmaskm.bmp");
    StartQuest();
    SaveQuest(1, "QUEST");
    const std::vector<uint8_t> quest = ReadBytes(SlotFile(1));
    const size_t glbl = ChunkOffset(quest, "GLBL") + 8;
    const size_t trom = ChunkOffset(quest, "TROM") + 8;
    const size_t header = ChunkOffset(quest, "F1  ") + 8;
    const std::string bytes = "\x9f\x01Z\xe4\x7f";

    struct Damage {
        std::string what;
        std::vector<uint8_t> file;
    };
    auto tables = [&](const std::function<void(GlobalTables&)>& change) {
        return ChangedRecord(quest, glbl, DecodeGlobalTables, EncodeGlobalTables, change);
    };
    auto robot = [&](const std::function<void(RobotRecord&)>& change) {
        return ChangedRecord(quest, trom, DecodeRobotRecord, EncodeRobotRecord, change);
    };
    auto floor = [&](const std::function<void(FloorHeader&)>& change) {
        return ChangedRecord(quest, header, DecodeFloorHeader, EncodeFloorHeader, change);
    };
    std::vector<Damage> damages = {
        {"stinger kind model missing",
         tables([](GlobalTables& g) { Name(g.stingerKinds[14].modelFile, "nosuch.rwx"); })},
        {"stinger kind model of bytes",
         tables([&](GlobalTables& g) { Name(g.stingerKinds[0].modelFile, bytes); })},
        {"stinger kind model in another folder",
         tables([](GlobalTables& g) { Name(g.stingerKinds[0].modelFile, "../FLOORS/floor1.rwx"); })},
        {"ghost picture missing",
         tables([](GlobalTables& g) { Name(g.ghostKinds[4].textureFile, "nosuch"); })},
        {"ghost picture without its mask",
         tables([](GlobalTables& g) { Name(g.ghostKinds[0].textureFile, "ceil1"); })},
        {"flame picture empty", tables([](GlobalTables& g) { Name(g.flameKinds[0].textureFile, ""); })},
        {"pick-up picture of bytes",
         tables([&](GlobalTables& g) { Name(g.pickupTextures[74].textureFile, bytes); })},
        {"robot model missing", robot([](RobotRecord& r) { Name(r.modelFile, "nosuch.rwx"); })},
        {"gun picture missing", robot([](RobotRecord& r) { Name(r.weapons[3].textureFile, "nosuch"); })},
        {"floor model missing", floor([](FloorHeader& f) { Name(f.floorModelFile, "nosuch.rwx"); })},
        {"floor model a folder path", floor([](FloorHeader& f) { Name(f.floorModelFile, "/etc/passwd"); })},
        {"boss flash missing", floor([](FloorHeader& f) { Name(f.boss.flashTextureFile, "nosuch"); })},
        // Files of the data of another kind than the load takes them for.
        {"stinger kind model a wall's picture",
         tables([](GlobalTables& g) { Name(g.stingerKinds[0].modelFile, "ceil1.bmp"); })},
        {"stinger kind model a pick-up's picture",
         tables([](GlobalTables& g) { Name(g.stingerKinds[7].modelFile, "air.bmp"); })},
        {"ghost picture no image",
         tables([](GlobalTables& g) { Name(g.ghostKinds[2].textureFile, "notpic"); })},
        {"pick-up picture with a mask of another size",
         tables([](GlobalTables& g) { Name(g.pickupTextures[3].textureFile, "badmask"); })},
        {"robot model a picture", robot([](RobotRecord& r) { Name(r.modelFile, "air.bmp"); })},
        {"gun picture no image", robot([](RobotRecord& r) { Name(r.weapons[1].textureFile, "notpic"); })},
        {"floor model a picture", floor([](FloorHeader& f) { Name(f.floorModelFile, "ceil1.bmp"); })},
        {"boss picture with a mask of another size",
         floor([](FloorHeader& f) { Name(f.boss.spriteTextureFile, "badmask"); })},
    };
    if (floorHeader.pickupCount > 0) {
        std::vector<uint8_t> b = quest;
        PutI16(b, ChunkOffset(quest, "O1  ") + 8, 11);  // "no pick-up" has no picture
        damages.push_back({"pick-up without a picture", b});
    }
    damages.push_back({"room not in the floor's model",
                       ChangedRecord(quest, ChunkOffset(quest, "R1  ") + 8, DecodeRoomRecord,
                                     EncodeRoomRecord, [](RoomRecord& r) { r.modelTag = 999; })});
    if (floorHeader.roomCount > 1) {
        const uint32_t rooms = ChunkOffset(quest, "R1  ") + 8;
        damages.push_back(
            {"two rooms of one part of the floor's model",
             ChangedRecord(quest, rooms + ROOM_RECORD_SIZE, DecodeRoomRecord, EncodeRoomRecord,
                           [&](RoomRecord& r) { r.modelTag = floorHeader.rooms[0].modelTag; })});
    }
    if (floorHeader.doorCount > 0) {
        damages.push_back({"door not in the floor's model",
                           ChangedRecord(quest, ChunkOffset(quest, "D1  ") + 8, DecodeDoorRecord,
                                         EncodeDoorRecord, [](DoorRecord& d) { d.frameTag = 999; })});
    }
    if (floorHeader.pickupCount > 0) {
        std::vector<uint8_t> b = quest;
        PutI16(b, ChunkOffset(quest, "O1  ") + 8, LAST_PART_PICKUP_CODE);  // a part the robot lacks
        damages.push_back({"part not in the robot's model", b});
    }
    if (floorHeader.textureAnimCount > 0) {
        damages.push_back({"animated texture missing",
                           ChangedRecord(quest, ChunkOffset(quest, "E1  ") + 8, DecodeTextureAnimRecord,
                                         EncodeTextureAnimRecord,
                                         [](TextureAnimRecord& a) { Name(a.textureName, "nosuch"); })});
        damages.push_back({"animated texture no image",
                           ChangedRecord(quest, ChunkOffset(quest, "E1  ") + 8, DecodeTextureAnimRecord,
                                         EncodeTextureAnimRecord,
                                         [](TextureAnimRecord& a) { Name(a.textureName, "notpic"); })});
    }

    HWND screen = OpenScreen(SCREEN_QUEST);
    for (const Damage& d : damages) {
        WriteBytes(SlotFile(0), d.file);
        std::FILE* file = plat::fopen(SlotFile(0).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_NE(CheckSaveFile(file), nullptr) << d.what;
        std::fclose(file);
        harness.boxes.clear();
        EXPECT_EQ(LoadSaveSlot(0), -1) << d.what;
        EXPECT_TRUE(IsWindow(screen)) << d.what;
        EXPECT_EQ(GetScreenMode(), SCREEN_QUEST) << d.what;
        ASSERT_EQ(harness.boxes.size(), 1u) << d.what;
        const std::string& text = harness.boxes[0].text;
        EXPECT_NE(text.find("cannot be loaded"), std::string::npos) << text;
        for (const char* name :
             {"nosuch", "\x9f", "FLOORS", "passwd", "ceil1", "air", "notpic", "badmask", ".rwx"})
            EXPECT_EQ(text.find(name), std::string::npos) << d.what << ": " << text;
    }
    // The save as written loads.
    harness.boxes.clear();
    EXPECT_EQ(LoadSaveSlot(1), SAVE_KIND_QUEST);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_FALSE(IsWindow(screen));
}

// The files every quest world reads whatever the save names (the overlay plane, the gun holder,
// the trap's flash pictures) are checked with the rest: one that is missing or does not read
// refuses the save before the screen goes, instead of failing the world's load after it.
TEST_F(SaveSlots, AQuestSaveIsRefusedBeforeTheScreenGoesWhenAFileThatEveryWorldReadsIsMissingOrDamaged) {
    const std::string textures = OwnTextures(saveFolder);
    StartQuest();
    SaveQuest(0, "QUEST");
    struct Damage {
        const char* file;
        bool missing;  // else a file that is no model and no image
    };
    const Damage damages[] = {
        {"gun.rwx", true},      {"p2d.rwx", false},     {"whitch1.bmp", true},
        {"whitch1m.bmp", true}, {"whitch2.bmp", false}, {"whitch2m.bmp", false},
    };
    HWND screen = OpenScreen(SCREEN_QUEST);
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.file);
        const std::string path = textures + "/" + d.file;
        const std::filesystem::path target = std::filesystem::read_symlink(path);
        std::filesystem::remove(path);
        if (!d.missing) WriteBytes(path, std::vector<uint8_t>{'B', 'M', 'n', 'o', 't'});
        harness.boxes.clear();
        EXPECT_EQ(LoadSaveSlot(0), -1);
        EXPECT_TRUE(IsWindow(screen));
        EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
        ASSERT_EQ(harness.boxes.size(), 1u);
        EXPECT_NE(harness.boxes[0].text.find("cannot be loaded"), std::string::npos) << harness.boxes[0].text;
        std::filesystem::remove(path);
        std::filesystem::create_symlink(target, path);
    }
    harness.boxes.clear();
    EXPECT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST);
    EXPECT_TRUE(harness.boxes.empty());
}

// A model of many parts, to be seen in the library's count of objects.
std::string ModelOfParts(int parts) {
    std::string text = "ModelBegin\nClumpBegin\n";
    for (int i = 0; i < parts; ++i)
        text += "ClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\nTriangle 1 2 3\nClumpEnd\n";
    return text + "ClumpEnd\nModelEnd\n";
}

// A file that the save names many times (a model for every stinger kind, in any case of its name,
// a picture for every ghost kind) is read once by the check, and the models it reads only to see
// that they read go at once: the library holds no more at its fullest than when one kind names
// the model.
TEST_F(SaveSlots, TheCheckReadsAFileOnceHoweverOftenTheSaveNamesItAndKeepsNoCopies) {
    const std::string textures = OwnTextures(saveFolder);
    const std::string model = ModelOfParts(200);
    WriteBytes(textures + "/bulk.rwx", std::vector<uint8_t>(model.begin(), model.end()));
    StartQuest();
    SaveQuest(1, "QUEST");
    const std::vector<uint8_t> quest = ReadBytes(SlotFile(1));
    const size_t glbl = ChunkOffset(quest, "GLBL") + 8;
    auto tables = [&](const std::function<void(GlobalTables&)>& change) {
        return ChangedRecord(quest, glbl, DecodeGlobalTables, EncodeGlobalTables, change);
    };
    const char* spellings[] = {"bulk.rwx", "BULK.rwx", "Bulk.RWX"};
    struct Naming {
        const char* what;
        std::vector<uint8_t> file;
    };
    const Naming namings[] = {
        {"one kind", tables([](GlobalTables& g) { Name(g.stingerKinds[3].modelFile, "bulk.rwx"); })},
        {"every kind", tables([](GlobalTables& g) {
             for (StingerKind& k : g.stingerKinds)
                 Name(k.modelFile, "bulk.rwx");
             for (GhostKind& k : g.ghostKinds)
                 Name(k.textureFile, "ghost0");
         })},
        {"every kind, in three cases", tables([&](GlobalTables& g) {
             for (size_t i = 0; i < STINGER_KIND_COUNT; ++i)
                 Name(g.stingerKinds[i].modelFile, spellings[i % 3]);
         })},
    };
    size_t peakForOne = 0;
    for (const Naming& n : namings) {
        SCOPED_TRACE(n.what);
        WriteBytes(SlotFile(0), n.file);
        std::map<std::string, int> opened;
        size_t peak = 0;
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            if (step == FileStep::Open) {
                ++opened[std::filesystem::path(path).filename().string()];
                peak = std::max(peak, GfxState().objects.size());
            }
            return false;
        });
        std::FILE* file = plat::fopen(SlotFile(0).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(CheckSaveFile(file), nullptr);
        std::fclose(file);
        SetFileFaultHook({});
        EXPECT_EQ(opened["bulk.rwx"], 1);
        for (const char* picture : {"ghost0.bmp", "ghost0m.bmp"})
            EXPECT_EQ(opened[picture], 1) << picture;
        if (peakForOne == 0) peakForOne = peak;
        EXPECT_LE(peak, peakForOne);
    }
}

// Every floor of the sample data, with each robot, names only files the data holds: the check
// refuses no save of a real game.
TEST_F(SaveSlots, EveryFloorOfTheSampleDataPassesTheCheckOfTheFilesItNames) {
    int checked = 0;
    for (const char* stageFile : {"resource.008", "resource.009", "resource.010"}) {
        const std::string stage = testing_support::TestDataDir() + "/RESOURCE/" + stageFile;
        for (int16_t robot = 0; robot < ROBOT_TYPE_COUNT; ++robot) {
            for (int16_t floor = 1; floor <= FLOOR_COUNT; ++floor) {
                if (ReadGlobalTables(stage.c_str()) != 0 || ReadRobotRecord(stage.c_str(), robot) != 0 ||
                    ReadFloor(stage.c_str(), floor) != 0)
                    continue;
                ++checked;
                EXPECT_EQ(CheckQuestWorldFiles(globalTables, robotRecord, floorHeader), nullptr)
                    << stageFile << " robot " << robot << " floor " << floor;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// ---- Writing safely -----------------------------------------------------------------------

// A file-size limit smaller than the save: the write fails as a full disk does, the program goes
// on, the old save stays and no temporary file is left.
TEST_F(SaveSlots, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
    StartQuest();
    SaveWorkshop(0, "OLD");
    const std::vector<uint8_t> before = ReadBytes(SlotFile(0));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    SetScreenMode(SCREEN_QUEST);
    char title[] = "TOO BIG";
    const int16_t result = WriteSaveSlot(0, title);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes(SlotFile(0)), before);
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(WriteSaveSlot(0, title), 0);  // without the limit it fits
}

// After the rename the folder itself is flushed, so that the new name outlives a power cut.
TEST_F(SaveSlots, TheFolderIsFlushedAfterTheRename) {
    std::vector<std::pair<FileStep, std::string>> steps;
    SetFileFaultHook([&](FileStep step, const std::string& path) {
        steps.emplace_back(step, path);
        return false;
    });
    SaveWorkshop(0, "FLUSHED");
    SetFileFaultHook({});
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[steps.size() - 2].first, FileStep::Rename);
    EXPECT_EQ(steps.back().first, FileStep::FlushFolder);
    EXPECT_EQ(std::filesystem::canonical(steps.back().second), std::filesystem::canonical(saveFolder));

    // A folder that cannot be flushed does not undo a save that is whole under its name.
    SetFileFaultHook([](FileStep step, const std::string&) { return step == FileStep::FlushFolder; });
    SetScreenMode(SCREEN_WORKSHOP);
    char title[] = "STILL SAVED";
    EXPECT_EQ(WriteSaveSlot(0, title), 0);
    SetFileFaultHook({});
    EXPECT_EQ(ListTitles(), std::vector<std::string>{"STILL SAVED"});
}

// A new save never replaces a file that is in its slot, even one that came there after the list
// was read (another game's save): it goes into the next slot that holds nothing, and when every
// slot is taken it is not made, and the caller is told so. A rename refused for another reason
// fails the save.
TEST_F(SaveSlots, ANewSaveNeverReplacesAFileInItsSlotAndGoesToTheNextFreeOne) {
    SaveWorkshop(0, "THERE");
    SaveWorkshop(2, "LATER");
    const std::vector<uint8_t> before = ReadBytes(SlotFile(0));
    SetScreenMode(SCREEN_WORKSHOP);
    char title[] = "NEW";
    EXPECT_EQ(WriteNewSaveSlot(0, title), 1);
    EXPECT_EQ(ReadBytes(SlotFile(0)), before);
    EXPECT_EQ(WriteNewSaveSlot(1, title), 3);
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"THERE", "NEW", "LATER", "NEW"}));

    for (int16_t slot = 4; slot < MAX_SAVE_SLOTS; ++slot)
        SaveWorkshop(slot, "FILLED");
    SetScreenMode(SCREEN_WORKSHOP);
    EXPECT_EQ(WriteNewSaveSlot(7, title), SAVE_SLOTS_TAKEN);
    EXPECT_TRUE(TemporaryFiles().empty());

    std::filesystem::remove(SlotFile(8));
    SetFileFaultHook([](FileStep step, const std::string&) { return step == FileStep::Rename; });
    EXPECT_EQ(WriteNewSaveSlot(8, title), -1);
    SetFileFaultHook({});
    EXPECT_FALSE(std::filesystem::exists(SlotFile(8)));
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The ways a new save can take a free slot's name without replacing anything, as the file system
// allows: the no-replace rename; where there is none, a hard link; where the file system makes no
// hard links either, a check that nothing has the slot's name, then a plain rename. Each way the
// save is the slot's one name for its file and no temporary file stays; and a file that another
// game puts into the slot while this one writes is kept, the save going on to the next slot.
TEST_F(SaveSlots, ANewSaveTakesAFreeSlotWhicheverRenameTheFileSystemHasAndReplacesNothing) {
    const struct {
        const char* way;
        int renameError;  // the errno of the no-replace rename; 0 when it runs
        int linkError;    // the errno of the hard link; 0 when it runs
        std::vector<FileStep> steps;
    } ways[] = {
        {"no-replace rename", 0, 0, {FileStep::Rename, FileStep::NoReplaceRename}},
        {"hard link", EINVAL, 0, {FileStep::Rename, FileStep::NoReplaceRename, FileStep::Link}},
        {"no hard links", EINVAL, EPERM, {FileStep::Rename, FileStep::NoReplaceRename, FileStep::Link}},
        {"links not supported",
         ENOSYS,
         EOPNOTSUPP,
         {FileStep::Rename, FileStep::NoReplaceRename, FileStep::Link}},
    };
    SaveWorkshop(0, "OTHER");
    const std::vector<uint8_t> other = ReadBytes(SlotFile(0));
    for (const auto& way : ways) {
        for (const bool takenMeanwhile : {false, true}) {
            SCOPED_TRACE(std::string(way.way) + (takenMeanwhile ? ", slot taken meanwhile" : ""));
            std::filesystem::remove_all(saveFolder);
            std::filesystem::create_directory(saveFolder);
            SaveWorkshop(0, "S0");
            std::vector<FileStep> steps;
            bool written = false;
            SetFileFaultHook([&](FileStep step, const std::string&) -> FileFault {
                if (step == FileStep::Write && !written) {
                    written = true;
                    if (takenMeanwhile) WriteBytes(SlotFile(1), other);
                }
                if (step == FileStep::Rename || step == FileStep::NoReplaceRename || step == FileStep::Link)
                    steps.push_back(step);
                if (step == FileStep::NoReplaceRename && way.renameError)
                    return FileFault::Error(way.renameError);
                if (step == FileStep::Link && way.linkError) return FileFault::Error(way.linkError);
                return false;
            });
            SetScreenMode(SCREEN_WORKSHOP);
            char title[] = "NEW";
            const int16_t slot = WriteNewSaveSlot(1, title);
            SetFileFaultHook({});
            const int16_t expected = takenMeanwhile ? 2 : 1;
            EXPECT_EQ(slot, expected);
            EXPECT_EQ(ListTitles(), takenMeanwhile ? (std::vector<std::string>{"S0", "OTHER", "NEW"})
                                                   : (std::vector<std::string>{"S0", "NEW"}));
            if (takenMeanwhile) {
                EXPECT_EQ(ReadBytes(SlotFile(1)), other);
            }
            struct stat saved {};
            EXPECT_EQ(::lstat(SlotFile(expected).c_str(), &saved), 0);
            EXPECT_EQ(saved.st_nlink, 1u);
            EXPECT_TRUE(TemporaryFiles().empty());
            // Each slot tried goes the same way.
            std::vector<FileStep> tried = way.steps;
            if (takenMeanwhile) tried.insert(tried.end(), way.steps.begin(), way.steps.end());
            EXPECT_EQ(steps, tried);
        }
    }
}

// A save folder that was removed is made again by the next save. Only that folder is made: an
// installation folder that is gone is not rebuilt, and something else of the folder's name is
// left as it is and fails the save.
TEST_F(SaveSlots, ASaveMakesARemovedSaveFolderAgainAndNothingElse) {
    std::filesystem::remove_all(saveFolder);
    SaveWorkshop(0, "AGAIN");
    EXPECT_TRUE(std::filesystem::is_directory(saveFolder));
    EXPECT_EQ(ListTitles(), std::vector<std::string>{"AGAIN"});

    SetScreenMode(SCREEN_WORKSHOP);
    char title[] = "REFUSED";
    std::filesystem::remove_all(saveFolder);
    WriteBytes(saveFolder, {'n', 'o', 't', 'e'});
    EXPECT_EQ(WriteSaveSlot(0, title), -1);
    EXPECT_EQ(ReadBytes(saveFolder), (std::vector<uint8_t>{'n', 'o', 't', 'e'}));
    std::filesystem::remove(saveFolder);
    std::filesystem::create_symlink(root / "nowhere", saveFolder);
    EXPECT_EQ(WriteSaveSlot(0, title), -1);
    EXPECT_TRUE(std::filesystem::is_symlink(saveFolder));
    EXPECT_FALSE(std::filesystem::exists(root / "nowhere"));

    const std::string gone = root / "gone";
    root.Write("zandrel.ini",
               "[Installation]\nFullInstallation=1\nCDPath=" + gone + "\nHDPath=" + gone + "\n");
    EXPECT_EQ(WriteSaveSlot(0, title), -1);
    EXPECT_FALSE(std::filesystem::exists(gone));
}

// ---- Two games saving into one folder ------------------------------------------------------

// Temporary files in the folder, of another game's save in progress or left by a save cut short:
// a save leaves young ones and anything that is not a regular file of the game's names as they
// are, and removes old ones. None of them is listed as a slot or moved by a deletion.
TEST_F(SaveSlots, TemporaryFilesOfOtherSavesAreLeftAloneUntilTheyAreOld) {
    for (int16_t i = 0; i < 3; ++i)
        SaveWorkshop(i, ("S" + std::to_string(i)).c_str());
    enum Kind { REGULAR, LINK, FOLDER };
    struct Entry {
        const char* name;
        Kind kind;
        bool old;
        bool removed;
    };
    constexpr int64_t DAY = 24 * 60 * 60;
    const Entry entries[] = {
        {"zd0.k3x9q0ab.tmp", REGULAR, false, false},  // another game saving into slot 0 now
        {"zd3.00000000.tmp", REGULAR, false, false},  // ... and into the next new slot
        {"zd0.tmp", REGULAR, false, false},           // the name that saves had before
        {"zd2.zzzzzzzz.tmp", REGULAR, true, true},    // saves cut short a day ago
        {"zd8.a1b2c3d4.tmp", REGULAR, true, true},
        {"zd1.tmp", REGULAR, true, true},
        {"zd0.a1b2c3d4.tmp", LINK, true, false},  // to slot 0's save
        {"zd1.b1b2c3d4.tmp", FOLDER, true, false},
        {"zd0.A1B2C3D4.tmp", REGULAR, true, false},  // names the game does not give
        {"zd0.a1b2c3.tmp", REGULAR, true, false},
        {"zdx.a1b2c3d4.tmp", REGULAR, true, false},
        {"zd0.a1b2c3d4.tmp.keep", REGULAR, true, false},
        {"notes.tmp", REGULAR, true, false},
    };
    for (const Entry& e : entries) {
        const std::string path = saveFolder + "/" + e.name;
        if (e.kind == REGULAR) WriteBytes(path, {'t', 'm', 'p'});
        if (e.kind == LINK) std::filesystem::create_symlink(SlotFile(0), path);
        if (e.kind == FOLDER) std::filesystem::create_directory(path);
        if (e.old) MakeOld(path, 2 * DAY);
    }
    MakeOld(saveFolder + "/zd0.k3x9q0ab.tmp", DAY - 600);  // young enough still

    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"S0", "S1", "S2"}));
    SaveWorkshop(0, "NEW 0");
    SaveWorkshop(1, "NEW 1");
    SaveWorkshop(3, "NEW 3");
    EXPECT_EQ(DeleteSaveSlot(0), 0);
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"NEW 1", "S2", "NEW 3"}));

    std::vector<std::string> kept;
    for (const Entry& e : entries) {
        const std::string path = saveFolder + "/" + e.name;
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(path)), !e.removed) << e.name;
        if (!e.removed) kept.emplace_back(e.name);
        if (e.kind == REGULAR && !e.removed) {
            EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'t', 'm', 'p'})) << e.name;
        }
    }
    EXPECT_EQ(std::filesystem::read_symlink(saveFolder + "/zd0.a1b2c3d4.tmp"), SlotFile(0));
    std::vector<std::string> left = TemporaryFiles();
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
}

// Another game saves into slot 0 while this game's save of it is half written: in a child
// process, either whole or killed (SIGKILL) half way through its own file. The slot holds one
// whole save at every moment, neither game touches the other's temporary file, and this game's
// save ends whole over whatever the other left.
TEST_F(SaveSlots, TwoGamesSavingIntoOneSlotAtOnceEachLeaveAWholeSave) {
    StartQuest();
    // The two saves as they are when whole: the other game saves the workshop, this one the quest.
    SaveWorkshop(1, "OTHER");
    SaveQuest(2, "THIS");
    const std::vector<uint8_t> other = ReadBytes(SlotFile(1));
    const std::vector<uint8_t> mine = ReadBytes(SlotFile(2));
    const pid_t game = getpid();
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the other game is killed" : "the other game saves");
        std::filesystem::remove_all(saveFolder);
        std::filesystem::create_directory(saveFolder);
        SaveWorkshop(0, "BEFORE");
        const std::vector<uint8_t> before = ReadBytes(SlotFile(0));

        int writes = 0;
        int status = -1;
        std::vector<uint8_t> slotMeanwhile;
        std::vector<std::string> temporaryMeanwhile;
        uintmax_t otherLeft = 0;  // the size of what the killed game left
        bool ownFileKept = false;
        SetFileFaultHook([&](FileStep step, const std::string& path) {
            if (step != FileStep::Write) return false;
            if (getpid() != game) {
                // The other game, a copy of this one from the moment of the fork.
                if (killed && ++writes == 6) raise(SIGKILL);
                return false;
            }
            if (++writes != 3) return false;
            const std::vector<uint8_t> own = ReadBytes(path);
            const pid_t child = fork();
            if (child == 0) {
                writes = 0;
                SetScreenMode(SCREEN_WORKSHOP);
                char title[] = "OTHER";
                _exit(WriteSaveSlot(0, title) == 0 ? 0 : 1);
            }
            waitpid(child, &status, 0);
            slotMeanwhile = ReadBytes(SlotFile(0));
            temporaryMeanwhile = TemporaryFiles();
            for (const std::string& name : temporaryMeanwhile) {
                const std::string file = saveFolder + "/" + name;
                if (!std::filesystem::equivalent(file, path)) otherLeft = std::filesystem::file_size(file);
            }
            ownFileKept = ReadBytes(path) == own;
            return false;
        });
        SetScreenMode(SCREEN_QUEST);
        char title[] = "THIS";
        const int16_t result = WriteSaveSlot(0, title);
        SetFileFaultHook({});

        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            EXPECT_EQ(slotMeanwhile, before);
            EXPECT_EQ(temporaryMeanwhile.size(), 2u);  // this game's and the one the other left
            EXPECT_GT(otherLeft, 0u);                  // half written
            EXPECT_LT(otherLeft, other.size());
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(slotMeanwhile, other);
            EXPECT_EQ(temporaryMeanwhile.size(), 1u);
        }
        EXPECT_TRUE(ownFileKept);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadBytes(SlotFile(0)), mine);
        // What the killed game left is young: it stays until it is old.
        EXPECT_EQ(TemporaryFiles().size(), killed ? 1u : 0u);
    }
}

}  // namespace
