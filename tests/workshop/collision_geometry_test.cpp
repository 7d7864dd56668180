// The collision test's geometry, case by case: axes, planes, crossings, boxes and conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "workshop/collision_test.h"
#include "workshop/mesh_builder.h"

namespace {

struct AxisCase {
    float n[3];
    int axis;
};

TEST(DominantAxis, ShortcutsTiesAndNearTies) {
    const AxisCase cases[] = {
        {{0.8f, 0.5f, 0.3f}, 0},          // above 0.71 wins at once
        {{0.72f, 0.72f, 0.0f}, 0},        // both above 0.71: the first of x, y, z
        {{0.0f, -0.8f, 0.75f}, 1},        // magnitude counts, y before z
        {{0.0f, 0.5f, 0.8f}, 2},          //
        {{0.6f, 0.6f, 0.5f}, 0},          // two largest equal: the lower axis
        {{0.5f, 0.6f, 0.6005f}, 1},       // two largest within 0.001: the lower axis
        {{-0.6f, 0.0f, 0.6f}, 0},         // equal x and z, y small
        {{0.577f, 0.5775f, 0.5772f}, 0},  // all three within 0.001: x
        {{0.6f, 0.5f, 0.62f}, 2},         // 0.02 apart: the largest
        {{0.3f, -0.65f, 0.69f}, 2},       //
        {{0.5f, 0.69f, 0.5f}, 1},         //
    };
    for (const AxisCase& c : cases) {
        EXPECT_EQ(DominantAxis(c.n), c.axis) << c.n[0] << " " << c.n[1] << " " << c.n[2];
    }
}

TEST(PolygonAxes, CodesNineEighteenThirtySix) {
    const struct {
        float n[3];
        float code;
        int u, v;
    } cases[] = {{{1, 0, 0}, 9, 1, 2}, {{0, -1, 0}, 18, 2, 0}, {{0, 0, 1}, 36, 0, 1}};
    for (const auto& c : cases) {
        MeshPolygon p;
        for (int a = 0; a < 3; ++a)
            p.normal[a] = c.n[a];
        SetPolygonAxes(&p);
        EXPECT_EQ(p.axisCode, c.code);
        ProjectionAxes axes;
        ASSERT_TRUE(AxesFromCode(p.axisCode, &axes));
        EXPECT_EQ(axes.u, c.u);
        EXPECT_EQ(axes.v, c.v);
    }
    ProjectionAxes axes;
    EXPECT_FALSE(AxesFromCode(63.0f, &axes));  // a pair of 3 names no axis
    EXPECT_FALSE(AxesFromCode(-1.0f, &axes));
    EXPECT_FALSE(AxesFromCode(NAN, &axes));
}

MeshPolygon PolygonOf(std::vector<MeshVertex>& closed) {
    MeshPolygon p;
    p.vertexCount = static_cast<int16_t>(closed.size());
    p.vertices = closed.data();
    return p;
}

TEST(PolygonPlane, NewellNormalCentroidAndDistance) {
    std::vector<MeshVertex> square = {{{0, 0, 2}}, {{2, 0, 2}}, {{2, 2, 2}}, {{0, 2, 2}}, {{0, 0, 2}}};
    MeshPolygon p = PolygonOf(square);
    EXPECT_EQ(ComputePolygonPlane(&p), 8.0f);
    EXPECT_EQ(p.normal[0], 0.0f);
    EXPECT_EQ(p.normal[1], 0.0f);
    EXPECT_EQ(p.normal[2], 1.0f);
    EXPECT_EQ(p.centroid[0], 1.0f);
    EXPECT_EQ(p.centroid[1], 1.0f);
    EXPECT_EQ(p.planeDistance, -2.0f);

    // The closing repeat is not counted twice: (1, 1), not (0.75, 0.75).
    std::vector<MeshVertex> triangle = {{{0, 0, 0}}, {{3, 0, 0}}, {{0, 3, 0}}, {{0, 0, 0}}};
    MeshPolygon t = PolygonOf(triangle);
    ComputePolygonPlane(&t);
    EXPECT_EQ(t.centroid[0], 1.0f);
    EXPECT_EQ(t.centroid[1], 1.0f);

    // A normal whose squared length is below 1e-9 is left as it is, and its length reported as 0.
    std::vector<MeshVertex> tiny = {{{0, 0, 0}}, {{1e-3f, 0, 0}}, {{0, 1e-3f, 0}}, {{0, 0, 0}}};
    MeshPolygon d = PolygonOf(tiny);
    EXPECT_EQ(ComputePolygonPlane(&d), 0.0f);
    EXPECT_GT(d.normal[2], 0.0f);
    EXPECT_LT(d.normal[2], 1e-5f);
}

TEST(InterpolateCrossing, PointOnTheEdgeOrNothingWhenTooClose) {
    const float p[3] = {0, 0, 0}, q[3] = {2, 4, 0};
    float out[3] = {9, 9, 9};
    EXPECT_EQ(InterpolateCrossing(out, p, q, 1.0f, -3.0f), 1);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 1.0f);
    float kept[3] = {9, 9, 9};
    EXPECT_EQ(InterpolateCrossing(kept, p, q, 1.5e-9f, 0.8e-9f), 0);
    EXPECT_EQ(kept[0], 9.0f);  // left unchanged
}

