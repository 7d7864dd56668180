/*
 * Tests whether the held part's mesh, placed by a matrix, cuts into any enabled slot mesh.
 * SelectPartMesh makes two copies of a part type's mesh: a moving one and an untouched reference.
 * Each TestPartCollision call resets the moving vertices from the reference, transforms them and
 * recomputes their bounds. For each enabled slot whose box overlaps, the slot's polygons are
 * checked against the moving mesh, then the moving mesh's polygons against the slot. The moving
 * planes are recomputed once, the first time a slot's box overlaps. Matrices act on row vectors,
 * with the translation in row 3.
 */
#include "workshop/collision_test.h"

#include <cmath>
#include <cstdint>

#include "workshop/parts_database.h"

namespace {

// The thresholds, each of the precision it is compared in.
constexpr double ABOVE_PLANE = 1e-9;       // distances, determinants, squared normal lengths
constexpr float NEAR_END_SQUARED = 1e-8f;  // a crossing this near an edge's second end is no crossing
// Boxes and points are compared with this margin: points may lie up to 0.01 outside a box, while
// moving boxes must reach more than 0.01 into a slot box to overlap it.
constexpr double BOX_MARGIN = 0.01;
// In a unit normal, at most one component can exceed 0.71, because two such squares already sum to
// more than 1.
constexpr double DOMINANT_AT_ONCE = 0.71;
constexpr double EQUAL_MAGNITUDE = 0.001;
constexpr float BOUNDS_START = 1e8f;

float Dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void CopyPoint(float out[3], const float in[3]) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

// The bounds are widened by the margin on every side, and every comparison is strict.
bool PointInBounds(const CollisionMesh* mesh, const float p[3]) {
    return mesh->minX - BOX_MARGIN < p[0] && p[0] < mesh->maxX + BOX_MARGIN &&
           mesh->minY - BOX_MARGIN < p[1] && p[1] < mesh->maxY + BOX_MARGIN &&
           mesh->minZ - BOX_MARGIN < p[2] && p[2] < mesh->maxZ + BOX_MARGIN;
}

}  // namespace

PlacementMatrix IdentityPlacement() {
    PlacementMatrix p{};
    for (int i = 0; i < 4; ++i)
        p.m[i][i] = 1.0f;
    return p;
}

// Row-major 16.16 elements: element i goes to m[i / 4][i % 4], so element 5 lands in m[1][1], and
// 65536 becomes 1.0.
PlacementMatrix PlacementFromFixed(const int32_t elements[16]) {
    PlacementMatrix p{};
    for (int i = 0; i < 16; ++i)
        p.m[i / 4][i % 4] = static_cast<float>(elements[i] / 65536.0);
    return p;
}

void PlacementToFixed(const PlacementMatrix& placement, int32_t elements[16]) {
    for (int i = 0; i < 16; ++i) {
        // For example, 1.5 scales to 98304, and -0.00001 scales to about -0.66, which becomes 0.
        const double scaled = static_cast<double>(placement.m[i / 4][i % 4]) * 65536.0;
        // Out of range (or not a number) saturates rather than being undefined.
        if (!(scaled > INT32_MIN))
            elements[i] = std::isnan(scaled) ? 0 : INT32_MIN;
        else if (!(scaled < INT32_MAX))
            elements[i] = INT32_MAX;
        else
            elements[i] = static_cast<int32_t>(scaled);  // truncates toward zero
    }
}

// Row-vector form, so out[k] = x*m[0][k] + y*m[1][k] + z*m[2][k] + m[3][k]. The result goes
// through a temporary, so in and out may be the same array, as TransformMesh passes them.
void TransformPoint(const PlacementMatrix& matrix, const float in[3], float out[3]) {
    const float x = in[0], y = in[1], z = in[2];
    float result[3];
    for (int k = 0; k < 3; ++k)
        result[k] = x * matrix.m[0][k] + y * matrix.m[1][k] + z * matrix.m[2][k] + matrix.m[3][k];
    CopyPoint(out, result);
}

// Every vertex, including each closing repeat, is transformed; the planes and bounds are left
// stale for the caller to recompute.
void TransformMesh(CollisionMesh* mesh, const PlacementMatrix& matrix) {
    if (!mesh) return;
    for (int16_t i = 0; i < mesh->polygonCount; ++i) {
        MeshPolygon& polygon = mesh->polygons[i];
        for (int16_t k = 0; k < polygon.vertexCount; ++k)
            TransformPoint(matrix, polygon.vertices[k].xyz, polygon.vertices[k].xyz);
    }
}

