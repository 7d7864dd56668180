#include "data_tree.h"

#include <cstdio>
#include <fstream>

namespace mkdata {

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

}  // namespace mkdata
