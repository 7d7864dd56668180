#include "screens/save_slots.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "gfx3d/gfx_model.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/record_bytes.h"
#include "quest/record_chunks.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/world_files.h"
#include "screens/main_menu.h"
#include "shell/chunk_file.h"
#include "shell/install_settings.h"
#include "shell/shell_state.h"
#include "workshop/assembly_scene.h"
#include "workshop/parts_database.h"
#include "workshop/workshop_frame.h"

using namespace plat;

WorkshopState workshopState;

namespace {

constexpr const char* PRODUCT_NAME = "Zandrel";
constexpr const char* LEVEL_TAG = "LEVL";
constexpr int LEVEL_ONLY_SIZE = 2;  // the quest level alone, as the first saves have it
constexpr int16_t QUEST_LEVEL_COUNT = 3;

// At most 31 characters of from, and the terminator, into a title buffer.
void CopyTitle(char* to, const char* from) {
    const size_t n = strnlen(from, SAVE_TITLE_LENGTH);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// ---- Writing -------------------------------------------------------------------------------

bool WriteDirectory(int16_t slots, std::FILE* file) {
    return WriteChunk("CHDR", slots, 0, 0, nullptr, file) == 0;
}

bool WriteHeader(const SlotHeader& header, std::FILE* file) {
    std::array<uint8_t, SLOT_HEADER_SIZE> bytes{};
    EncodeSlotHeader(header, bytes);
    return WriteChunk("SLHD", SLOT_HEADER_SIZE, 0, 1, bytes.data(), file) == 0;
}

// What the quest's own records do not hold, in a chunk of its own after the floor: the quest
// level, and the workshop score that every later floor starts from. It takes a directory slot
// the floor leaves free, so readers that look only for the quest's chunks never notice it.
bool WriteQuestLevel(std::FILE* file) {
    QuestLevelRecord record;
    record.level = static_cast<int16_t>(GetQuestLevel());
    record.workshopScore = GetWorkshopScore();
    std::array<uint8_t, QUEST_LEVEL_SIZE> bytes{};
    EncodeQuestLevel(record, bytes);
    return WriteChunk(LEVEL_TAG, QUEST_LEVEL_SIZE, 0, 1, bytes.data(), file) == 0;
}

bool WriteQuestSave(const SlotHeader& header, std::FILE* file) {
    return WriteDirectory(QUEST_SAVE_DIRECTORY_SLOTS, file) && WriteHeader(header, file) &&
           WriteGlobalTables(file) == 0 && WriteRobotRecord(file) == 0 && WriteFloor(file) == 0 &&
           WriteQuestLevel(file);
}

bool WriteWorkshopSave(const SlotHeader& header, std::FILE* file) {
    return WriteDirectory(WORKSHOP_SAVE_DIRECTORY_SLOTS, file) && WriteHeader(header, file) &&
           WriteWorkshopState(file) == 1;
}

// "zd3.sav" is written under a name of its own beside it, "zd3.<8 random letters and digits>.tmp",
// so that the rename cannot cross disks and two games saving at once never write, remove or rename
// each other's file.
constexpr std::string_view SLOT_START = "zd";
constexpr std::string_view SLOT_END = ".sav";
constexpr std::string_view TEMPORARY_END = ".tmp";

// "zd3": the slot's name without its ending; that of its save and of its temporary files.
std::string SlotStem(int16_t slot) {
    return std::string(SLOT_START) + std::to_string(slot);
}

// "zd3.": what the temporary names of the slot start with, before their random part.
std::string TemporaryStart(std::string_view stem) {
    return std::string(stem) + ".";
}

// A temporary file left a day ago is no save in progress: a save takes a moment, so only a game
// cut short (a crash, a kill, a power cut) leaves one that old.
constexpr int64_t LEFTOVER_AGE_SECONDS = 24 * 60 * 60;

bool IsNumber(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The names this game gives its temporary files: "zd<slot>.<random part>.tmp", and "zd<slot>.tmp"
// as earlier saves named them.
bool IsTemporaryName(std::string_view name) {
    const std::string_view stem = name.substr(0, name.find('.'));
    if (!stem.starts_with(SLOT_START) || !IsNumber(stem.substr(SLOT_START.size()))) return false;
    return name.substr(stem.size()) == TEMPORARY_END ||
           IsUniqueFileName(name, TemporaryStart(stem), TEMPORARY_END);
}

// Removes what saves cut short left in the folder long ago; a young one may be another game's
// save in progress and stays, as does anything that is not a regular file of such a name.
void RemoveLeftoverTemporaryFiles(const std::string& folder) {
    for (const std::string& name : ListFolder(folder.c_str())) {
        if (!IsTemporaryName(name)) continue;
        const std::string path = folder + "\\" + name;
        if (GetFileAge(path.c_str()) >= LEFTOVER_AGE_SECONDS) RemoveFile(path.c_str());
    }
}

// The largest quest save: every chunk of the floor at the largest count its header can give.
constexpr uint64_t Chunk(uint64_t elements, uint64_t size) {
    return CHUNK_HEADER_SIZE + elements * size;
}
constexpr uint64_t COUNT_MAX = INT16_MAX;
constexpr uint64_t LARGEST_QUEST_SAVE =
    CHUNK_HEADER_SIZE + QUEST_SAVE_DIRECTORY_SLOTS * CHUNK_DIR_ENTRY_SIZE + Chunk(1, SLOT_HEADER_SIZE) +
    Chunk(1, GLOBAL_TABLES_SIZE) + Chunk(1, ROBOT_RECORD_SIZE) + Chunk(1, FLOOR_HEADER_SIZE) +
    Chunk(MAX_MAP_CELLS, MAP_CELL_SIZE) + Chunk(MAX_ROOMS, ROOM_RECORD_SIZE) +
    Chunk(MAX_DOORS, DOOR_RECORD_SIZE) + Chunk(COUNT_MAX, TEXTURE_ANIM_RECORD_SIZE) +
    Chunk(COUNT_MAX, GHOST_RECORD_SIZE) + Chunk(COUNT_MAX, FLAME_RECORD_SIZE) +
    Chunk(MAX_PICKUPS, PICKUP_RECORD_SIZE) + Chunk(COUNT_MAX, STINGER_RECORD_SIZE) +
    Chunk(1, QUEST_LEVEL_SIZE);
static_assert(LARGEST_QUEST_SAVE <= MAX_SAVE_FILE_SIZE && WORKSHOP_SAVE_SIZE <= MAX_SAVE_FILE_SIZE);

// The slot's file opened for reading when it is a regular file no larger than a save can be.
UniqueFile OpenSaveFile(const std::string& path) {
    return UniqueFile(OpenRegularFile(path.c_str(), MAX_SAVE_FILE_SIZE));
}

// ---- Reading -------------------------------------------------------------------------------

bool ReadHeader(std::FILE* file, SlotHeader& header) {
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk("SLHD", SLOT_HEADER_SIZE, 0, 1, bytes, file) != 0) return false;
    DecodeSlotHeader(std::span<const uint8_t, SLOT_HEADER_SIZE>(bytes.data(), SLOT_HEADER_SIZE), header);
    return true;
}

bool ReadWorkshopStateFrom(std::FILE* file, WorkshopState& state) {
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk("ASHD", WORKSHOP_STATE_SIZE, 0, 1, bytes, file) != 0) return false;
    WorkshopState read;
    DecodeWorkshopState(std::span<const uint8_t, WORKSHOP_STATE_SIZE>(bytes.data(), WORKSHOP_STATE_SIZE),
                        read);
    if (CheckWorkshopState(read)) return false;
    state = read;
    return true;
}

// What a quest load needs from the save besides the header, read and checked whole before the
// screen is given up: the cockpit and the quest view read the same chunks again and use every
// index in them without a check.
struct QuestSaveCheck {
    int32_t score = 0;
    bool hasLevel = false;
    int16_t level = 0;
    bool hasWorkshopScore = false;  // saves made before it was kept have none
    int32_t workshopScore = 0;
};

const char* CheckQuestSave(std::FILE* file, QuestSaveCheck& out) {
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk("GLBL", GLOBAL_TABLES_SIZE, 0, 1, bytes, file) != 0) return "no global tables";
    GlobalTables tables;
    DecodeGlobalTables(std::span<const uint8_t, GLOBAL_TABLES_SIZE>(bytes.data(), GLOBAL_TABLES_SIZE),
                       tables);
    if (const char* why = CheckGlobalTables(tables)) return why;
    if (ReadRecordChunk("TROM", ROBOT_RECORD_SIZE, 0, 1, bytes, file) != 0) return "no robot record";
    RobotRecord robot;
    DecodeRobotRecord(std::span<const uint8_t, ROBOT_RECORD_SIZE>(bytes.data(), ROBOT_RECORD_SIZE), robot);
    if (!IsRobotRecordValid(robot)) return "the robot record is damaged";