void ComputeMeshBounds(CollisionMesh* mesh) {
    if (!mesh) return;
    // With no vertices, the bounds come out inverted (min 1e8, max -1e8), and MeshBoundsOverlap
    // then finds no overlap for such a moving mesh.
    float lo[3] = {BOUNDS_START, BOUNDS_START, BOUNDS_START};
    float hi[3] = {-BOUNDS_START, -BOUNDS_START, -BOUNDS_START};
    for (int16_t i = 0; i < mesh->polygonCount; ++i) {
        const MeshPolygon& polygon = mesh->polygons[i];
        for (int16_t k = 0; k < polygon.vertexCount; ++k) {
            for (int a = 0; a < 3; ++a) {
                const float c = polygon.vertices[k].xyz[a];
                if (c < lo[a]) lo[a] = c;
                if (c > hi[a]) hi[a] = c;
            }
        }
    }
    const float bounds[6] = {lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]};
    SetMeshBounds(mesh, bounds);
}

// Sums (v0 - p) x (v0 - q) over consecutive vertex pairs. The closing pair adds nothing, because q
// equals v0 there. For the closed unit square (0,0,0),(1,0,0),(1,1,0),(0,1,0),(0,0,0), this gives
// (0,0,2), which is twice the area along +z.
void PolygonNewellNormal(float out[3], int16_t count, const MeshPolygon* polygon) {
    float n[3] = {0, 0, 0};
    const float* v0 = polygon->vertices[0].xyz;
    for (int16_t i = 1; i < count; ++i) {
        const float* p = polygon->vertices[i - 1].xyz;
        const float* q = polygon->vertices[i].xyz;
        const float a[3] = {v0[0] - p[0], v0[1] - p[1], v0[2] - p[2]};
        const float b[3] = {v0[0] - q[0], v0[1] - q[1], v0[2] - q[2]};
        n[0] += a[1] * b[2] - a[2] * b[1];
        n[1] += a[2] * b[0] - a[0] * b[2];
        n[2] += a[0] * b[1] - a[1] * b[0];
    }
    CopyPoint(out, n);
}

void PolygonCentroid(float out[3], int16_t count, const MeshPolygon* polygon) {
    float sum[3] = {0, 0, 0};
    const int16_t n = static_cast<int16_t>(count - 1);  // the closing repeat is not counted twice
    for (int16_t i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a)
            sum[a] += polygon->vertices[i].xyz[a];
    for (int a = 0; a < 3; ++a)
        out[a] = n > 0 ? sum[a] / static_cast<float>(n) : 0.0f;
}

// A squared length below 1e-9 leaves the normal unnormalized and returns 0. Otherwise the unit
// normal goes through the centroid: a square at z = 2 gives normal (0,0,1), planeDistance -2, and
// a returned length of 2.
float ComputePolygonPlane(MeshPolygon* polygon) {
    float n[3];
    float c[3];
    PolygonNewellNormal(n, polygon->vertexCount, polygon);
    PolygonCentroid(c, polygon->vertexCount, polygon);
    const float lengthSquared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    float length = 0.0f;
    if (!(lengthSquared < ABOVE_PLANE)) {
        length = std::sqrt(lengthSquared);
        for (float& component : n)
            component /= length;
    }
    CopyPoint(polygon->normal, n);
    CopyPoint(polygon->centroid, c);
    polygon->planeDistance = -Dot(c, n);
    return length;
}

// Returns the axis the normal points along most, so that the other two axes make a projection
// without much distortion. If all three magnitudes lie within 0.001 of each other, it returns 0;
// if the top two do, it returns the lower index. For example, (0.7,0.7,0.14) has no component
// above 0.71; the tie picks m = 1, which is within 0.001 of axis 0, so it returns 0.
int DominantAxis(const float normal[3]) {
    const float mag[3] = {std::fabs(normal[0]), std::fabs(normal[1]), std::fabs(normal[2])};
    for (int a = 0; a < 3; ++a) {
        if (mag[a] > DOMINANT_AT_ONCE) return a;
    }
    int m;
    if (mag[0] > mag[1])
        m = mag[0] > mag[2] ? 0 : 2;
    else
        m = mag[2] < mag[1] ? 1 : 2;  // a tie goes to the later axis
    int i1 = (m + 1) % 3;
    int i2 = (m + 2) % 3;
    if (mag[i1] < mag[i2]) {
        const int t = i1;
        i1 = i2;
        i2 = t;
    }
    if (mag[m] - mag[i2] < EQUAL_MAGNITUDE) return 0;
    if (mag[m] - mag[i1] < EQUAL_MAGNITUDE) return m < i1 ? m : i1;
    return m;
}