struct SegmentCase {
    const char* what;
    float a0[2], a1[2], b0[2], b1[2];
    int16_t crosses;
};

TEST(SegmentsIntersect2D, CrossingsParallelsAndEndRules) {
    const SegmentCase cases[] = {
        {"crossing in the middle", {0, 0}, {2, 0}, {1, -1}, {1, 1}, 1},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 0},
        {"collinear and overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0},
        {"lines cross beyond the edge", {0, 0}, {1, 0}, {2, -1}, {2, 1}, 0},
        {"lines cross beyond the segment", {0, 0}, {2, 0}, {1, 1}, {1, 2}, 0},
        {"segment ends on the edge", {0, 0}, {2, 0}, {1, 0}, {1, 1}, 0},
        {"crossing at the edge's first end", {1, 0}, {2, 0}, {1, -1}, {1, 1}, 0},
        {"within 1e-8 of the edge's second end", {0, 0}, {2, 0}, {1.99995f, -1}, {1.99995f, 1}, 0},
        {"as near the edge's first end", {0, 0}, {2, 0}, {0.00005f, -1}, {0.00005f, 1}, 1},
        {"within 1e-8 of the segment's second end", {0, 0}, {2, 0}, {1, -1}, {1, 0.00005f}, 0},
        {"as near the segment's first end", {0, 0}, {2, 0}, {1, -0.00005f}, {1, 1}, 1},
    };
    for (const SegmentCase& c : cases) {
        // The same case in the xy plane (axes x, y) and in the zx plane (axes z, x).
        const float a0[3] = {c.a0[0], c.a0[1], 5}, a1[3] = {c.a1[0], c.a1[1], 5};
        const float b0[3] = {c.b0[0], c.b0[1], 5}, b1[3] = {c.b1[0], c.b1[1], 5};
        EXPECT_EQ(SegmentsIntersect2D(a0, a1, b0, b1, {0, 1}), c.crosses) << c.what;
        const float za0[3] = {c.a0[1], 7, c.a0[0]}, za1[3] = {c.a1[1], 7, c.a1[0]};
        const float zb0[3] = {c.b0[1], 7, c.b0[0]}, zb1[3] = {c.b1[1], 7, c.b1[0]};
        EXPECT_EQ(SegmentsIntersect2D(za0, za1, zb0, zb1, {2, 0}), c.crosses) << c.what << " (z, x)";
    }
}

struct TriangleCase {
    const char* what;
    MeshVertex v[3];
    int16_t crosses;
};

