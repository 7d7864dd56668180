/*
 * Adds, subtracts, scales, dots and normalises fixed-point vectors passed by pointer; each call
 * does nothing, or returns 0, when any pointer is null. Sums are worked in 64 bits and then
 * wrapped to 32, products go through GfxFixedMultiply or 64-bit sums, and normalising runs in
 * double.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "gfx3d/gfx_math.h"
#include "gfx3d/gfx_matrix_data.h"

namespace {

// Keeps the low 32 bits, so 0x7FFFFFFF + 1 comes back as INT32_MIN.
GfxFixed Wrap(int64_t v) {
    // Sums wrap like the 32-bit arithmetic they stand for.
    return static_cast<GfxFixed>(static_cast<uint32_t>(v));
}

}  // namespace

void GfxAddVectors(GfxVector* out, const GfxVector* a, const GfxVector* b) {
    if (!out || !a || !b) return;
    *out = {Wrap(int64_t{a->x} + b->x), Wrap(int64_t{a->y} + b->y), Wrap(int64_t{a->z} + b->z)};
}

void GfxSubtractVectors(GfxVector* out, const GfxVector* a, const GfxVector* b) {
    if (!out || !a || !b) return;
    *out = {Wrap(int64_t{a->x} - b->x), Wrap(int64_t{a->y} - b->y), Wrap(int64_t{a->z} - b->z)};
}

void GfxScaleVector(GfxVector* out, const GfxVector* in, GfxFixed scale) {
    if (!out || !in) return;
    *out = {GfxFixedMultiply(in->x, scale), GfxFixedMultiply(in->y, scale), GfxFixedMultiply(in->z, scale)};
}

GfxFixed GfxDotVectors(const GfxVector* a, const GfxVector* b) {
    if (!a || !b) return 0;
    // Each product of two 16.16 values has 32 fractional bits; dividing by 65536 returns to 16.16.
    // For example, (1,0,0)·(2,0,0) is 65536 * 131072 = 2^33, giving 131072 (2.0); the clamp
    // saturates instead of wrapping.
    const int64_t sum = int64_t{a->x} * b->x + int64_t{a->y} * b->y + int64_t{a->z} * b->z;
    return static_cast<GfxFixed>(std::clamp<int64_t>(sum / 65536, INT32_MIN, INT32_MAX));
}

GfxFixed GfxNormaliseVector(GfxVector* out, const GfxVector* in) {
    if (!out || !in) return 0;
    // In double the squares cannot overflow; raw (3.0, 4.0, 0) gives len 327680, out (0.6, 0.8, 0)
    // and a returned 5.0.
    const double x = in->x, y = in->y, z = in->z;
    const double len = std::sqrt(x * x + y * y + z * z);
    // A zero vector has no direction: out becomes zero and so does the length.
    if (len == 0) {
        *out = {};
        return 0;
    }
    *out = {GfxDoubleToFixed(x / len), GfxDoubleToFixed(y / len), GfxDoubleToFixed(z / len)};
    return GfxDoubleToFixed(len / 65536.0);
}
