// Collision meshes of the workshop: a slot of the robot or a part type, as closed polygons with
// their planes. The database's meshes and the held part's working copies live on the tracked heap.
#pragma once

#include <cstdint>

struct MeshVertex {
    float xyz[3];
};

struct MeshPolygon {
    int16_t vertexCount = 0;  // the list is closed: the last vertex repeats the first
    uint8_t spare = 0;
    float normal[3] = {};     // unit length, unless the polygon is degenerate
    float planeDistance = 0;  // normal . p + planeDistance = 0 in the plane
    float axisCode = 0;       // bits 0-1 axis u, bits 2-3 axis v, bits 4-5 the dominant axis
    MeshVertex* vertices = nullptr;
    float centroid[3] = {};  // of the first vertexCount - 1 vertices
};

struct CollisionMesh {
    int16_t polygonCount = 0;
    int16_t tag = 0;  // a slot mesh's slot tag
    uint8_t enabled = 0;
    MeshPolygon* polygons = nullptr;
    float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
};

// Sets the bounds from minX, maxX, minY, maxY, minZ, maxZ in that order (the stored order).
void SetMeshBounds(CollisionMesh* mesh, const float bounds[6]);

// A deep copy (header, polygon array, every vertex array) on the tracked heap; null when the
// source is null or the heap refuses (nothing is left allocated then).
CollisionMesh* CopyMesh(const CollisionMesh* mesh);
// Copies every vertex of src into dst; both must have the same shape. Allocates nothing.
void CopyMeshVertices(CollisionMesh* dst, const CollisionMesh* src);
// Frees the vertex arrays and the polygon array and leaves the header empty (no polygons).
void FreeMeshContents(CollisionMesh& mesh);
// Frees the contents and the header of a mesh made by CopyMesh; null does nothing.
void FreeMesh(CollisionMesh* mesh);