TEST(PolygonsIntersect, TriangleCutByTheSquaresPlane) {
    // pa: the square -1..1 in the plane z = 0, normal +z, axes x and y.
    std::vector<std::vector<MeshVertex>> squareFace = {
        {{{-1, -1, 0}}, {{1, -1, 0}}, {{1, 1, 0}}, {{-1, 1, 0}}}};
    OwnedMesh square = MakeMesh(squareFace, 0, 1);
    const MeshPolygon* pa = &square.polygons[0];
    ASSERT_EQ(pa->axisCode, 36.0f);
    const TriangleCase cases[] = {
        {"all above", {{{0, 0, 1}}, {{1, 0, 1}}, {{0, 1, 2}}}, 0},
        {"one in the plane, two below", {{{0, 0, 0}}, {{0.5f, 0, -1}}, {{0, 0.5f, -1}}}, 0},
        {"in the plane", {{{-2, 0, 0}}, {{2, 0, 0}}, {{0, 2, 0}}}, 0},
        {"cut segment crosses the edge x = 1", {{{0.5f, 0, 1}}, {{2.5f, 0, -1}}, {{0.5f, 0.5f, -1}}}, 1},
        {"cut segment inside the square", {{{0, 0, 1}}, {{0.2f, 0, -1}}, {{0, 0.2f, -1}}}, 0},
        {"cut segment outside the square", {{{3, 0, 1}}, {{3.5f, 0, -1}}, {{3, 0.5f, -1}}}, 0},
        {"cut segment across the whole square", {{{0, -3, 1}}, {{0, 3, 1}}, {{0.5f, 0, -1}}}, 1},
    };
    for (const TriangleCase& c : cases) {
        std::vector<std::vector<MeshVertex>> tri = {{c.v[0], c.v[1], c.v[2]}};
        OwnedMesh pb = MakeMesh(tri, 0, 1);
        EXPECT_EQ(PolygonsIntersect(pa, &pb.polygons[0], {0, 1}), c.crosses) << c.what;
    }
}

TEST(PolygonsIntersect, EdgeTooFlatToInterpolateStandsAtItsFirstVertex) {
    // Edge 0 goes from just above the plane to just below, closer than 1e-9 in distance: no point
    // is computed for it, and its first vertex (0.5, 3) stands for the crossing. The segment from
    // about (3, 0) to (0.5, 3) misses the square; from (3, 0) to an unset (0, 0) it would not.
    std::vector<std::vector<MeshVertex>> squareFace = {
        {{{-1, -1, 0}}, {{1, -1, 0}}, {{1, 1, 0}}, {{-1, 1, 0}}}};
    OwnedMesh square = MakeMesh(squareFace, 0, 1);
    std::vector<std::vector<MeshVertex>> tri = {{{{0.5f, 3, 1.5e-9f}}, {{3, 0, 0.8e-9f}}, {{0, 1, 5}}}};
    OwnedMesh pb = MakeMesh(tri, 0, 1);
    EXPECT_EQ(PolygonsIntersect(&square.polygons[0], &pb.polygons[0], {0, 1}), 0);
    // The same triangle with the first vertex inside the square crosses its edge x = 1.
    tri[0][0] = {{0.5f, 0.2f, 1.5e-9f}};
    OwnedMesh inside = MakeMesh(tri, 0, 1);
    EXPECT_EQ(PolygonsIntersect(&square.polygons[0], &inside.polygons[0], {0, 1}), 1);
}

CollisionMesh BoxBounds(float lo[3], float hi[3]) {
    CollisionMesh m;
    const float b[6] = {lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]};
    SetMeshBounds(&m, b);
    return m;
}

