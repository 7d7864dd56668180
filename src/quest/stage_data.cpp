/*
 * Holds the quest's robot record and global tables in memory and moves them between that memory
 * and the "TROM" and "GLBL" chunks of stage data files and saves, through the chunk reader and
 * writer and the record encoders. The readers decode into a local copy and replace the shared
 * record or tables only after the copy passes its check, so a failed read changes nothing. The
 * start parameters are a private record that one side fills with SetQuestStart and the quest world
 * reads back. PlaceRobotAtStart needs floorHeader to be loaded first, because it takes the start
 * cell from it and marks that cell in the map.
 */
#include "quest/stage_data.h"

#include <array>
#include <memory>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "quest/floor_file.h"
#include "quest/record_chunks.h"
#include "shell/chunk_file.h"
#include "shell/install_settings.h"

RobotRecord robotRecord;
GlobalTables globalTables;

namespace {

struct QuestStart {
    int16_t startMode = QUEST_START_NEW;
    int16_t robotRecordIndex = 0;
    int16_t startFloor = 1;
    std::string startFile;
};

QuestStart questStart;

}  // namespace

// Opens the file itself and closes it through UniqueFile on every return; index picks one
// ROBOT_RECORD_SIZE element of the "TROM" chunk.
int16_t ReadRobotRecord(const char* path, int16_t index) {
    UniqueFile file(plat::fopen(path, "rb"));
    if (!file) return -1;
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk("TROM", ROBOT_RECORD_SIZE, index, 1, bytes, file.get()) != 0) return -1;
    RobotRecord read;
    DecodeRobotRecord(std::span<const uint8_t, ROBOT_RECORD_SIZE>(bytes.data(), ROBOT_RECORD_SIZE), read);
    // An undecodable or out-of-range record is rejected before it can replace the robot the quest
    // is using.
    if (!IsRobotRecordValid(read)) return -1;
    robotRecord = read;
    return 0;
}

// Packs the records back to back, record i at byte i × ROBOT_RECORD_SIZE, and writes them as one
// chunk of count elements; a negative count is refused before it can size the buffer.
int16_t WriteRobotRecords(const RobotRecord* records, int16_t count, std::FILE* file) {
    if (count < 0) return -1;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * ROBOT_RECORD_SIZE);
    for (int16_t i = 0; i < count; ++i)
        EncodeRobotRecord(records[i], std::span<uint8_t, ROBOT_RECORD_SIZE>(
                                          bytes.data() + i * ROBOT_RECORD_SIZE, ROBOT_RECORD_SIZE));
    return WriteChunk("TROM", ROBOT_RECORD_SIZE, 0, count, bytes.data(), file);
}

int16_t WriteRobotRecord(std::FILE* file) {
    // Copies the camera's current direction into the record first, so the saved lookAt matches
    // what the player was facing.
    GfxGetCameraLookAt(robotRecord.camera, &robotRecord.lookAt);
    return WriteRobotRecords(&robotRecord, 1, file);
}

int16_t ReadGlobalTables(const char* path) {
    UniqueFile file(plat::fopen(path, "rb"));
    if (!file) return -1;
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk("GLBL", GLOBAL_TABLES_SIZE, 0, 1, bytes, file.get()) != 0) return -1;
    GlobalTables read;
    DecodeGlobalTables(std::span<const uint8_t, GLOBAL_TABLES_SIZE>(bytes.data(), GLOBAL_TABLES_SIZE), read);
    // A nonzero CheckGlobalTables result means the tables cannot be played, so they never replace
    // the tables in use.
    if (CheckGlobalTables(read)) return -1;
    globalTables = read;
    return 0;
}

int16_t WriteGlobalTablesChunk(const GlobalTables& tables, std::FILE* file) {
    std::array<uint8_t, GLOBAL_TABLES_SIZE> bytes{};
    EncodeGlobalTables(tables, bytes);
    return WriteChunk("GLBL", GLOBAL_TABLES_SIZE, 0, 1, bytes.data(), file);
}

int16_t WriteGlobalTables(std::FILE* file) {
    return WriteGlobalTablesChunk(globalTables, file);
}

int16_t GetStageFilePath(int16_t level, std::string& path) {
    // Only quest levels 0, 1 and 2 have a stage file; for example, level 1 prints 8 + 1 and gives
    // "\resource.009" under the resource folder.
    if (level < 0 || level > 2) return -1;
    std::string folder;
    // Fails before path is written, so the caller's path stays unchanged on error.
    if (GetResourcePath(folder) != 0) return -1;
    char name[32];
    std::snprintf(name, sizeof name, "\\resource.0%02d", STAGE_FILE_FIRST + level);
    path = folder + name;
    return 0;
}

void SetQuestStart(int16_t mode, int16_t recordIndex, int16_t floor, const char* path) {
    questStart.startMode = mode;
    questStart.robotRecordIndex = recordIndex;
    questStart.startFloor = floor;
    // A null path is stored as an empty string.
    questStart.startFile = path ? path : "";
}

void GetQuestStart(int16_t* mode, int16_t* recordIndex, int16_t* floor, std::string& path) {
    *mode = questStart.startMode;
    *recordIndex = questStart.robotRecordIndex;
    *floor = questStart.startFloor;
    path = questStart.startFile;
}

int16_t GetQuestStartMode() {
    return questStart.startMode;
}

void PlaceRobotAtStart() {
    FloorHeader& floor = floorHeader;
    RobotRecord& robot = robotRecord;
    robot.cellX = floor.startCellX;
    // The start cell comes from the floor header loaded for the current floor.
    robot.cellZ = floor.startCellZ;
    // The floor reader has checked that the start cell lies inside the map.
    MapCell* cell = GetMapCell(floor, robot.cellX, robot.cellZ);
    if (cell) {
        // The cell's old byte is kept on the robot and the cell then reads as a wall, so whatever
        // consults the map treats the robot's cell as blocked.
        robot.savedCellByte = cell->occupancy;
        cell->occupancy = CELL_WALL;
    }
    // The eye sits at the middle of the cell, and map rows run along negative z; for example, cell
    // (3, 2) gives x = 3.5 and z = -2.5, at height 1.0.
    robot.position.x = robot.cellX * GFX_ONE + GFX_ONE / 2;
    robot.position.y = GFX_ONE;
    robot.position.z = -(robot.cellZ * GFX_ONE + GFX_ONE / 2);
    // Dropping y makes the saved direction horizontal before it is normalised.
    robot.lookAt.y = 0;
    // A record that looks straight up or nowhere cannot be levelled: it faces ahead instead.
    if (GfxNormaliseVector(&robot.lookAt, &robot.lookAt) == 0) robot.lookAt = GfxVector{0, 0, -GFX_ONE};
    // The camera takes the position and direction only after both have been settled.
    GfxSetCameraPosition(robot.camera, &robot.position);
    GfxSetCameraLookAt(robot.camera, &robot.lookAt);
}
