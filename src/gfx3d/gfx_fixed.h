// 16.16 fixed-point numbers, the library's value type for coordinates, angles and colours.
#pragma once

#include <cstdint>

using GfxFixed = int32_t;

constexpr GfxFixed GFX_ONE = 0x10000;

// Reals become fixed as value x 65536, truncated toward zero.
constexpr GfxFixed GfxRealToFixed(double v) {
    return static_cast<GfxFixed>(v * 65536.0);
}
constexpr double GfxFixedToReal(GfxFixed f) {
    return f / 65536.0;
}
constexpr float GfxFixedToFloat(GfxFixed f) {
    return static_cast<float>(f) * (1.0f / 65536.0f);
}

// Products and quotients truncate toward zero and saturate; a division by zero gives the
// largest value of the dividend's sign.
GfxFixed GfxFixedMultiply(GfxFixed a, GfxFixed b);
GfxFixed GfxFixedDivide(GfxFixed a, GfxFixed b);
