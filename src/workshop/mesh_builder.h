// Collision meshes built in memory from vertex lists, with bounds, planes, axis codes and
// centroids computed as the collision test computes them: for the data builder, which stores
// them in the parts database, and for tests. Not on the tracked heap.
#pragma once

#include <cstdint>
#include <vector>

#include "workshop/collision_mesh.h"

// A mesh and the storage it points into. Moving keeps the pointers valid; copying is not allowed.
struct OwnedMesh {
    CollisionMesh mesh;
    std::vector<MeshPolygon> polygons;
    std::vector<std::vector<MeshVertex>> vertices;

    OwnedMesh() = default;
    OwnedMesh(OwnedMesh&&) = default;
    OwnedMesh& operator=(OwnedMesh&&) = default;
    OwnedMesh(const OwnedMesh&) = delete;
    OwnedMesh& operator=(const OwnedMesh&) = delete;
};

// Each polygon given open (v0, v1, ..., vn-1): the closing repeat of v0 is added.
OwnedMesh MakeMesh(const std::vector<std::vector<MeshVertex>>& openPolygons, int16_t tag, uint8_t enabled);
// An axis-aligned box of six quads, counter-clockwise seen from outside (normals outward).
OwnedMesh MakeBoxMesh(const float center[3], const float half[3], int16_t tag, uint8_t enabled);
// Recomputes the bounds and every polygon's plane, axis code and centroid.
void FinishMesh(CollisionMesh* mesh);
