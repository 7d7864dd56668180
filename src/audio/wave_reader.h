// Reading the PCM samples of a RIFF "WAVE" file: its format and its "data" chunk, read piece
// by piece and rewound at the end.
#pragma once

#include <cstdint>

#include "platform/sound/riff_file.h"
#include "platform/sound/sound_buffer.h"

struct WaveReader {
    plat::MmioFile* file;
    plat::PcmWaveFormat format;
    int32_t dataOffset;
    int32_t dataSize;
};

// Opens the file and finds its format and data; the file is left at the first data byte.
// Refuses (-1, nothing left open) a file that is not RIFF "WAVE", has no "fmt " before its
// "data", a format that is not PCM of 8 or 16 bits with consistent block alignment and byte
// rate, or no data. A data chunk that runs past the end of the file is cut to the file.
int OpenWaveFile(const char* path, WaveReader* reader);

// Reads the next *count bytes of the data into dest. When that reaches the end of the data,
// *count becomes the bytes that were left, the reader rewinds to the first data byte and
// *reachedEnd is set. 0, or -1 when reading or seeking fails.
int ReadWaveData(WaveReader* reader, uint8_t* dest, uint32_t* count, bool* reachedEnd);

// Closes the file when one is open (-1 when closing fails) and clears the data offset and size.
int CloseWaveFile(WaveReader* reader);
