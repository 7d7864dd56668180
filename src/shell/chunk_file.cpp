#include "shell/chunk_file.h"

#include <cstring>

namespace {

const char DIRECTORY_TAG[CHUNK_TAG_SIZE] = {'C', 'H', 'D', 'R'};

// The writer works on one file at a time, from its "CHDR" call to its last chunk.
int16_t writerSlots = 0;
int16_t writerNextFree = 0;
long writerBase = 0;  // where the directory header was written

// A tag with its u32 value, the shape of both a directory entry and a chunk header.
void PackTagged(const char* tag, uint32_t value, unsigned char out[8]) {
    std::memcpy(out, tag, CHUNK_TAG_SIZE);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t UnpackValue(const unsigned char in[8]) {
    return uint32_t{in[4]} | uint32_t{in[5]} << 8 | uint32_t{in[6]} << 16 | uint32_t{in[7]} << 24;
}

bool WriteTaggedAt(long position, const char* tag, uint32_t value, std::FILE* file) {
    unsigned char bytes[8];
    PackTagged(tag, value, bytes);
    return std::fseek(file, position, SEEK_SET) == 0 && std::fwrite(bytes, 1, 8, file) == 8;
}

bool WriteBytes(const void* data, long size, std::FILE* file) {
    if (size == 0) return true;
    return std::fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
}

int16_t WriteDirectory(int16_t slots, std::FILE* file) {
    writerSlots = 0;  // a failed directory takes no chunk
    writerNextFree = 0;
    if (slots < 0) return -1;
    const long base = std::ftell(file);
    if (base < 0) return -1;
    unsigned char header[8];
    PackTagged(DIRECTORY_TAG, static_cast<uint32_t>(slots) * CHUNK_DIR_ENTRY_SIZE, header);
    if (!WriteBytes(header, 8, file)) return -1;
    const unsigned char empty[CHUNK_DIR_ENTRY_SIZE] = {};
    for (int16_t i = 0; i < slots; ++i) {
        if (!WriteBytes(empty, CHUNK_DIR_ENTRY_SIZE, file)) return -1;
    }
    writerBase = base;
    writerSlots = slots;
    return 0;
}

long SlotPosition(int16_t slot) {
    return writerBase + 8 + long{slot} * CHUNK_DIR_ENTRY_SIZE;
}

}  // namespace

void MakeChunkTag(const char* format, int16_t n, char* tag) {
    char number[8];
    std::snprintf(number, sizeof number, "%d", int{n});
    int out = 0;
    auto put = [&](char c) {
        if (out < CHUNK_TAG_SIZE) tag[out++] = c;
    };
    // Only "%d" is expanded; the formats are the callers' own short literals.
    for (const char* f = format ? format : ""; *f && out < CHUNK_TAG_SIZE; ++f) {
        if (f[0] == '%' && f[1] == 'd') {
            for (const char* d = number; *d; ++d)
                put(*d);
            ++f;
        } else {
            put(*f);
        }
    }
    while (out < CHUNK_TAG_SIZE)
        tag[out++] = ' ';
}

int16_t WriteChunk(const char* tag, int16_t elementSize, int16_t index, int16_t count, const void* data,
                   std::FILE* file) {
    if (std::memcmp(tag, DIRECTORY_TAG, CHUNK_TAG_SIZE) == 0) return WriteDirectory(elementSize, file);
    if (elementSize < 0 || index < 0 || count < 0) return -1;

    const long end = std::ftell(file);  // P: where this part's elements go
    if (end < 0) return -1;
    const long partBytes = long{count} * elementSize;
    long header = end;  // H
    if (index == 0) {
        if (writerNextFree >= writerSlots) return -1;  // no slot left for a new chunk
    } else {
        header = end - (long{index} * elementSize + CHUNK_HEADER_SIZE);
        if (header < SlotPosition(writerSlots)) return -1;  // no earlier part ends here
    }
    const long length = long{index} * elementSize + partBytes;
    if (header > long{UINT32_MAX} || length > long{UINT32_MAX}) return -1;

    // A further part re-registers the chunk in the next free slot, which the next new chunk
    // takes over; a new chunk advances the slot.
    if (writerNextFree < writerSlots) {
        if (!WriteTaggedAt(SlotPosition(writerNextFree), tag, static_cast<uint32_t>(header), file)) return -1;
    }
    if (!WriteTaggedAt(header, tag, static_cast<uint32_t>(length), file)) return -1;
    if (index == 0) ++writerNextFree;
    if (std::fseek(file, index == 0 ? header + CHUNK_HEADER_SIZE : end, SEEK_SET) != 0) return -1;
    if (data && !WriteBytes(data, partBytes, file)) return -1;
    return 0;
}

int16_t ReadChunk(const char* tag, int16_t elementSize, int16_t index, int16_t count, void* destination,
                  std::FILE* file) {
    if (elementSize < 0 || index < 0 || count < 0) return -1;
    unsigned char bytes[8];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(bytes, 1, 8, file) != 8) return -1;
    const uint32_t slots = UnpackValue(bytes) / CHUNK_DIR_ENTRY_SIZE;
    for (uint32_t slot = 0; slot < slots; ++slot) {
        if (std::fread(bytes, 1, 8, file) != 8) return -1;
        if (std::memcmp(bytes, tag, CHUNK_TAG_SIZE) != 0) continue;

        const long start = long{UnpackValue(bytes)} + CHUNK_HEADER_SIZE + long{index} * elementSize;
        const long size = long{count} * elementSize;
        if (std::fseek(file, 0, SEEK_END) != 0) return -1;
        const long fileSize = std::ftell(file);
        if (fileSize < 0 || start + size > fileSize) return -1;
        if (std::fseek(file, start, SEEK_SET) != 0) return -1;
        if (size > 0 &&
            std::fread(destination, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size))
            return -1;
        return 0;
    }
    return -1;
}