    FloorHeader floor;
    if (ReadFloorChunks(file, 1, floor) != 0) return "the floor is missing or damaged";
    const char* why = CheckRobotOnFloor(robot, floor);
    // The world's load opens the files that the tables, the robot and the floor name.
    if (!why) why = CheckQuestWorldFiles(tables, robot, floor);
    FreeFloorRecords(floor);
    if (why) return why;

    if (const int64_t length = GetChunkLength(LEVEL_TAG, file); length >= 0) {
        const int size = length >= QUEST_LEVEL_SIZE ? QUEST_LEVEL_SIZE : LEVEL_ONLY_SIZE;
        if (ReadRecordChunk(LEVEL_TAG, static_cast<int16_t>(size), 0, 1, bytes, file) != 0)
            return "the quest level is damaged";
        // The first saves hold the level alone: the record's first field.
        bytes.resize(QUEST_LEVEL_SIZE);
        QuestLevelRecord record;
        DecodeQuestLevel(std::span<const uint8_t, QUEST_LEVEL_SIZE>(bytes.data(), QUEST_LEVEL_SIZE), record);
        if (record.level < 0 || record.level >= QUEST_LEVEL_COUNT) return "the quest level is out of range";
        out.hasLevel = true;
        out.level = record.level;
        if (size == QUEST_LEVEL_SIZE) {
            if (record.workshopScore < 0) return "the workshop score is out of range";
            out.hasWorkshopScore = true;
            out.workshopScore = record.workshopScore;
        }
    }
    out.score = robot.score;
    return nullptr;
}

