// The nine saved-game slots: one file each in the SAVELOAD folder, "zd0.sav" to "zd8.sav",
// used from 0 upwards without a gap. A save is a chunk file titled by its "SLHD" header; a
// workshop save holds the workshop state ("ASHD"), a quest save the quest's global tables
// ("GLBL"), the robot record ("TROM"), the current floor written as floor 1, and the quest level
// with the workshop score ("LEVL", which readers that do not know it pass over).
//
// Workshop save, always 186 bytes:
//   0    "CHDR", u32 16            2 directory slots
//   8    "SLHD", u32 24            16  "ASHD", u32 66
//   24   "SLHD", u32 34, then the SlotHeader (kind 1)
//   66   "ASHD", u32 112, then the WorkshopState
//
// Quest save: "CHDR" with 13 directory slots (u32 104); "SLHD" at 112, "GLBL" at 154, "TROM"
// at 2370, the floor header "F1  " at 3036, the rest of the floor in the order the floor writer
// gives, then "LEVL" (an i16, the quest level 0 to 2, and an i32, the workshop score that later
// floors start from; the first saves hold the level alone).
//
// A save is written whole under a temporary name of its own in the folder (two games saving at
// once never touch each other's file) and renamed over the slot only when every byte is on the
// disk, so a failure at any step keeps the old save; the folder is flushed after the rename, and
// made again first when it was removed. A load reads and checks the whole save, down to the data files a
// quest save names, before the screen it replaces is destroyed. Only regular files no larger
// than a save can be are read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "gfx3d/gfx_types.h"
#include "quest/record_bytes.h"
#include "workshop/workshop_calls.h"

constexpr int16_t MAX_SAVE_SLOTS = 9;
constexpr int16_t SAVE_KIND_QUEST = 0;
constexpr int16_t SAVE_KIND_WORKSHOP = 1;  // and every other kind but 0

constexpr int SAVE_TITLE_SIZE = 32;  // 31 characters and the terminator
constexpr int SAVE_TITLE_LENGTH = SAVE_TITLE_SIZE - 1;
constexpr int SLOT_HEADER_SIZE = 34;
constexpr int WORKSHOP_STATE_SIZE = 112;
constexpr int MAX_FILLED_TAGS = 50;
constexpr int WORKSHOP_SAVE_SIZE = 186;
constexpr int16_t QUEST_SAVE_DIRECTORY_SLOTS = 13;
constexpr int16_t WORKSHOP_SAVE_DIRECTORY_SLOTS = 2;
constexpr int16_t FIRST_PART_SLOT_TAG = 2;  // tag 1 is the robot's frame

struct SlotHeader {
    int16_t kind = SAVE_KIND_QUEST;
    char title[SAVE_TITLE_SIZE] = {};
};

// WorkshopState and the program-wide workshopState are declared with the workshop, which reads
// the record when it is restored; this file fills it (a save or a load) and defines it.

// The "LEVL" chunk: the quest level 0 to 2, then the workshop score of the run (the first saves
// hold the level alone, 2 bytes).
constexpr int QUEST_LEVEL_SIZE = 6;
struct QuestLevelRecord {
    int16_t level = 0;
    int32_t workshopScore = 0;
};

void EncodeSlotHeader(const SlotHeader& h, std::span<uint8_t, SLOT_HEADER_SIZE> out);
void DecodeSlotHeader(std::span<const uint8_t, SLOT_HEADER_SIZE> in, SlotHeader& h);
void EncodeWorkshopState(const WorkshopState& s, std::span<uint8_t, WORKSHOP_STATE_SIZE> out);
void DecodeWorkshopState(std::span<const uint8_t, WORKSHOP_STATE_SIZE> in, WorkshopState& s);
void EncodeQuestLevel(const QuestLevelRecord& r, std::span<uint8_t, QUEST_LEVEL_SIZE> out);
void DecodeQuestLevel(std::span<const uint8_t, QUEST_LEVEL_SIZE> in, QuestLevelRecord& r);
// The numeric fields of each record's image, as its reader takes them.
std::vector<RecordField> DescribeSlotHeader();
std::vector<RecordField> DescribeWorkshopState();
std::vector<RecordField> DescribeQuestLevel();

