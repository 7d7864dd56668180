// libFuzzer target: a ".bmp" texture and its mask "<name>m.bmp" from any bytes (the first two
// give the texture's length, the rest after it is the mask): the texture reads with its frames
// and takes the mask, or either is refused: never a fault.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "gfx3d/gfx3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartHeadless();
    if (size < 2) return 0;
    size_t split = static_cast<size_t>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
    if (split > size) split = size;
    fuzz::MemoryFile texture(data, split), mask(data + split, size - split);
    if (!texture.ok() || !mask.ok()) return 0;
    const GfxTexture t = GfxReadTexture(texture.path().c_str());
    const GfxRaster r = GfxReadRaster(mask.path().c_str());
    if (t) {
        const int32_t frames = GfxGetTextureFrameCount(t);
        for (int32_t i = 0; i < frames && i < 4; ++i)
            GfxNextTextureFrame(t);
        GfxSetTextureFrame(t, frames);
        GfxSetTextureMask(t, r);
        GfxDestroyTexture(t);
    }
    if (r) GfxDestroyRaster(r);
    return 0;
}