// ---- Loading -------------------------------------------------------------------------------

HWND CurrentScreen(int16_t mode) {
    switch (mode) {
        case SCREEN_MAIN_MENU:
            return GetMainDlg();
        case SCREEN_WORKSHOP:
            return GetAssWnd();
        case SCREEN_QUEST:
            return GetQuestFrame();
        default:
            return nullptr;
    }
}

// The load that replaces the screen: the old one goes, the black main window shows through.
HWND ReplaceCurrentScreen(int16_t mode) {
    HWND screen = CurrentScreen(mode);
    if (IsWindow(screen)) DestroyWindow(screen);
    HWND main = GetMainWindow();
    UpdateWindow(main);
    return main;
}

HINSTANCE InstanceOf(HWND window) {
    return reinterpret_cast<HINSTANCE>(GetWindowLong(window, GWL_HINSTANCE));
}

// A save that is there but cannot be used is refused in words; the screen stays as it was.
int16_t RefuseLoad(int16_t mode, const char* why) {
    HWND owner = CurrentScreen(mode);
    if (!IsWindow(owner)) owner = GetMainWindow();
    const std::string text = std::string("This saved game cannot be loaded: ") + why + ".";
    MessageBox(owner, text.c_str(), PRODUCT_NAME, MB_OK | MB_ICONERROR);
    return -1;
}

}  // namespace

// ---- Records -------------------------------------------------------------------------------

// One list of fields per record serves both the writer and the reader.
template <class IO, class Record>
void SlotHeaderFields(IO& io, Record& h) {
    io.I16(h.kind);
    io.Chars(h.title, SAVE_TITLE_SIZE);
}

