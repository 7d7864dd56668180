#include "quest/stage_data.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/system/files.h"
#include "quest/floor_file.h"
#include "quest/quest_camera_link.h"
#include "quest/record_chunks.h"
#include "shell/chunk_file.h"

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

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

int16_t ReadRobotRecord(const char* path, int16_t index) {
    File file(plat::fopen(path, "rb"));
    if (!file) return -1;
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk("TROM", ROBOT_RECORD_SIZE, index, 1, bytes, file.get()) != 0) return -1;
    RobotRecord read;
    DecodeRobotRecord(std::span<const uint8_t, ROBOT_RECORD_SIZE>(bytes.data(), ROBOT_RECORD_SIZE), read);
    if (!IsRobotRecordValid(read)) return -1;
    robotRecord = read;
    return 0;
}

int16_t WriteRobotRecords(const RobotRecord* records, int16_t count, std::FILE* file) {
    if (count < 0) return -1;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * ROBOT_RECORD_SIZE);
    for (int16_t i = 0; i < count; ++i)
        EncodeRobotRecord(records[i], std::span<uint8_t, ROBOT_RECORD_SIZE>(
                                          bytes.data() + i * ROBOT_RECORD_SIZE, ROBOT_RECORD_SIZE));
    return WriteChunk("TROM", ROBOT_RECORD_SIZE, 0, count, bytes.data(), file);
}

int16_t WriteRobotRecord(std::FILE* file) {
    GetQuestCameraLookAt(robotRecord.camera, &robotRecord.lookAt);
    return WriteRobotRecords(&robotRecord, 1, file);
}

int16_t ReadGlobalTables(const char* path) {
    File file(plat::fopen(path, "rb"));
    if (!file) return -1;
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk("GLBL", GLOBAL_TABLES_SIZE, 0, 1, bytes, file.get()) != 0) return -1;
    DecodeGlobalTables(std::span<const uint8_t, GLOBAL_TABLES_SIZE>(bytes.data(), GLOBAL_TABLES_SIZE),
                       globalTables);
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

void SetQuestStart(int16_t mode, int16_t recordIndex, int16_t floor, const char* path) {
    questStart.startMode = mode;
    questStart.robotRecordIndex = recordIndex;
    questStart.startFloor = floor;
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
    robot.cellZ = floor.startCellZ;
    // The floor reader has checked that the start cell lies inside the map.
    MapCell* cell = GetMapCell(floor, robot.cellX, robot.cellZ);
    if (cell) {
        robot.savedCellByte = cell->occupancy;
        cell->occupancy = CELL_WALL;
    }
    robot.position.x = robot.cellX * GFX_ONE + GFX_ONE / 2;
    robot.position.y = GFX_ONE;
    robot.position.z = -(robot.cellZ * GFX_ONE + GFX_ONE / 2);
    robot.lookAt.y = 0;
    NormaliseQuestVector(&robot.lookAt);
    PlaceQuestCamera(robot.camera, robot.position, robot.lookAt);
}
