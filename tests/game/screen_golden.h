// Golden screens: the desktop compared with a PNG under tests/game/golden/, with a tolerance, so
// that small changes of text rendering or blending do not fail a test while a misplaced or missing
// piece of the screen does. Set VELKOR_UPDATE_GOLDEN=1 to write the PNGs afresh on purpose.
#pragma once

#include <string>

#include "support/platform_harness.h"

namespace testing_support {

// Empty when at most maxShare of the pixels differ by more than channelTolerance in a channel
// (or the PNG was written), else what differs.
std::string CompareScreenWithGolden(const PlatformHarness& harness, const std::string& name,
                                    int channelTolerance = 24, double maxShare = 0.005);

}  // namespace testing_support
