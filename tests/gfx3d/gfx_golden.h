// Golden images: a camera image compared, pixel for pixel, with a PNG under
// tests/gfx3d/golden/. Set VELKOR_UPDATE_GOLDEN=1 to write the PNGs afresh on purpose.
#pragma once

#include <string>

#include "gfx3d/gfx_types.h"

namespace gfx_test {

// Empty when the image matches (or was written), else what differs.
std::string CompareWithGolden(const GfxImage& image, const std::string& name);

}  // namespace gfx_test
