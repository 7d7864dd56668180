// libFuzzer target: any bytes as a ".wav" sound: the format and data are found and read to the
// end and round again, or the file is refused: never a fault.
#include <cstddef>
#include <cstdint>

#include "audio/wave_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    WaveReader reader{};
    if (OpenWaveFile(file.path().c_str(), &reader) != 0) return 0;
    uint8_t piece[4096];
    int ends = 0;
    for (int i = 0; i < 256 && ends < 2; ++i) {
        uint32_t count = i % 2 ? sizeof piece : 333;
        bool reachedEnd = false;
        if (ReadWaveData(&reader, piece, &count, &reachedEnd) != 0) break;
        if (reachedEnd) ++ends;
    }
    CloseWaveFile(&reader);
    return 0;
}
