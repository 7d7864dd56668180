/*
 * Arithmetic behind the matrix and model calls: 16.16 fixed-point 4x4 matrices used with row
 * vectors, plus a float affine form for rendering and picking. Fixed products are summed in 64
 * bits, truncated once and clamped to the int32 range. Conversions from double round to nearest
 * and saturate. Transforms, inversion and the float form ignore column 3, while GfxMultiplyData
 * multiplies all sixteen elements.
 */
#include "gfx3d/gfx_matrix_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

// Scales to 16.16 and rounds to nearest in the default rounding mode, so 1.5 gives 98304. Values
// at or beyond the int32 range saturate, and NaN fails the first comparison and becomes the
// maximum.
GfxFixed GfxDoubleToFixed(double v) {
    const double scaled = std::nearbyint(v * 65536.0);
    if (!(scaled < 2147483647.0)) return std::numeric_limits<GfxFixed>::max();
    if (!(scaled > -2147483648.0)) return std::numeric_limits<GfxFixed>::min();
    return static_cast<GfxFixed>(scaled);
}

GfxMatrixData GfxIdentityData() {
    GfxMatrixData m{};
    for (int i = 0; i < 4; ++i)
        m.e[i][i] = GFX_ONE;
    return m;
}

GfxMatrixData GfxMultiplyData(const GfxMatrixData& a, const GfxMatrixData& b) {
    GfxMatrixData r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            int64_t sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += int64_t{a.e[i][k]} * b.e[k][j];
            // One truncation per element, toward zero like every fixed product.
            const int64_t v = sum / 65536;
            r.e[i][j] = static_cast<GfxFixed>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        }
    }
    return r;
}

bool GfxIsCombineCode(int32_t combine) {
    return combine == GFX_REPLACE || combine == GFX_BEFORE || combine == GFX_AFTER;
}

GfxMatrixData GfxCombineData(const GfxMatrixData& present, const GfxMatrixData& t, int32_t combine) {
    // With row vectors the left factor acts on points first, so before applies t ahead of the
    // present transform. Any other code falls through to replace, which is why callers check
    // GfxIsCombineCode first.
    if (combine == GFX_BEFORE) return GfxMultiplyData(t, present);
    if (combine == GFX_AFTER) return GfxMultiplyData(present, t);
    return t;
}

GfxMatrixData GfxTranslationData(GfxFixed x, GfxFixed y, GfxFixed z) {
    GfxMatrixData m = GfxIdentityData();
    m.e[3][0] = x;
    m.e[3][1] = y;
    m.e[3][2] = z;
    return m;
}

GfxMatrixData GfxScaleData(GfxFixed x, GfxFixed y, GfxFixed z) {
    GfxMatrixData m = GfxIdentityData();
    m.e[0][0] = x;
    m.e[1][1] = y;
    m.e[2][2] = z;
    return m;
}

GfxMatrixData GfxRotationData(double ax, double ay, double az, double c, double s) {
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    const double cs = std::sqrt(c * c + s * s);
    // The axis and the (c, s) pair are both normalised, so scaled inputs give the same rotation. A
    // zero axis or a zero pair gives the identity.
    if (len == 0 || cs == 0) return GfxIdentityData();
    ax /= len;
    ay /= len;
    az /= len;
    c /= cs;
    s /= cs;
    const double t = 1 - c;
    // The right-hand rule rotation for column vectors, stored transposed for row vectors.
    const double col[3][3] = {
        {t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay},
        {t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax},
        {t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c},
    };
    GfxMatrixData m = GfxIdentityData();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.e[i][j] = GfxDoubleToFixed(col[j][i]);
    return m;
}

GfxMatrixData GfxInvertData(const GfxMatrixData& m) {
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = GfxFixedToReal(m.e[i][j]);
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // Only the upper 3x3 decides invertibility, and a zero determinant returns the identity.
    if (det == 0) return GfxIdentityData();
    double inv[3][3];
    inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    const double t[3] = {GfxFixedToReal(m.e[3][0]), GfxFixedToReal(m.e[3][1]), GfxFixedToReal(m.e[3][2])};
    GfxMatrixData r = GfxIdentityData();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.e[i][j] = GfxDoubleToFixed(inv[i][j]);
    for (int j = 0; j < 3; ++j) {
        // The translation row becomes -t x inverse, so a pure translation by (2, 0, 0) inverts to
        // (-2, 0, 0).
        const double v = -(t[0] * inv[0][j] + t[1] * inv[1][j] + t[2] * inv[2][j]);
        r.e[3][j] = GfxDoubleToFixed(v);
    }
    return r;
}

GfxVector GfxTransformData(const GfxMatrixData& m, const GfxVector& v, bool point) {
    int64_t r[3];
    for (int j = 0; j < 3; ++j) {
        const int64_t sum = int64_t{v.x} * m.e[0][j] + int64_t{v.y} * m.e[1][j] + int64_t{v.z} * m.e[2][j];
        // Points add row 3 and directions do not. Column 3 takes no part, so there is no
        // projective divide.
        r[j] = sum / 65536 + (point ? m.e[3][j] : 0);
        r[j] = std::clamp<int64_t>(r[j], INT32_MIN, INT32_MAX);
    }
    return {static_cast<GfxFixed>(r[0]), static_cast<GfxFixed>(r[1]), static_cast<GfxFixed>(r[2])};
}

GfxAffine GfxAffineFromData(const GfxMatrixData& m) {
    GfxAffine a;
    // Column 3 is dropped here, and GfxDataFromAffine restores identity values there.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            a.m[i][j] = GfxFixedToFloat(m.e[i][j]);
    return a;
}

GfxMatrixData GfxDataFromAffine(const GfxAffine& a) {
    GfxMatrixData m = GfxIdentityData();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m.e[i][j] = GfxDoubleToFixed(a.m[i][j]);
    return m;
}

GfxAffine GfxMultiplyAffine(const GfxAffine& a, const GfxAffine& b) {
    GfxAffine r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            float v = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            // The result applies a, then b: a's translation row passes through b's 3x3 and then
            // gets b's translation added, matching GfxMultiplyData(a, b) on the affine parts.
            if (i == 3) v += b.m[3][j];
            r.m[i][j] = v;
        }
    }
    return r;
}

GfxVec3 GfxAffinePoint(const GfxAffine& a, const GfxVec3& p) {
    return {p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0] + a.m[3][0],
            p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1] + a.m[3][1],
            p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2] + a.m[3][2]};
}

GfxVec3 GfxAffineDirection(const GfxAffine& a, const GfxVec3& d) {
    return {d.x * a.m[0][0] + d.y * a.m[1][0] + d.z * a.m[2][0],
            d.x * a.m[0][1] + d.y * a.m[1][1] + d.z * a.m[2][1],
            d.x * a.m[0][2] + d.y * a.m[1][2] + d.z * a.m[2][2]};
}

GfxVec3 Normalise(GfxVec3 v) {
    const float len = std::sqrt(Dot(v, v));
    if (len == 0) return {};
    return v * (1.0f / len);
}

GfxVector ToVector(GfxVec3 v) {
    // Takes real units, so 1.0f gives 65536, with the same saturation as GfxDoubleToFixed.
    return {GfxDoubleToFixed(v.x), GfxDoubleToFixed(v.y), GfxDoubleToFixed(v.z)};
}