template <class IO, class Record>
void WorkshopStateFields(IO& io, Record& s) {
    io.I32(s.score);
    io.U32(s.elapsedSeconds);
    io.I16(s.filledCount);
    ArrayFields(io, "filledTags", s.filledTags, [](auto& o, auto& tag) { o.I16(tag); });
    io.I16(s.robot);
}

template <class IO, class Record>
void QuestLevelFields(IO& io, Record& r) {
    io.I16(r.level);
    io.I32(r.workshopScore);
}

void EncodeSlotHeader(const SlotHeader& h, std::span<uint8_t, SLOT_HEADER_SIZE> out) {
    // The bytes after the title's end are zero, so that the same save gives the same file.
    SlotHeader clean;
    clean.kind = h.kind;
    CopyTitle(clean.title, h.title);
    RecordWriter w(out);
    SlotHeaderFields(w, clean);
    w.Finish();
}

void DecodeSlotHeader(std::span<const uint8_t, SLOT_HEADER_SIZE> in, SlotHeader& h) {
    RecordReader r(in);
    SlotHeaderFields(r, h);
    r.Finish();
}

void EncodeWorkshopState(const WorkshopState& s, std::span<uint8_t, WORKSHOP_STATE_SIZE> out) {
    // Tags past the count are written as zero, for the same reason.
    WorkshopState clean = s;
    for (int i = std::max<int>(clean.filledCount, 0); i < MAX_FILLED_TAGS; ++i)
        clean.filledTags[i] = 0;
    RecordWriter w(out);
    WorkshopStateFields(w, clean);
    w.Finish();
}

void DecodeWorkshopState(std::span<const uint8_t, WORKSHOP_STATE_SIZE> in, WorkshopState& s) {
    RecordReader r(in);
    WorkshopStateFields(r, s);
    r.Finish();
}

void EncodeQuestLevel(const QuestLevelRecord& r, std::span<uint8_t, QUEST_LEVEL_SIZE> out) {
    RecordWriter w(out);
    QuestLevelFields(w, r);
    w.Finish();
}

void DecodeQuestLevel(std::span<const uint8_t, QUEST_LEVEL_SIZE> in, QuestLevelRecord& r) {
    RecordReader reader(in);
    QuestLevelFields(reader, r);
    reader.Finish();
}

std::vector<RecordField> DescribeSlotHeader() {
    return DescribeRecord<SLOT_HEADER_SIZE, SlotHeader>([](auto& io, auto& h) { SlotHeaderFields(io, h); });
}

std::vector<RecordField> DescribeWorkshopState() {
    return DescribeRecord<WORKSHOP_STATE_SIZE, WorkshopState>(
        [](auto& io, auto& s) { WorkshopStateFields(io, s); });
}

std::vector<RecordField> DescribeQuestLevel() {
    return DescribeRecord<QUEST_LEVEL_SIZE, QuestLevelRecord>(
        [](auto& io, auto& r) { QuestLevelFields(io, r); });
}

const char* CheckWorkshopState(const WorkshopState& s) {
    if (s.robot < 0 || s.robot >= ROBOT_TYPE_COUNT) return "the robot is unknown";
    if (s.filledCount < 0 || s.filledCount > MAX_FILLED_TAGS)
        return "the number of fitted parts is out of range";
    int16_t previous = FIRST_PART_SLOT_TAG - 1;
    for (int i = 0; i < s.filledCount; ++i) {
        const int16_t tag = s.filledTags[i];
        if (tag <= previous || tag > MAX_FILLED_TAGS) return "a fitted part is out of range";
        previous = tag;
    }
    return nullptr;
}

// ---- Slots ---------------------------------------------------------------------------------

int16_t GetSaveSlotPath(std::string& path, int16_t slot) {
    if (slot < 0) return -1;
    std::string folder;
    if (GetSaveLoadPath(folder) != 0) return -1;
    path = folder + "\\" + SlotStem(slot) + std::string(SLOT_END);
    return 0;
}

int16_t ReadSaveSlotTitle(int16_t slot, char* title) {
    std::string path;
    if (!title || GetSaveSlotPath(path, slot) != 0) return -1;
    UniqueFile file = OpenSaveFile(path);
    SlotHeader header;
    if (!file || !ReadHeader(file.get(), header)) return -1;
    std::memcpy(title, header.title, SAVE_TITLE_SIZE);
    return slot;
}

