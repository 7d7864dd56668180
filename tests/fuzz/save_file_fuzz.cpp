// libFuzzer target: any bytes as a saved game ("zd0.sav" to "zd8.sav"): the header, the workshop
// state or the quest's chunks are read and checked whole, as a load does before it gives up the
// screen: never a fault or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz_support.h"
#include "platform/system/files.h"
#include "screens/save_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    std::FILE* save = plat::fopen(file.path().c_str(), "rb");
    if (!save) return 0;
    CheckSaveFile(save);
    std::fclose(save);
    return 0;
}
