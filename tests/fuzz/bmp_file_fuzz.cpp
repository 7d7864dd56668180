// libFuzzer target: any bytes as a ".bmp" image are decoded or refused, never a fault.
#include <cstddef>
#include <cstdint>

#include "gfx3d/gfx_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GfxBmpImage image;
    int32_t error = 0;
    GfxDecodeBmp(data, size, &image, &error);
    return 0;
}
