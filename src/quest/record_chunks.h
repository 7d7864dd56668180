// Reading and writing runs of record images in chunk files. Unlike a bare chunk read, a read
// here fails when the chunk is missing or holds fewer elements than asked for, so a short or
// damaged file never leaves a record half filled.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// A file closed when it goes out of scope, on every path.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The length in bytes that the chunk's header gives, of the first chunk that the directory
// lists under tag; -1 when the tag is not listed or the directory or header cannot be read.
int64_t GetChunkLength(const char* tag, std::FILE* file);

// Reads elements index .. index + count - 1 of the chunk into bytes (count x elementSize
// bytes). 0, or -1 when the chunk is missing, too short, or cannot be read.
int16_t ReadRecordChunk(const char* tag, int16_t elementSize, int16_t index, int16_t count,
                        std::vector<uint8_t>& bytes, std::FILE* file);