bool IsSaveSlotTaken(int16_t slot) {
    std::string path;
    return GetSaveSlotPath(path, slot) == 0 && PathTaken(path.c_str());
}

SlotContent ReadSaveSlotContent(int16_t slot, char* title) {
    if (!title || !IsSaveSlotTaken(slot)) return SlotContent::Empty;
    if (ReadSaveSlotTitle(slot, title) == slot) return SlotContent::Save;
    CopyTitle(title, DAMAGED_SLOT_TITLE);
    return SlotContent::Damaged;
}

namespace {

// Gives the written save its slot's name: over the slot's file, or with replace false into the
// first slot from this one that holds nothing, as another game may have saved into the slot since
// it was chosen. The slot named, SAVE_SLOTS_TAKEN when every one of them was taken, or -1.
int16_t RenameIntoSlot(const std::string& temporary, int16_t slot, bool replace) {
    for (int16_t next = slot; next < MAX_SAVE_SLOTS; ++next) {
        std::string path;
        if (GetSaveSlotPath(path, next) != 0) return -1;
        if (RenameFile(temporary.c_str(), path.c_str(), replace)) return next;
        if (replace || errno != EEXIST) return -1;
    }
    return SAVE_SLOTS_TAKEN;
}

// Writes the save under a temporary name of its own and renames it over the slot (or, with
// replace false, only into an empty slot); then the folder is flushed, so that the new name
// outlives a power cut. A failure before the rename removes the temporary file and keeps the slot
// as it was. Whatever another game does in the folder meanwhile, the slot holds one whole save.
int16_t WriteSlot(int16_t slot, char* title, bool replace) {
    const int16_t mode = GetScreenMode();
    if (mode != SCREEN_WORKSHOP && mode != SCREEN_QUEST) return -1;
    std::string path;
    std::string folder;
    if (!title || slot >= MAX_SAVE_SLOTS || GetSaveSlotPath(path, slot) != 0 || GetSaveLoadPath(folder) != 0)
        return -1;

    if (std::strlen(title) > SAVE_TITLE_LENGTH) title[SAVE_TITLE_LENGTH] = '\0';
    SlotHeader header;
    header.kind = mode == SCREEN_QUEST ? SAVE_KIND_QUEST : SAVE_KIND_WORKSHOP;
    CopyTitle(header.title, title);

    // A save folder that was removed is made again: the folder alone, in the installation's
    // folder. Anything else of its name is left as it is, and the save then fails.
    if (!PathTaken(folder.c_str())) MakeFolder(folder.c_str());
    RemoveLeftoverTemporaryFiles(folder);

    // The file is created anew, never opened through a link or a pipe that is there.
    std::string temporary;
    std::FILE* file =
        CreateUniqueFile(folder + "\\" + TemporaryStart(SlotStem(slot)), TEMPORARY_END, temporary);
    if (!file) return -1;
    bool written = (mode == SCREEN_QUEST ? WriteQuestSave(header, file) : WriteWorkshopSave(header, file)) &&
                   FlushFile(file);
    written = std::fclose(file) == 0 && written;
    const int16_t named = written ? RenameIntoSlot(temporary, slot, replace) : -1;
    if (named < 0) {
        RemoveFile(temporary.c_str());
        return named;
    }
    // The save is whole under its name now: a folder that cannot be flushed (some file systems
    // cannot) leaves nothing to undo, so it does not fail the save.
    FlushFolder(folder.c_str());
    return named;
}

}  // namespace

int16_t WriteSaveSlot(int16_t slot, char* title) {
    return WriteSlot(slot, title, true);
}

int16_t WriteNewSaveSlot(int16_t slot, char* title) {
    return WriteSlot(slot, title, false);
}

const char* CheckSaveFile(std::FILE* file) {
    SlotHeader header;
    if (!ReadHeader(file, header)) return "it is not a saved game of this program";
    if (header.kind == SAVE_KIND_QUEST) {
        QuestSaveCheck check;
        return CheckQuestSave(file, check);
    }
    WorkshopState state;
    return ReadWorkshopStateFrom(file, state) ? nullptr : "its workshop state is damaged";
}

