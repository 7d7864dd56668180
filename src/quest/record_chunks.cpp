/*
 * Finds a tagged chunk through the directory at the file's start and checks its length before a
 * record read. Bytes 4..7 of the first eight give the directory's size. Each 8-byte entry holds a
 * tag and the chunk's offset, and each chunk opens with its tag and its length.
 */
#include "quest/record_chunks.h"

#include <cstring>

#include "shell/chunk_file.h"

namespace {

uint32_t ValueOf(const unsigned char bytes[8]) {
    return uint32_t{bytes[4]} | uint32_t{bytes[5]} << 8 | uint32_t{bytes[6]} << 16 | uint32_t{bytes[7]} << 24;
}

}  // namespace

int64_t GetChunkLength(const char* tag, std::FILE* file) {
    unsigned char bytes[8];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(bytes, 1, 8, file) != 8) return -1;
    const uint32_t slots = ValueOf(bytes) / CHUNK_DIR_ENTRY_SIZE;
    for (uint32_t slot = 0; slot < slots; ++slot) {
        if (std::fread(bytes, 1, 8, file) != 8) return -1;
        if (std::memcmp(bytes, tag, CHUNK_TAG_SIZE) != 0) continue;
        if (std::fseek(file, static_cast<long>(ValueOf(bytes)), SEEK_SET) != 0) return -1;
        if (std::fread(bytes, 1, 8, file) != 8 || std::memcmp(bytes, tag, CHUNK_TAG_SIZE) != 0) return -1;
        return ValueOf(bytes);
    }
    return -1;
}

int16_t ReadRecordChunk(const char* tag, int16_t elementSize, int16_t index, int16_t count,
                        std::vector<uint8_t>& bytes, std::FILE* file) {
    if (elementSize <= 0 || index < 0 || count < 0) return -1;
    const int64_t length = GetChunkLength(tag, file);
    // Index 2, count 3 and size 10 need at least 50 bytes; the 64-bit sum cannot overflow, and a
    // missing chunk's -1 fails here.
    if (length < (int64_t{index} + count) * elementSize) return -1;
    bytes.assign(static_cast<size_t>(count) * static_cast<size_t>(elementSize), 0);
    if (count == 0) return 0;
    return ReadChunk(tag, elementSize, index, count, bytes.data(), file);
}