// Why a workshop state read from a save cannot be restored, or null when it can: the robot must
// be 0 to 2, filledCount 0 to 50, and the tags part slots (2 to 50), ascending, each once.
const char* CheckWorkshopState(const WorkshopState& s);

// The largest file a save of these layouts can be: a quest save whose floor has every count at
// its largest. Nothing larger is read as a save.
constexpr uint64_t MAX_SAVE_FILE_SIZE = 8u << 20;

// The slot's file: the SAVELOAD folder and "\zd<slot>.sav". 0, or -1 when the settings file
// cannot be read or the slot is negative (path is then left as it was).
int16_t GetSaveSlotPath(std::string& path, int16_t slot);
// Copies the title of the slot's save (at most 31 characters and the terminator) into title,
// which holds SAVE_TITLE_SIZE bytes. The slot, or -1 when there is no readable save there.
int16_t ReadSaveSlotTitle(int16_t slot, char* title);

// What a slot holds, as the save and load windows list it.
enum class SlotContent {
    Empty,    // nothing of the slot's name in the folder: the list ends here
    Save,     // a save whose title was read
    Damaged,  // something is there that cannot be read as a save (a folder, a pipe, a broken
              // link, a foreign or cut file, one that cannot be opened): listed as damaged
};
// The row a damaged slot shows in the windows' lists.
constexpr const char* DAMAGED_SLOT_TITLE = "(damaged)";
// Reads the slot for the list: the save's title, or DAMAGED_SLOT_TITLE for a damaged slot, into
// title (SAVE_TITLE_SIZE bytes; left as it was for an empty slot).
SlotContent ReadSaveSlotContent(int16_t slot, char* title);
// True when anything at all has the slot's name (a save, a damaged file, a broken link).
bool IsSaveSlotTaken(int16_t slot);

// Saves the running workshop (screen mode 1) or quest (screen mode 2) into slot 0 to 8 under
// title, which is cut to 31 characters in place, replacing what the slot held. The slot, or -1
// when nothing was saved: the slot's previous file, if any, is then as it was and no temporary
// file is left.
int16_t WriteSaveSlot(int16_t slot, char* title);
// The same into a slot that must hold nothing: a file that came there in the meantime (another
// game's save) is never replaced, and the save goes into the next slot that holds nothing. The
// slot saved into; SAVE_SLOTS_TAKEN when every slot from this one on was taken meanwhile; -1
// when nothing was saved for another reason.
constexpr int16_t SAVE_SLOTS_TAKEN = -2;
int16_t WriteNewSaveSlot(int16_t slot, char* title);
// Replaces the current screen with the saved one. SAVE_KIND_QUEST or SAVE_KIND_WORKSHOP (for a
// save of any other kind): the current screen has gone, and in its place stands the saved game,
// or, when a quest world cannot be loaded after all, its box and then the main menu
// (CreateQuestFrame). -1 when nothing was loaded: a missing, damaged or foreign save is refused
// before anything changes (with a message box saying so when the file is there but unusable),
// and the current screen goes on.
int16_t LoadSaveSlot(int16_t slot);
// Why the open save cannot be loaded, or null when it can: its header, then its workshop state
// or its quest's chunks, read and checked whole as a load does before it gives up the screen,
// down to the files of the game's data that the quest world's load will open by the names the
// save holds, each read as that load reads it.
const char* CheckSaveFile(std::FILE* file);
// Deletes the slot's save and moves every later save one slot down. 0, or -1 when the file
// cannot be removed or a later one cannot be renamed (what was moved keeps its new number).
int16_t DeleteSaveSlot(int16_t slot);

// The filled part slots of the robot model, tags 2 to lastTag, in ascending order: those whose
// child is shown. Missing children are passed over; at most 50 are kept.
void CollectFilledTags(GfxModel robot, int16_t lastTag, WorkshopState& state);
// Fills workshopState from the running workshop and writes it as the "ASHD" chunk; 1, or 0.
int16_t WriteWorkshopState(std::FILE* file);
// Reads the "ASHD" element into workshopState when it is whole and sound; 1, or 0 (workshopState
// then unchanged).
int16_t ReadWorkshopState(std::FILE* file);
