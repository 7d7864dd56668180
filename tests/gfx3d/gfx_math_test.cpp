// Fixed point, vectors, matrices and the matrix stack.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx3d/gfx3d.h"

namespace {

constexpr GfxFixed F(double v) {
    return GfxRealToFixed(v);
}

class GfxMathTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1); }
    void TearDown() override { GfxCloseLibrary(); }
};

void ExpectNear(const GfxVector& v, double x, double y, double z, double tolerance = 1e-4) {
    EXPECT_NEAR(GfxFixedToReal(v.x), x, tolerance);
    EXPECT_NEAR(GfxFixedToReal(v.y), y, tolerance);
    EXPECT_NEAR(GfxFixedToReal(v.z), z, tolerance);
}

TEST(GfxFixedTest, ProductsAndQuotientsTruncateTowardZeroAndSaturate) {
    struct Case {
        GfxFixed a, b, product, quotient;
    };
    const Case cases[] = {
        {F(1.5), F(2.0), F(3.0), F(0.75)},
        {F(-1.5), F(2.0), F(-3.0), F(-0.75)},
        {3, 3, 0, GFX_ONE},    // 9 / 65536 truncates to 0
        {-3, 3, 0, -GFX_ONE},  // toward zero, not down
        {F(0.3), F(6.0), 117960, 3276},
        {F(30000), F(30000), INT32_MAX, GFX_ONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GfxFixedMultiply(c.a, c.b), c.product) << c.a << " x " << c.b;
        EXPECT_EQ(GfxFixedDivide(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    }
    EXPECT_EQ(GfxFixedDivide(F(1), 0), INT32_MAX);
    EXPECT_EQ(GfxFixedDivide(F(-1), 0), INT32_MIN);
    EXPECT_EQ(GfxRealToFixed(0.2679), 17557);  // the tangent of 15 degrees as the callers write it
}

TEST(GfxVectorTest, OutputsMayAliasInputs) {
    GfxVector a{F(1), F(2), F(3)}, b{F(0.5), F(-1), F(2)};
    GfxAddVectors(&a, &a, &b);
    ExpectNear(a, 1.5, 1, 5);
    GfxSubtractVectors(&a, &a, &b);
    ExpectNear(a, 1, 2, 3);
    GfxScaleVector(&a, &a, F(0.5));
    ExpectNear(a, 0.5, 1, 1.5);
    EXPECT_EQ(GfxDotVectors(&a, &b), F(0.25 - 1 + 3));
}

TEST(GfxVectorTest, NormalisingGivesUnitLengthAndLeavesZeroAlone) {
    GfxVector v{F(3), 0, F(-4)};
    EXPECT_EQ(GfxNormaliseVector(&v, &v), F(5));
    ExpectNear(v, 0.6, 0, -0.8);
    GfxVector zero{};
    EXPECT_EQ(GfxNormaliseVector(&zero, &zero), 0);
    EXPECT_EQ(zero.x | zero.y | zero.z, 0);
}

TEST_F(GfxMathTest, NewMatrixIsIdentityAndElementsRoundTrip) {
    GfxMatrix m = GfxCreateMatrix();
    ASSERT_TRUE(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(GfxGetMatrixElement(m, r, c), r == c ? GFX_ONE : 0);
    EXPECT_TRUE(GfxSetMatrixElement(m, 3, 2, F(-4.5)));
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 2), F(-4.5));
    EXPECT_FALSE(GfxSetMatrixElement(m, 4, 0, 1));
    EXPECT_EQ(GfxGetMatrixElement(m, -1, 0), 0);
}

TEST_F(GfxMathTest, CombineCodesOrderTransformsForRowVectors) {
    // Scale by 2, then translate by (1, 0, 0): a point at x = 1 goes to 3; the other order to 4.
    GfxMatrix m = GfxCreateMatrix();
    GfxVector p{F(1), 0, 0}, out;
    GfxScaleMatrix(m, F(2), F(2), F(2), GFX_REPLACE);
    GfxTranslateMatrix(m, F(1), 0, 0, GFX_AFTER);  // present x new: scale first
    GfxTransformPoint(&out, &p, m);
    ExpectNear(out, 3, 0, 0);
    GfxScaleMatrix(m, F(2), F(2), F(2), GFX_REPLACE);
    GfxTranslateMatrix(m, F(1), 0, 0, GFX_BEFORE);  // new x present: translate first
    GfxTransformPoint(&out, &p, m);
    ExpectNear(out, 4, 0, 0);
    GfxTransformVector(&out, &p, m);  // a direction ignores the translation
    ExpectNear(out, 2, 0, 0);
    EXPECT_FALSE(GfxTranslateMatrix(m, 0, 0, 0, 4));

    GfxMatrix other = GfxCreateMatrix();
    GfxTranslateMatrix(other, 0, F(5), 0, GFX_REPLACE);
    GfxMultiplyMatrix(m, other, GFX_AFTER);
    GfxTransformPoint(&out, &p, m);
    ExpectNear(out, 4, 5, 0);
}

TEST_F(GfxMathTest, RotationsFollowTheRightHandRule) {
    struct Case {
        GfxFixed ax, ay, az, degrees;
        GfxVector in;
        double x, y, z;
    };
    const Case cases[] = {
        {0, GFX_ONE, 0, F(90), {0, 0, -GFX_ONE}, -1, 0, 0},  // about +y: ahead (-z) turns to the left
        {GFX_ONE, 0, 0, F(90), {0, GFX_ONE, 0}, 0, 0, 1},    // about +x: y to z
        {0, 0, GFX_ONE, F(90), {GFX_ONE, 0, 0}, 0, 1, 0},    // about +z: x to y
        {0, F(5), 0, F(-90), {0, 0, -GFX_ONE}, 1, 0, 0},     // the axis is normalised
    };
    GfxMatrix m = GfxCreateMatrix();
    for (const Case& c : cases) {
        GfxRotateMatrix(m, c.ax, c.ay, c.az, c.degrees, GFX_REPLACE);
        GfxVector out;
        GfxTransformVector(&out, &c.in, m);
        ExpectNear(out, c.x, c.y, c.z);
    }
    // By cosine and sine: any multiple of the pair is the same turn. The burst's rotation
    // (cos -t.z, sin -t.x) turns the model's -z onto t.
    const GfxVector t{F(0.6), 0, F(0.8)};
    GfxRotateMatrixByCosSin(m, 0, GFX_ONE, 0, -t.z * 3, -t.x * 3, GFX_REPLACE);
    GfxVector ahead{0, 0, -GFX_ONE}, out;
    GfxTransformVector(&out, &ahead, m);
    ExpectNear(out, 0.6, 0, 0.8);
}

TEST_F(GfxMathTest, InverseUndoesAGeneralAffineMatrix) {
    GfxMatrix m = GfxCreateMatrix(), inv = GfxCreateMatrix();
    GfxScaleMatrix(m, F(1), F(0.998), F(2), GFX_REPLACE);
    GfxRotateMatrix(m, F(1), 0, F(1), F(45), GFX_AFTER);
    GfxTranslateMatrix(m, F(3), F(-2), F(-7.5), GFX_AFTER);
    ASSERT_TRUE(GfxInvertMatrix(m, inv));
    GfxVector p{F(0.25), F(1.5), F(-3)}, q;
    GfxTransformPoint(&q, &p, m);
    GfxTransformPoint(&q, &q, inv);
    ExpectNear(q, 0.25, 1.5, -3, 5e-4);
    // A pure translation inverts exactly, as the workshop's step undo needs.
    GfxTranslateMatrix(m, F(0.05), F(-0.05), 3276, GFX_REPLACE);
    GfxInvertMatrix(m, inv);
    EXPECT_EQ(GfxGetMatrixElement(inv, 3, 0), -F(0.05));
    EXPECT_EQ(GfxGetMatrixElement(inv, 3, 2), -3276);
}

TEST_F(GfxMathTest, StackLevelsCopyTheLevelBelowAndStayValid) {
    EXPECT_FALSE(GfxGetCurrentMatrix());
    ASSERT_EQ(GfxPushMatrix(), 1);
    GfxMatrix bottom = GfxGetCurrentMatrix();
    GfxTranslateMatrix(bottom, F(1), 0, 0, GFX_REPLACE);
    ASSERT_EQ(GfxPushMatrix(), 1);
    GfxMatrix top = GfxGetCurrentMatrix();
    EXPECT_NE(top, bottom);
    EXPECT_EQ(GfxGetMatrixElement(top, 3, 0), F(1));
    GfxSetMatrixIdentity(top);
    EXPECT_EQ(GfxGetMatrixElement(bottom, 3, 0), F(1));  // the lower level is untouched
    EXPECT_EQ(GfxDestroyMatrix(top), 0);                 // levels belong to the stack
    EXPECT_EQ(GfxPopMatrix(), 1);
    EXPECT_EQ(GfxGetCurrentMatrix(), bottom);
    EXPECT_EQ(GfxGetMatrixElement(top, 0, 0), 0);  // the popped level is gone
    EXPECT_EQ(GfxPopMatrix(), 1);
    EXPECT_EQ(GfxPopMatrix(), 0);
    for (int i = 0; i < GFX_MATRIX_STACK_DEPTH; ++i)
        ASSERT_EQ(GfxPushMatrix(), 1);
    EXPECT_EQ(GfxPushMatrix(), 0);
}

}  // namespace
