// libFuzzer target: any bytes as "resource.006" open or fail, and every animation named in its
// index loads with its model from the data set, steps and frees, or fails: never a fault or a
// leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "gfx3d/gfx3d.h"
#include "shell/animation_archive.h"
#include "shell/tracked_heap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    static const bool searched =
        GfxSetSearchPath((fuzz::DataFolder() + "/TEXTURES").c_str(), GFX_PATH_REPLACE);
    (void)searched;
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    InitTrackedHeap();
    if (OpenAnimationArchiveFile(file.path())) {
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