void SetPolygonAxes(MeshPolygon* polygon) {
    const int a = DominantAxis(polygon->normal);
    // u = (a + 1) % 3 and v = (a + 2) % 3 are the kept axes, and a is the dropped one. For a = 2,
    // u = 0 and v = 1, which gives code 0 | 4 | 32 = 36.
    const int code = ((a + 2) % 3) << 2 | a << 4 | (a + 1) % 3;
    polygon->axisCode = static_cast<float>(code);
}

bool AxesFromCode(float axisCode, ProjectionAxes* axes) {
    // Codes that are negative, 64 or more, or not a number are refused, as is any axis field of 3;
    // callers skip polygons whose code is refused.
    if (!(axisCode >= 0.0f && axisCode < 64.0f)) return false;
    const int code = static_cast<int>(axisCode);
    const int u = code & 3;
    const int v = code >> 2 & 3;
    if (u > 2 || v > 2) return false;
    axes->u = u;
    axes->v = v;
    return true;
}

void UpdateMeshPlanes(CollisionMesh* mesh) {
    if (!mesh) return;
    for (int16_t i = 0; i < mesh->polygonCount; ++i) {
        ComputePolygonPlane(&mesh->polygons[i]);
        SetPolygonAxes(&mesh->polygons[i]);
    }
}

int16_t MeshBoundsOverlap(const CollisionMesh* slot, const CollisionMesh* moving) {
    // For example, moving.maxX of 1.005 against slot.minX of 1.0 gives 0.995 < 1.0, so the boxes
    // do not overlap.
    if (moving->maxX - BOX_MARGIN < slot->minX || moving->minX + BOX_MARGIN > slot->maxX) return 0;
    if (moving->maxY - BOX_MARGIN < slot->minY || moving->minY + BOX_MARGIN > slot->maxY) return 0;
    if (moving->maxZ - BOX_MARGIN < slot->minZ || moving->minZ + BOX_MARGIN > slot->maxZ) return 0;
    return 1;
}

int16_t PolygonInBounds(const CollisionMesh* mesh, const MeshPolygon* polygon) {
    // The closing repeat is skipped. The centroid also counts, which catches a large polygon whose
    // corners all lie outside the box.
    for (int16_t k = 0; k + 1 < polygon->vertexCount; ++k) {
        if (PointInBounds(mesh, polygon->vertices[k].xyz)) return 1;
    }
    return PointInBounds(mesh, polygon->centroid) ? 1 : 0;
}

int16_t InterpolateCrossing(float out[3], const float p[3], const float q[3], float a, float b) {
    // t is where the linear distance reaches zero: a = 0.2 and b = -0.6 give t = 0.25. Ends whose
    // distances differ by no more than 1e-9 give no point.
    if (std::fabs(a - b) <= ABOVE_PLANE) return 0;
    const float t = a / (a - b);
    for (int k = 0; k < 3; ++k)
        out[k] = p[k] + (q[k] - p[k]) * t;
    return 1;
}

int16_t SegmentsIntersect2D(const float a0[3], const float a1[3], const float b0[3], const float b1[3],
                            ProjectionAxes axes) {
    const int u = axes.u, v = axes.v;
    // Crosses the two segments in the u,v projection. Both segment parameters must lie strictly
    // between 0 and 1, so meeting at an end is no crossing. A crossing within 1e-4 of a1 or b1 is
    // also rejected.
    const float det = (a0[u] - a1[u]) * (b1[v] - b0[v]) - (a0[v] - a1[v]) * (b1[u] - b0[u]);
    if (std::fabs(det) <= ABOVE_PLANE) return 0;  // parallel
    const float s = ((b0[u] - a1[u]) * (b1[v] - b0[v]) - (b0[v] - a1[v]) * (b1[u] - b0[u])) / det;
    const float t = ((a0[u] - a1[u]) * (b1[v] - a1[v]) - (a0[v] - a1[v]) * (b1[u] - a1[u])) / det;
    if (!(0.0f < s && s < 1.0f && 0.0f < t && t < 1.0f)) return 0;
    float x[3];
    for (int k = 0; k < 3; ++k)
        x[k] = (1.0f - s) * a1[k] + s * a0[k];
    const float da[2] = {a1[u] - x[u], a1[v] - x[v]};
    if (da[0] * da[0] + da[1] * da[1] < NEAR_END_SQUARED) return 0;
    const float db[2] = {b1[u] - x[u], b1[v] - x[v]};
    if (db[0] * db[0] + db[1] * db[1] < NEAR_END_SQUARED) return 0;
    return 1;
}

