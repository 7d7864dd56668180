// The collision test of the part held in the assembly view: the part's mesh, moved to its
// placement in the robot's frame, against every filled slot's mesh. Thresholds are doubles and
// every computed value is stored as a float, so results near the thresholds are the same on
// every machine (the sources are built without floating-point contraction).
#pragma once

#include <cstdint>

#include "workshop/collision_mesh.h"

// 16 floats, row-major, applied to row vectors (x, y, z, 1): rows 0-2 the rotation, row 3 the
// translation; the fourth column is never read.
struct PlacementMatrix {
    float m[4][4];
};

// The identity placement, and a placement from the 16 elements of a 16.16 matrix of the 3D
// library in row-major order (each divided by 65536).
PlacementMatrix IdentityPlacement();
PlacementMatrix PlacementFromFixed(const int32_t elements[16]);
// Back to 16.16: each value times 65536, truncated toward zero.
void PlacementToFixed(const PlacementMatrix& placement, int32_t elements[16]);

// The two projection axes of the 2-D segment test (0 x, 1 y, 2 z).
struct ProjectionAxes {
    int u = 0;
    int v = 1;
};

// The held part: releases both working copies, copies part type typeIndex + 1's mesh into the
// moving copy, computes its bounds and keeps a second copy to reset it from. 1 when the moving
// copy exists; 0 (nothing held) for a type without a mesh.
int16_t SelectPartMesh(int16_t typeIndex);
// 1 when the held part in this placement crosses no enabled slot mesh, 0 when it does. With no
// part selected nothing can cross: 1. Allocates nothing.
int16_t TestPartCollision(const PlacementMatrix& placement);
// Sets the enabled flag of the slot mesh at index (slot tag - 1); other indexes do nothing.
void EnableSlotMesh(int16_t index, uint8_t value);

// The geometry, as used by the test.
void TransformPoint(const PlacementMatrix& matrix, const float in[3], float out[3]);
void TransformMesh(CollisionMesh* mesh, const PlacementMatrix& matrix);
void ComputeMeshBounds(CollisionMesh* mesh);
void UpdateMeshPlanes(CollisionMesh* mesh);
float ComputePolygonPlane(MeshPolygon* polygon);  // the normal's length before normalising, or 0
void PolygonNewellNormal(float out[3], int16_t count, const MeshPolygon* polygon);
void PolygonCentroid(float out[3], int16_t count, const MeshPolygon* polygon);
void SetPolygonAxes(MeshPolygon* polygon);
int DominantAxis(const float normal[3]);
int16_t MeshBoundsOverlap(const CollisionMesh* slot, const CollisionMesh* moving);
int16_t MeshesIntersect(const CollisionMesh* a, const CollisionMesh* b);
int16_t PolygonInBounds(const CollisionMesh* mesh, const MeshPolygon* polygon);
int16_t PolygonsIntersect(const MeshPolygon* pa, const MeshPolygon* pb, ProjectionAxes axes);
int16_t SegmentsIntersect2D(const float a0[3], const float a1[3], const float b0[3], const float b1[3],
                            ProjectionAxes axes);
int16_t InterpolateCrossing(float out[3], const float p[3], const float q[3], float a, float b);
// The projection axes that an axis code names; false for a code that names no axis pair.
bool AxesFromCode(float axisCode, ProjectionAxes* axes);
