// Buffered reading of RIFF files in the multimedia-file style: descend into the RIFF form and
// into chunks found by their four-character code, read, seek and ascend back out.
#pragma once

#include <cstdint>

namespace plat {

using FourCC = uint32_t;

constexpr FourCC MakeFourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

struct MmioFile;

// A chunk as a descent finds it.
struct MmioChunk {
    FourCC id = 0;            // "RIFF", "fmt ", "data", ...
    uint32_t size = 0;        // bytes of its contents (the form type included for RIFF)
    FourCC formType = 0;      // the form of a RIFF or LIST chunk
    uint32_t dataOffset = 0;  // file position of its contents (for RIFF: of the form type)
};

// Descend modes.
constexpr uint32_t MMIO_FINDCHUNK = 0x10;  // the next chunk with ck.id
constexpr uint32_t MMIO_FINDRIFF = 0x20;   // the next "RIFF" chunk with ck.formType

constexpr int MMIO_SEEK_SET = 0;
constexpr int MMIO_SEEK_CUR = 1;
constexpr int MMIO_SEEK_END = 2;

// Opens a file for reading through the platform's path resolving (either separator, names
// matched without regard to case). Null when it cannot be opened.
MmioFile* MmioOpen(const char* path);
// 0, or -1 when closing fails; the handle is gone either way.
int MmioClose(MmioFile* file);

// From the current position, skips chunks (and their pad bytes) up to the end of parent (or of
// the file) until one matches; on success the position is at its contents (after the form type
// for RIFF) and ck is filled. 0, or -1 when none is found.
int MmioDescend(MmioFile* file, MmioChunk* ck, const MmioChunk* parent, uint32_t mode);
// Moves past the end of a chunk that was descended into, and its pad byte. 0 or -1.
int MmioAscend(MmioFile* file, const MmioChunk* ck);

// Reads up to n bytes: the count read, 0 at the end of the file, -1 on an error.
int32_t MmioRead(MmioFile* file, void* dest, int32_t n);
// The new position, or -1. Seeking past the end succeeds (reads there give 0).
int64_t MmioSeek(MmioFile* file, int64_t offset, int origin);
// The file's length in bytes.
int64_t MmioFileLength(MmioFile* file);

}  // namespace plat