int16_t PolygonsIntersect(const MeshPolygon* pa, const MeshPolygon* pb, ProjectionAxes axes) {
    if (pb->vertexCount < 3 || !pb->vertices || !pa->vertices) return 0;
    // Only pb's first three vertices are used, so pb is treated as the triangle they span; each d
    // is a signed distance from pa's plane.
    const float* vk[3] = {pb->vertices[0].xyz, pb->vertices[1].xyz, pb->vertices[2].xyz};
    float d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = Dot(pa->normal, vk[k]) + pa->planeDistance;
    float e0[3] = {0, 0, 0};
    float e1[3] = {0, 0, 0};
    bool down = false, up = false;
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        // Code 1 means the edge goes from above the plane to not above it, and fills e1; code 2
        // means the reverse and fills e0. A vertex exactly on the plane counts as not above.
        const int code = (d[k] > ABOVE_PLANE ? 1 : 0) + (d[next] > ABOVE_PLANE ? 2 : 0);
        if (code != 1 && code != 2) continue;
        float* end = code == 1 ? e1 : e0;
        // An edge whose ends are too close in distance gives no computed point: its first end
        // stands for the crossing, so no end of the segment is ever left without a value.
        if (!InterpolateCrossing(end, vk[k], vk[next], d[k], d[next])) CopyPoint(end, vk[k]);
        (code == 1 ? down : up) = true;
    }
    // The triangle must straddle pa's plane in both directions, or there is no segment to test
    // against pa's edges.
    if (!(down && up)) return 0;
    for (int16_t i = 0; i + 1 < pa->vertexCount; ++i) {
        if (SegmentsIntersect2D(pa->vertices[i].xyz, pa->vertices[i + 1].xyz, e0, e1, axes)) return 1;
    }
    return 0;
}

int16_t MeshesIntersect(const CollisionMesh* a, const CollisionMesh* b) {
    if (!a || !b) return 0;
    for (int16_t i = 0; i < a->polygonCount; ++i) {
        const MeshPolygon* pa = &a->polygons[i];
        if (!PolygonInBounds(b, pa)) continue;
        ProjectionAxes axes;
        // The projection axes come from pa, because the cut segment lies in pa's plane.
        if (!AxesFromCode(pa->axisCode, &axes)) continue;
        for (int16_t j = 0; j < b->polygonCount; ++j) {
            if (PolygonsIntersect(pa, &b->polygons[j], axes)) return 1;
        }
    }
    return 0;
}

int16_t SelectPartMesh(int16_t typeIndex) {
    PartsDatabase& db = partsDatabase;
    // The previous copies are freed first, so choosing a new type, or the same type again, leaks
    // nothing; an invalid index leaves both copies null.
    FreeMesh(db.movingMesh);
    FreeMesh(db.referenceMesh);
    db.movingMesh = nullptr;
    db.referenceMesh = nullptr;
    if (typeIndex < 0 || typeIndex >= db.partTypeMeshCount || !db.partTypeMeshes) return 0;
    db.movingMesh = CopyMesh(&db.partTypeMeshes[typeIndex]);
    if (!db.movingMesh) return 0;
    ComputeMeshBounds(db.movingMesh);
    // The reference is copied after the bounds are computed, so it carries the unplaced bounds
    // too.
    db.referenceMesh = CopyMesh(db.movingMesh);
    if (!db.referenceMesh) {  // without the reference the moving copy could not be reset
        FreeMesh(db.movingMesh);
        db.movingMesh = nullptr;
        return 0;
    }
    return 1;
}

int16_t TestPartCollision(const PlacementMatrix& placement) {
    PartsDatabase& db = partsDatabase;
    CollisionMesh* moving = db.movingMesh;
    // With no part mesh selected, every placement passes.
    if (!moving || !db.referenceMesh) return 1;
    CopyMeshVertices(moving, db.referenceMesh);  // placements never accumulate
    TransformMesh(moving, placement);
    ComputeMeshBounds(moving);
    bool planesUpToDate = false;
    for (int16_t i = 0; i < db.slotMeshCount; ++i) {
        const CollisionMesh* slot = &db.slotMeshes[i];
        // Disabled slots and slots whose boxes miss are skipped before any polygon is tested.
        if (!slot->enabled || !MeshBoundsOverlap(slot, moving)) continue;
        if (MeshesIntersect(slot, moving)) return 0;
        // The moving mesh's planes are needed only for the second direction, and they are the same
        // for every slot in this call, so they are computed once. The slot meshes' stored planes
        // are used as they are.
        if (!planesUpToDate) {
            UpdateMeshPlanes(moving);
            planesUpToDate = true;
        }
        if (MeshesIntersect(moving, slot)) return 0;
    }
    return 1;
}

void EnableSlotMesh(int16_t index, uint8_t value) {
    PartsDatabase& db = partsDatabase;
    // Indices out of range, and a missing slot array, are ignored.
    if (index < 0 || index >= db.slotMeshCount || !db.slotMeshes) return;
    db.slotMeshes[index].enabled = value;
}
