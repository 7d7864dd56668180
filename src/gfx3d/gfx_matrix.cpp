/*
 * Implements the public matrix calls on matrix objects found by handle, leaving the arithmetic to
 * the GfxMatrixData helpers. Each transform call builds a transform value and passes it through
 * Apply. The matrix stack is GfxState().stack, a list of handles to ordinary matrix objects: push
 * creates one as a copy of the top, pop erases it, and destroy refuses any handle still on the
 * stack, so the stack owns its levels.
 */
#include <algorithm>
#include <cmath>

#include "gfx3d/gfx_math.h"
#include "gfx3d/gfx_objects.h"

namespace {

constexpr double PI = 3.14159265358979323846;

GfxMatrixObj* Find(GfxMatrix m) {
    return GfxLookup<GfxMatrixObj>(m);
}

// Shared by the transform calls. An unknown handle, or a code other than replace, before or after,
// leaves the matrix untouched and gives the empty handle. Otherwise the new value is stored and
// the same handle comes back, so calls can chain.
GfxMatrix Apply(GfxMatrix m, const GfxMatrixData& t, int32_t combine) {
    GfxMatrixObj* obj = Find(m);
    if (!obj || !GfxIsCombineCode(combine)) return {};
    obj->m = GfxCombineData(obj->m, t, combine);
    return m;
}

}  // namespace

GfxMatrix GfxCreateMatrix() {
    return GfxHandleOf(GfxNew<GfxMatrixObj>());
}

int32_t GfxDestroyMatrix(GfxMatrix m) {
    GfxMatrixObj* obj = Find(m);
    if (!obj) return 0;
    // A level of the stack belongs to the stack: popping destroys it.
    auto& stack = GfxState().stack;
    if (std::find(stack.begin(), stack.end(), m) != stack.end()) return 0;
    GfxErase(obj);
    return 1;
}

GfxMatrix GfxSetMatrixIdentity(GfxMatrix m) {
    return Apply(m, GfxIdentityData(), GFX_REPLACE);
}

GfxFixed GfxGetMatrixElement(GfxMatrix m, int32_t row, int32_t column) {
    GfxMatrixObj* obj = Find(m);
    if (!obj || row < 0 || row > 3 || column < 0 || column > 3) return 0;
    return obj->m.e[row][column];
}

GfxMatrix GfxSetMatrixElement(GfxMatrix m, int32_t row, int32_t column, GfxFixed value) {
    GfxMatrixObj* obj = Find(m);
    if (!obj || row < 0 || row > 3 || column < 0 || column > 3) return {};
    obj->m.e[row][column] = value;
    return m;
}

GfxMatrix GfxTranslateMatrix(GfxMatrix m, GfxFixed x, GfxFixed y, GfxFixed z, int32_t combine) {
    return Apply(m, GfxTranslationData(x, y, z), combine);
}

GfxMatrix GfxScaleMatrix(GfxMatrix m, GfxFixed x, GfxFixed y, GfxFixed z, int32_t combine) {
    return Apply(m, GfxScaleData(x, y, z), combine);
}

GfxMatrix GfxRotateMatrix(GfxMatrix m, GfxFixed axisX, GfxFixed axisY, GfxFixed axisZ, GfxFixed degrees,
                          int32_t combine) {
    // Converts degrees to radians. For example, 90 in fixed point (5898240) becomes pi/2, giving
    // cos about 0 and sin 1.
    const double a = GfxFixedToReal(degrees) * PI / 180.0;
    return Apply(m, GfxRotationData(axisX, axisY, axisZ, std::cos(a), std::sin(a)), combine);
}

GfxMatrix GfxRotateMatrixByCosSin(GfxMatrix m, GfxFixed axisX, GfxFixed axisY, GfxFixed axisZ, GfxFixed cos,
                                  GfxFixed sin, int32_t combine) {
    // The fixed-point cos and sin go in as raw integers. GfxRotationData divides the pair by its
    // length, so the 16.16 scale drops out, as it does for the axis.
    return Apply(m, GfxRotationData(axisX, axisY, axisZ, cos, sin), combine);
}

GfxMatrix GfxMultiplyMatrix(GfxMatrix m, GfxMatrix other, int32_t combine) {
    GfxMatrixObj* o = Find(other);
    if (!o) return {};
    // other may be m itself. The product is computed from the old value before it is stored, so
    // GfxMultiplyMatrix(m, m, 3) squares m.
    return Apply(m, o->m, combine);
}

GfxMatrix GfxInvertMatrix(GfxMatrix source, GfxMatrix destination) {
    GfxMatrixObj* s = Find(source);
    GfxMatrixObj* d = Find(destination);
    if (!s || !d) return {};
    d->m = GfxInvertData(s->m);
    return destination;
}

void GfxTransformVector(GfxVector* out, const GfxVector* in, GfxMatrix m) {
    GfxMatrixObj* obj = Find(m);
    if (!obj || !out || !in) return;
    *out = GfxTransformData(obj->m, *in, false);
}

void GfxTransformPoint(GfxVector* out, const GfxVector* in, GfxMatrix m) {
    GfxMatrixObj* obj = Find(m);
    if (!obj || !out || !in) return;
    *out = GfxTransformData(obj->m, *in, true);
}

int32_t GfxPushMatrix() {
    auto& st = GfxState();
    if (!st.open || st.stack.size() >= GFX_MATRIX_STACK_DEPTH) return 0;
    GfxMatrixObj* below = st.stack.empty() ? nullptr : Find(st.stack.back());
    GfxMatrixObj* level = GfxNew<GfxMatrixObj>();
    if (below) level->m = below->m;
    st.stack.push_back(GfxHandleOf(level));
    return 1;
}

int32_t GfxPopMatrix() {
    auto& st = GfxState();
    if (!st.open || st.stack.empty()) return 0;
    // Erasing the object makes the level's handle unknown, so a GfxMatrix kept from
    // GfxGetCurrentMatrix for this level stops working.
    GfxErase(Find(st.stack.back()));
    st.stack.pop_back();
    return 1;
}

GfxMatrix GfxGetCurrentMatrix() {
    auto& st = GfxState();
    if (!st.open || st.stack.empty()) return {};
    return st.stack.back();
}
