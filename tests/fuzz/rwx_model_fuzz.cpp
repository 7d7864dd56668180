// libFuzzer target: any bytes as a model script give a model or null, never a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_rwx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int opened = GfxOpenLibrary("MSWindows", nullptr);
    (void)opened;
    GfxModel m = GfxReadModelText(std::string(reinterpret_cast<const char*>(data), size));
    if (m) {
        GfxVector lo, hi;
        GfxGetModelBounds(m, &lo, &hi);
        GfxDestroyModel(m);
    }
    return 0;
}
