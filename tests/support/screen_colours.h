// Whether a part of the desktop shows a colour, allowing for antialiased text and shading.
#pragma once

#include <cstdlib>

#include "platform/types.h"
#include "support/platform_harness.h"

namespace testing_support {

// True when some pixel of the desktop rectangle is within tolerance of colour in each channel.
inline bool ShowsColour(const PlatformHarness& h, plat::RECT r, plat::COLORREF colour, int tolerance = 24) {
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            const plat::COLORREF c = h.Pixel(x, y);
            if (std::abs(plat::GetRValue(c) - plat::GetRValue(colour)) < tolerance &&
                std::abs(plat::GetGValue(c) - plat::GetGValue(colour)) < tolerance &&
                std::abs(plat::GetBValue(c) - plat::GetBValue(colour)) < tolerance)
                return true;
        }
    return false;
}

}  // namespace testing_support