int16_t LoadSaveSlot(int16_t slot) {
    std::string path;
    if (GetSaveSlotPath(path, slot) != 0 || !PathTaken(path.c_str())) return -1;
    const int16_t mode = GetScreenMode();
    UniqueFile file = OpenSaveFile(path);
    if (!file) return RefuseLoad(mode, "its file cannot be read");
    SlotHeader header;
    if (!ReadHeader(file.get(), header)) return RefuseLoad(mode, "it is not a saved game of this program");

    if (header.kind == SAVE_KIND_QUEST) {
        QuestSaveCheck check;
        if (const char* why = CheckQuestSave(file.get(), check)) return RefuseLoad(mode, why);
        file.reset();
        SetQuestStart(QUEST_START_SAVED, 0, 1, path.c_str());
        if (check.hasLevel) SetQuestLevel(check.level);
        HWND main = ReplaceCurrentScreen(mode);
        // Every floor change starts the quest score from the workshop's: the run goes on from
        // the workshop score the game had when it was saved.
        if (check.hasWorkshopScore) SetWorkshopScore(check.workshopScore);
        // A world that cannot be loaded after all has shown its box and brought the main menu:
        // the screen before is gone all the same.
        if (!CreateQuestFrame(InstanceOf(main), main)) return SAVE_KIND_QUEST;
        // The quest world starts every robot from the workshop's score; a saved game goes on
        // with its own.
        robotRecord.score = check.score;
        RefreshQuestStatus();
        return SAVE_KIND_QUEST;
    }

    WorkshopState state;
    if (!ReadWorkshopStateFrom(file.get(), state)) return RefuseLoad(mode, "its workshop state is damaged");
    HWND main = ReplaceCurrentScreen(mode);
    workshopState = state;
    CreateWorkshop(InstanceOf(main), main, 1);
    // Every kind but the quest's is a workshop save, even one a damaged header makes negative:
    // the result must not read as nothing loaded.
    return SAVE_KIND_WORKSHOP;
}

int16_t DeleteSaveSlot(int16_t slot) {
    std::string path;
    if (GetSaveSlotPath(path, slot) != 0 || !RemoveFile(path.c_str())) return -1;
    for (int16_t k = 1;; ++k) {
        std::string later;
        if (GetSaveSlotPath(later, static_cast<int16_t>(slot + k)) != 0 || !PathTaken(later.c_str()))
            return 0;
        std::string earlier;
        GetSaveSlotPath(earlier, static_cast<int16_t>(slot + k - 1));
        if (!RenameFile(later.c_str(), earlier.c_str())) return -1;
    }
}

void CollectFilledTags(GfxModel robot, int16_t lastTag, WorkshopState& state) {
    // A slot is filled exactly when the robot model's child with its tag is shown. A model
    // without a tag, or a database with more slots than the record holds, loses nothing else.
    state.filledCount = 0;
    for (int16_t tag = FIRST_PART_SLOT_TAG; tag <= lastTag && state.filledCount < MAX_FILLED_TAGS; ++tag) {
        const GfxModel child = GfxFindChildModel(robot, tag);
        if (child && GfxGetModelState(child) == GFX_SHOWN) state.filledTags[state.filledCount++] = tag;
    }
}

int16_t WriteWorkshopState(std::FILE* file) {
    WorkshopState state;
    state.score = GetWorkshopScore();
    state.elapsedSeconds = workshopFrame.elapsedSeconds;
    state.robot = GetRobotIndex();
    CollectFilledTags(GetRobotModel(), GetPartSlotCount(), state);
    workshopState = state;
    std::array<uint8_t, WORKSHOP_STATE_SIZE> bytes{};
    EncodeWorkshopState(state, bytes);
    return WriteChunk("ASHD", WORKSHOP_STATE_SIZE, 0, 1, bytes.data(), file) == 0 ? 1 : 0;
}

int16_t ReadWorkshopState(std::FILE* file) {
    return ReadWorkshopStateFrom(file, workshopState) ? 1 : 0;
}
