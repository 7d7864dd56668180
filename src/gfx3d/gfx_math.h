// Vectors, matrix objects and the library's matrix stack.
//
// Vector calls take the output first; an output may be one of the inputs. Matrices are used
// with row vectors (point' = point x M), row 3 holding the translation; rotations follow the
// right-hand rule and take their angle in degrees.
#pragma once

#include "gfx3d/gfx_types.h"

void GfxAddVectors(GfxVector* out, const GfxVector* a, const GfxVector* b);
void GfxSubtractVectors(GfxVector* out, const GfxVector* a, const GfxVector* b);  // a - b
void GfxScaleVector(GfxVector* out, const GfxVector* in, GfxFixed scale);
GfxFixed GfxDotVectors(const GfxVector* a, const GfxVector* b);
// Gives the vector's length before normalising; a zero vector stays zero.
GfxFixed GfxNormaliseVector(GfxVector* out, const GfxVector* in);

GfxMatrix GfxCreateMatrix();  // the identity
int32_t GfxDestroyMatrix(GfxMatrix m);
GfxMatrix GfxSetMatrixIdentity(GfxMatrix m);
GfxFixed GfxGetMatrixElement(GfxMatrix m, int32_t row, int32_t column);
GfxMatrix GfxSetMatrixElement(GfxMatrix m, int32_t row, int32_t column, GfxFixed value);
GfxMatrix GfxTranslateMatrix(GfxMatrix m, GfxFixed x, GfxFixed y, GfxFixed z, int32_t combine);
GfxMatrix GfxScaleMatrix(GfxMatrix m, GfxFixed x, GfxFixed y, GfxFixed z, int32_t combine);
GfxMatrix GfxRotateMatrix(GfxMatrix m, GfxFixed axisX, GfxFixed axisY, GfxFixed axisZ, GfxFixed degrees,
                          int32_t combine);
// A rotation given by its cosine and sine; the pair is normalised first, so any multiple of
// (cos, sin) gives the same rotation.
GfxMatrix GfxRotateMatrixByCosSin(GfxMatrix m, GfxFixed axisX, GfxFixed axisY, GfxFixed axisZ, GfxFixed cos,
                                  GfxFixed sin, int32_t combine);
GfxMatrix GfxMultiplyMatrix(GfxMatrix m, GfxMatrix other, int32_t combine);
GfxMatrix GfxInvertMatrix(GfxMatrix source, GfxMatrix destination);
// As a direction (no translation) and as a point.
void GfxTransformVector(GfxVector* out, const GfxVector* in, GfxMatrix m);
void GfxTransformPoint(GfxVector* out, const GfxVector* in, GfxMatrix m);

// The matrix stack: a new level starts as a copy of the level below (the identity at the
// bottom); its matrix stays valid until that level is popped.
int32_t GfxPushMatrix();
int32_t GfxPopMatrix();
GfxMatrix GfxGetCurrentMatrix();
constexpr int32_t GFX_MATRIX_STACK_DEPTH = 256;
