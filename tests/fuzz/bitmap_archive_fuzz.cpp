// libFuzzer target: any bytes as the bitmap archive "resource.000": the index opens or is
// refused, and every palette and bitmap it names loads or gives null: never a fault or a leak
// of a drawing object.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/gdi/gdi_object.h"
#include "platform/system/files.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"

namespace {

// Archive names fill ten bytes, terminated or not.
std::string NameOf(const char (&stored)[ARCHIVE_NAME_SIZE]) {
    return std::string(stored, strnlen(stored, ARCHIVE_NAME_SIZE));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    ShellSlots& slots = GetShellSlots();
    slots.archiveFile = plat::_lopen(file.path().c_str(), plat::OF_READ);
    if (slots.archiveFile == plat::HFILE_ERROR) return 0;
    GetLayoutFrame() = LayoutFrame{0, 0, 639, 479};
    if (ReadArchiveIndex(slots.archiveFile)) {
        const ResourceArchive& archive = GetResourceArchive();
        std::vector<plat::HPALETTE> palettes;
        for (int i = 0; i < archive.header.paletteCount; ++i)
            palettes.push_back(LoadArchivePalette(NameOf(archive.palettes[i].name).c_str()));
        // The first palette converts the bitmaps, as a screen's would.
        SetCurrentPalette(palettes.empty() ? nullptr : palettes[0]);
        for (int i = 0; i < archive.header.bitmapCount && i < 16; ++i) {
            plat::HBITMAP b = LoadArchiveBitmap(NameOf(archive.bitmaps[i].name).c_str());
            if (b) plat::DeleteObject(b);
        }
        SetCurrentPalette(nullptr);
        for (plat::HPALETTE p : palettes)
            if (p) plat::DeleteObject(p);
    }
    plat::_lclose(slots.archiveFile);
    slots.archiveFile = plat::HFILE_ERROR;
    GetResourceArchive() = ResourceArchive{};
    return 0;
}
