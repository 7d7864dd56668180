// Golden images: a camera image compared, pixel for pixel, with a PNG under
// tests/gfx3d/golden/. Set VELKOR_UPDATE_GOLDEN=1 to write the PNGs afresh on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx3d/gfx_types.h"

namespace gfx_test {

// Empty when the image matches (or was written), else what differs.
std::string CompareWithGolden(const GfxImage& image, const std::string& name);
// The same with a PNG anywhere, a tolerance per colour channel, and a number of pixels that may
// differ by more (for pictures of generated data, whose art may be touched up).
std::string CompareWithGoldenFile(const GfxImage& image, const std::string& path, int32_t channelTolerance,
                                  size_t allowedPixels);

}  // namespace gfx_test
