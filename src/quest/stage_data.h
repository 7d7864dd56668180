// The quest's robot record and global tables as the program holds them, their chunks in stage
// data files and saves, and the start parameters that tell the quest world what to load.
//
// Stage data files ("resource.008" to "resource.010" in the RESOURCE folder) hold "GLBL" (one
// GlobalTables), "TROM" (the RobotRecord of robots 0, 1 and 2) and the five floors. A quest save
// holds one GlobalTables, one RobotRecord and the current floor written as floor 1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "quest/quest_records.h"

extern RobotRecord robotRecord;
extern GlobalTables globalTables;

constexpr int16_t QUEST_START_NEW = 0;    // a new quest or a floor change
constexpr int16_t QUEST_START_SAVED = 1;  // a saved game
constexpr int STAGE_FILE_FIRST = 8;       // "resource.0%02d" with 8 + the quest level

// Reads element index of "TROM" into robotRecord. 0, or -1 when the file cannot be opened, the
// element is missing or short, or the record's indices are out of range; robotRecord is then
// left as it was.
int16_t ReadRobotRecord(const char* path, int16_t index);
// Stores the quest camera's direction in lookAt, then writes robotRecord as "TROM" with one
// element. 0, or -1 when a write fails.
int16_t WriteRobotRecord(std::FILE* file);
// Reads the one element of "GLBL" into globalTables; 0, or -1 when it cannot be read or its
// kinds cannot be played (CheckGlobalTables); globalTables is then unchanged.
int16_t ReadGlobalTables(const char* path);
// Writes globalTables as "GLBL" with one element; 0, or -1.
int16_t WriteGlobalTables(std::FILE* file);

// The chunk writers for any records (the data builder writes all three robots).
int16_t WriteRobotRecords(const RobotRecord* records, int16_t count, std::FILE* file);
int16_t WriteGlobalTablesChunk(const GlobalTables& tables, std::FILE* file);

// The stage data file of quest level 0..2: the RESOURCE folder and "\resource.0%02d" printed
// with 8 + level. 0, or -1 when the settings cannot be read or the level is out of range (path
// then unchanged). A floor change builds this before it takes the running quest down, so that a
// missing settings file leaves the quest running.
int16_t GetStageFilePath(int16_t level, std::string& path);

// The start parameters; the path has no length limit.
void SetQuestStart(int16_t mode, int16_t recordIndex, int16_t floor, const char* path);
void GetQuestStart(int16_t* mode, int16_t* recordIndex, int16_t* floor, std::string& path);
int16_t GetQuestStartMode();

// Puts the robot on the current floor's start cell: the cell is marked as held by the robot,
// the eye goes to the cell's centre and the view is levelled.
void PlaceRobotAtStart();