TEST(MeshBoundsOverlap, NeedsAnOverlapOfTheMarginOnEveryAxis) {
    float slotLo[3] = {0, 0, 0}, slotHi[3] = {1, 1, 1};
    const CollisionMesh slot = BoxBounds(slotLo, slotHi);
    const struct {
        float lo, hi;
        int16_t overlap;
    } spans[] = {
        {0.995f, 2.0f, 0},                                       // overlap 0.005
        {0.98f, 2.0f, 1},                                        // overlap 0.02
        {-1.0f, 0.005f, 0}, {-1.0f, 0.02f, 1}, {1.0f, 2.0f, 0},  // touching
        {2.0f, 3.0f, 0},                                         // apart
        {0.2f, 0.8f, 1},                                         // inside
        {-2.0f, 3.0f, 1},                                        // around
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (const auto& s : spans) {
            float lo[3] = {0.5f, 0.5f, 0.5f}, hi[3] = {0.6f, 0.6f, 0.6f};
            lo[axis] = s.lo;
            hi[axis] = s.hi;
            const CollisionMesh moving = BoxBounds(lo, hi);
            EXPECT_EQ(MeshBoundsOverlap(&slot, &moving), s.overlap) << "axis " << axis << " " << s.lo;
        }
    }
}

TEST(PolygonInBounds, VerticesWithTheMarginThenTheCentroid) {
    float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    const CollisionMesh box = BoxBounds(lo, hi);
    auto test = [&](std::vector<MeshVertex> open) {
        OwnedMesh m = MakeMesh({open}, 0, 1);
        return PolygonInBounds(&box, &m.polygons[0]);
    };
    EXPECT_EQ(test({{{1.005f, 0.5f, 0.5f}}, {{3, 3, 3}}, {{3, 4, 3}}}), 1);  // within the margin
    EXPECT_EQ(test({{{1.02f, 0.5f, 0.5f}}, {{3, 3, 3}}, {{3, 4, 3}}}), 0);
    // Every vertex outside, the centroid inside.
    EXPECT_EQ(test({{{-2, -2, 0.5f}}, {{3, -2, 0.5f}}, {{3, 3, 0.5f}}, {{-2, 3, 0.5f}}}), 1);
}

TEST(Placement, FixedToFloatDividesAndFloatToFixedTruncates) {
    int32_t fixed[16] = {};
    fixed[0] = 65536;       // 1.0
    fixed[5] = -32768;      // -0.5
    fixed[10] = 1;          // 1/65536, exact in a float
    fixed[12] = 52428;      // 0.8 as the library holds it
    fixed[14] = -0x7FFFFF;  // below 2^23: exact
    const PlacementMatrix p = PlacementFromFixed(fixed);
    EXPECT_EQ(p.m[0][0], 1.0f);
    EXPECT_EQ(p.m[1][1], -0.5f);
    EXPECT_EQ(p.m[2][2], 1.0f / 65536.0f);
    EXPECT_EQ(p.m[3][0], 52428.0f / 65536.0f);
    EXPECT_EQ(p.m[3][2], -8388607.0f / 65536.0f);

    PlacementMatrix q = IdentityPlacement();
    q.m[3][0] = 0.8f;   // 52428.8 -> 52428
    q.m[3][1] = -0.8f;  // -52428.8 -> -52428 (toward zero, not down)
    q.m[3][2] = 1e12f;  // saturates
    q.m[0][1] = -1e12f;
    q.m[0][2] = NAN;
    int32_t back[16];
    PlacementToFixed(q, back);
    EXPECT_EQ(back[0], 65536);
    EXPECT_EQ(back[12], 52428);
    EXPECT_EQ(back[13], -52428);
    EXPECT_EQ(back[14], INT32_MAX);
    EXPECT_EQ(back[1], INT32_MIN);
    EXPECT_EQ(back[2], 0);
}

TEST(TransformPoint, RowVectorsWithRowThreeTheTranslationAndInPlace) {
    PlacementMatrix m{};
    // A quarter turn about z taking x to y, then a move by (10, 20, 30); column 3 is never read.
    m.m[0][1] = 1;
    m.m[1][0] = -1;
    m.m[2][2] = 1;
    m.m[3][0] = 10;
    m.m[3][1] = 20;
    m.m[3][2] = 30;
    m.m[0][3] = m.m[1][3] = m.m[2][3] = m.m[3][3] = 99;
    float p[3] = {1, 2, 3};
    TransformPoint(m, p, p);
    EXPECT_EQ(p[0], 8.0f);
    EXPECT_EQ(p[1], 21.0f);
    EXPECT_EQ(p[2], 33.0f);
}

}  // namespace
