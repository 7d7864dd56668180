// libFuzzer target: any bytes as a stage data file ("resource.008" to "resource.010", chunk
// files): the global tables, the three robot records and the five floors read or fail, and a
// floor that reads is checked whole: never a fault or a leak.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "quest/floor_file.h"
#include "quest/stage_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    const char* path = file.path().c_str();
    ReadGlobalTables(path);
    for (int16_t robot = 0; robot < 4; ++robot)
        ReadRobotRecord(path, robot);
    for (int16_t floor = 0; floor <= 6; ++floor) {
        if (ReadFloor(path, floor) == 0) CheckRobotOnFloor(robotRecord, floorHeader);
        FreeFloor();
    }
    return 0;
}
