/*
 * Multiplies and divides 16.16 fixed-point values through 64-bit intermediates, clamping any
 * result beyond the 32-bit range to its nearest limit.
 */
#include "gfx3d/gfx_fixed.h"

#include <limits>

namespace {

// Clamps a 64-bit intermediate to the GfxFixed range instead of letting the narrowing cast wrap.
GfxFixed Saturate(int64_t v) {
    if (v > std::numeric_limits<GfxFixed>::max()) return std::numeric_limits<GfxFixed>::max();
    if (v < std::numeric_limits<GfxFixed>::min()) return std::numeric_limits<GfxFixed>::min();
    return static_cast<GfxFixed>(v);
}

}  // namespace

GfxFixed GfxFixedMultiply(GfxFixed a, GfxFixed b) {
    // Truncate toward zero, like the conversions from reals.
    return Saturate((int64_t{a} * int64_t{b}) / 65536);
}

GfxFixed GfxFixedDivide(GfxFixed a, GfxFixed b) {
    if (b == 0) return a >= 0 ? std::numeric_limits<GfxFixed>::max() : std::numeric_limits<GfxFixed>::min();
    // The dividend is widened before scaling, so 1.0 / 2.0 gives 0x10000 x 65536 / 0x20000 =
    // 0x8000 with no overflow.
    return Saturate((int64_t{a} * 65536) / b);
}
