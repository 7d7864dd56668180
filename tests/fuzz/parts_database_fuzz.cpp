// libFuzzer target: any bytes as the parts database "resource.002" load each robot's section
// or give an empty database: never a fault or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "shell/tracked_heap.h"
#include "workshop/parts_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    InitTrackedHeap();
    for (int16_t robot = 0; robot < 3; ++robot) {
        LoadPartsDatabase(file.path().c_str(), robot);
        FreePartsDatabase();
    }
    if (TrackedOutstandingBytes() != 0) std::abort();
    CloseTrackedHeap();
    return 0;
}
