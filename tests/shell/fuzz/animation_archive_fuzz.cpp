// libFuzzer target: any bytes as "resource.006" open or fail, and every animation named in its
// index loads, steps and frees, or fails, never a fault or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "shell/animation_archive.h"
#include "shell/tracked_heap.h"

namespace {

// A settings file and data folders of its own, made once.
std::string MakeDataFolder() {
    char pattern[] = "/tmp/velkor-anim-fuzz-XXXXXX";
    const std::string root = mkdtemp(pattern) ? pattern : "/tmp";
    std::FILE* ini = std::fopen((root + "/zandrel.ini").c_str(), "wb");
    if (ini) {
        std::fprintf(ini, "[Installation]\nFullInstallation=1\nCDPath=%s\nHDPath=%s\n", root.c_str(), root.c_str());
        std::fclose(ini);
    }
    std::error_code ignored;
    std::filesystem::create_directories(root + "/RESOURCE", ignored);
    plat::SetCurrentFolder(root.c_str());
    plat::SetMessageBoxHook([](plat::HWND, const char*, const char*, uint32_t) { return plat::IDOK; });
    GfxOpenLibrary("MSWindows", nullptr);
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = MakeDataFolder();
    std::FILE* f = std::fopen((root + "/RESOURCE/resource.006").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    InitTrackedHeap();
    if (OpenAnimationArchive()) {
        const AnimationArchive& archive = GetAnimationArchive();
        for (int16_t i = 0; i < archive.count && i < 8; ++i) {
            LoadAnimation(archive.names[i]);
            for (int step = 0; step < 4; ++step) {
                StepAnimation(static_cast<int16_t>(step & 1));
                StepAnimationBack(static_cast<int16_t>(step & 1));
            }
            FreeAnimation();
        }
        CloseAnimationArchive();
    }
    if (TrackedOutstandingBytes() != 0) std::abort();
    CloseTrackedHeap();
    return 0;
}
