// Files for the quest record tests: the generated stage data files, and scratch chunk files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "quest/record_chunks.h"
#include "support/test_paths.h"

namespace quest_files {

// resource.008 + level, in the generated data set.
inline std::string StagePath(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "resource.0%02d", 8 + level);
    return (std::filesystem::path(testing_support::TestDataDir()) / "RESOURCE" / name).string();
}

using File = UniqueFile;

// An anonymous file open for writing and reading.
inline File Scratch() {
    return File(std::tmpfile());
}

inline std::vector<uint8_t> Contents(std::FILE* f) {
    std::fflush(f);
    std::fseek(f, 0, SEEK_END);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    return bytes;
}

// A named file in the test's own scratch folder, holding bytes; returns its path.
inline std::string WriteNamed(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto dir = std::filesystem::temp_directory_path() / ("velkor_quest_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    File f(std::fopen(path.c_str(), "wb"));
    if (f && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    return path.string();
}

// Handles as a file might hold them, left over from another run.
constexpr uint32_t STALE_ID = 0xDEADBEEF;
template <class... Handle>
void MakeStale(Handle&... h) {
    ((h.id = STALE_ID), ...);
}
template <class... Handle>
bool AllClear(const Handle&... h) {
    return ((h.id == 0) && ...);
}

inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void PutI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

// The file offset of the data of the first chunk that the directory lists under tag, or 0.
inline size_t ChunkData(const std::vector<uint8_t>& b, const char* tag) {
    const uint32_t slots = U32At(b, 4) / 8;
    for (uint32_t i = 0; i < slots; ++i) {
        if (std::string(reinterpret_cast<const char*>(&b[8 + 8 * i]), 4) == tag)
            return U32At(b, 8 + 8 * i + 4) + 8;
    }
    return 0;
}

}  // namespace quest_files
