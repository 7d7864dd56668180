#include "shell/animation_archive.h"

#include <cstring>
#include <string>

#include "platform/system/files.h"
#include "platform/window/window.h"
#include "shell/install_settings.h"
#include "shell/tracked_heap.h"

namespace {

AnimationArchive archive;

bool ReadI16(std::FILE* f, int16_t* v) {
    uint8_t b[2];
    if (std::fread(b, 1, 2, f) != 2) return false;
    *v = static_cast<int16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ReadI32(std::FILE* f, int32_t* v) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    *v = static_cast<int32_t>(uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) |
                              (uint32_t{b[3]} << 24));
    return true;
}

void FreeIndex() {
    if (archive.names) {
        for (int16_t i = 0; i < archive.count; ++i)
            TrackedFree(archive.names[i]);
        TrackedFree(archive.names);
    }
    TrackedFree(archive.offsets);
    archive.names = nullptr;
    archive.offsets = nullptr;
    archive.count = 0;
}

// Reads the index; false when it does not fit the file.
bool ReadIndex(std::FILE* f) {
    int16_t n = 0;
    if (!ReadI16(f, &n) || n < 0) return false;
    archive.names = static_cast<char**>(TrackedAlloc(static_cast<int32_t>(sizeof(char*)) * (n ? n : 1)));
    archive.offsets = static_cast<int32_t*>(TrackedAlloc(4 * (n ? n : 1)));
    if (!archive.names || !archive.offsets) return false;
    for (int16_t i = 0; i < n; ++i) {
        int32_t offset = 0, unused = 0;
        int16_t length = 0;
        if (!ReadI32(f, &offset) || !ReadI32(f, &unused) || !ReadI16(f, &length) || length < 0) return false;
        char* name = static_cast<char*>(TrackedAlloc(length + 1));
        if (!name) return false;
        archive.names[i] = name;
        archive.offsets[i] = offset;
        archive.count = static_cast<int16_t>(i + 1);
        if (std::fread(name, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) return false;
        name[length] = '\0';
    }
    return true;
}

}  // namespace

AnimationArchive& GetAnimationArchive() {
    return archive;
}

int16_t OpenAnimationArchive() {
    CloseAnimationArchive();
    std::string folder;
    if (GetResourcePath(folder) != 0) return 0;
    const std::string path = folder + "\\resource.006";
    std::FILE* f = plat::fopen(path.c_str(), "r+b");
    if (!f) {
        plat::MessageBox(nullptr, "Unable to open resouce file", "resource.006", plat::MB_OK);
        return 0;
    }
    if (!ReadIndex(f)) {
        FreeIndex();
        std::fclose(f);
        return 0;
    }
    archive.file = f;
    archive.animationLoaded = false;
    archive.open = true;
    return 1;
}

void CloseAnimationArchive() {
    if (!archive.open) return;
    archive.open = false;
    std::fclose(archive.file);
    archive.file = nullptr;
    FreeIndex();
}
