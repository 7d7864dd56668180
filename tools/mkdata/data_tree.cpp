/*
 * File-writing helpers that report their failures on stderr, and little-endian appenders for the
 * data set's writers.
 */
#include "data_tree.h"

#include <cstdio>
#include <fstream>

namespace mkdata {

// The stream is checked again after close, so a failed write or flush is reported, not only a
// failed open. trunc replaces any existing file.
bool WriteFileBytes(const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "mkdata: failed writing %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteFileText(const std::filesystem::path& path, const std::string& text) {
    return WriteFileBytes(path, text.data(), text.size());
}

void AppendLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first. For example, 0x12345678 appends 78 56 34 12.
void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
    AppendLe16(out, v & 0xFFFF);
    AppendLe16(out, v >> 16);
}

}  // namespace mkdata
