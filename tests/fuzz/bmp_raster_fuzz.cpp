// libFuzzer target: any bytes as a ".bmp" raster (a backdrop) read, measured and made into a
// texture, or refused: never a fault.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "gfx3d/gfx3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    const GfxRaster r = GfxReadRaster(file.path().c_str());
    if (!r) return 0;
    int32_t width = 0, height = 0;
    GfxGetRasterSize(r, &width, &height);
    const GfxTexture t = GfxCreateTextureFromRaster(r);
    if (t) GfxDestroyTexture(t);
    GfxDestroyRaster(r);
    return 0;
}
