// Matrix values inside the library: the fixed-point 4x4 that the calls see, and the float
// form that rendering and picking work in.
#pragma once

#include "gfx3d/gfx_types.h"

struct GfxMatrixData {
    GfxFixed e[4][4];
};

struct GfxVec3 {
    float x = 0, y = 0, z = 0;
};

// Affine, row vectors: p' = (x, y, z, 1) x M, with row 3 the translation.
struct GfxAffine {
    float m[4][3];
};

GfxMatrixData GfxIdentityData();
GfxMatrixData GfxMultiplyData(const GfxMatrixData& a, const GfxMatrixData& b);
// Applies a combine code: 1 gives t, 2 gives t x present, 3 gives present x t.
GfxMatrixData GfxCombineData(const GfxMatrixData& present, const GfxMatrixData& t, int32_t combine);
bool GfxIsCombineCode(int32_t combine);
GfxMatrixData GfxTranslationData(GfxFixed x, GfxFixed y, GfxFixed z);
GfxMatrixData GfxScaleData(GfxFixed x, GfxFixed y, GfxFixed z);
GfxMatrixData GfxRotationData(double ax, double ay, double az, double c, double s);
GfxMatrixData GfxInvertData(const GfxMatrixData& m);
GfxVector GfxTransformData(const GfxMatrixData& m, const GfxVector& v, bool point);
GfxFixed GfxDoubleToFixed(double v);  // rounded to nearest, saturated

GfxAffine GfxAffineFromData(const GfxMatrixData& m);
GfxMatrixData GfxDataFromAffine(const GfxAffine& a);
GfxAffine GfxMultiplyAffine(const GfxAffine& a, const GfxAffine& b);
GfxVec3 GfxAffinePoint(const GfxAffine& a, const GfxVec3& p);
GfxVec3 GfxAffineDirection(const GfxAffine& a, const GfxVec3& d);

inline GfxVec3 operator+(GfxVec3 a, GfxVec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline GfxVec3 operator-(GfxVec3 a, GfxVec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline GfxVec3 operator*(GfxVec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(GfxVec3 a, GfxVec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline GfxVec3 Cross(GfxVec3 a, GfxVec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
GfxVec3 Normalise(GfxVec3 v);  // zero stays zero
inline GfxVec3 ToVec3(const GfxVector& v) {
    return {GfxFixedToFloat(v.x), GfxFixedToFloat(v.y), GfxFixedToFloat(v.z)};
}
GfxVector ToVector(GfxVec3 v);
