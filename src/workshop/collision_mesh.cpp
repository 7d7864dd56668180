/*
 * Allocates, deep-copies and frees collision meshes on the tracked heap. CopyMesh raises the
 * copy's polygon count only as each polygon is filled in, and it nulls each vertex pointer before
 * allocating. A failure partway through can therefore pass the half-built copy to FreeMesh, which
 * frees exactly what was made. CopyMeshVertices overwrites vertex positions in place, for meshes
 * of the same shape.
 */
#include "workshop/collision_mesh.h"

#include <cstring>
#include <type_traits>

#include "shell/tracked_heap.h"

// The header and the polygons are copied whole with plain assignment; this assertion keeps those
// copies plain byte copies.
static_assert(std::is_trivially_copyable_v<MeshPolygon> && std::is_trivially_copyable_v<CollisionMesh>);

void SetMeshBounds(CollisionMesh* mesh, const float bounds[6]) {
    mesh->minX = bounds[0];
    mesh->maxX = bounds[1];
    mesh->minY = bounds[2];
    mesh->maxY = bounds[3];
    mesh->minZ = bounds[4];
    mesh->maxZ = bounds[5];
}

CollisionMesh* CopyMesh(const CollisionMesh* mesh) {
    if (!mesh || mesh->polygonCount < 0) return nullptr;
    auto* copy = static_cast<CollisionMesh*>(TrackedAlloc(sizeof(CollisionMesh)));
    if (!copy) return nullptr;
    *copy = *mesh;
    copy->polygons = nullptr;
    copy->polygonCount = 0;  // grows as the parts are copied, so a failure frees what exists
    if (mesh->polygonCount == 0) return copy;
    // The byte count is computed in 32 bits, because the 16-bit count times the structure size can
    // exceed the int16 range.
    const int32_t polygonBytes = mesh->polygonCount * static_cast<int32_t>(sizeof(MeshPolygon));
    copy->polygons = static_cast<MeshPolygon*>(TrackedAlloc(polygonBytes));
    if (!copy->polygons) {
        FreeMesh(copy);
        return nullptr;
    }
    for (int16_t i = 0; i < mesh->polygonCount; ++i) {
        const MeshPolygon& source = mesh->polygons[i];
        MeshPolygon& target = copy->polygons[i];
        target = source;
        // Nulling the pointer keeps the copy from ever pointing at the source's vertices, which a
        // failing FreeMesh(copy) would otherwise release.
        target.vertices = nullptr;
        ++copy->polygonCount;
        if (source.vertexCount <= 0) continue;
        const int32_t vertexBytes = source.vertexCount * static_cast<int32_t>(sizeof(MeshVertex));
        target.vertices = static_cast<MeshVertex*>(TrackedAlloc(vertexBytes));
        if (!target.vertices) {
            FreeMesh(copy);
            return nullptr;
        }
        std::memcpy(target.vertices, source.vertices, static_cast<size_t>(vertexBytes));
    }
    return copy;
}

void CopyMeshVertices(CollisionMesh* dst, const CollisionMesh* src) {
    if (!dst || !src) return;
    // Only the polygons and vertices present in both meshes are copied; the shorter count bounds
    // each loop.
    for (int16_t i = 0; i < dst->polygonCount && i < src->polygonCount; ++i) {
        const MeshPolygon& from = src->polygons[i];
        MeshPolygon& to = dst->polygons[i];
        const int16_t n = to.vertexCount < from.vertexCount ? to.vertexCount : from.vertexCount;
        for (int16_t k = 0; k < n; ++k)
            to.vertices[k] = from.vertices[k];
    }
}

void FreeMeshContents(CollisionMesh& mesh) {
    if (mesh.polygons) {
        for (int16_t i = 0; i < mesh.polygonCount; ++i)
            TrackedFree(mesh.polygons[i].vertices);
        TrackedFree(mesh.polygons);
    }
    // The emptied header makes a second FreeMeshContents on the same mesh do nothing.
    mesh.polygons = nullptr;
    mesh.polygonCount = 0;
}

void FreeMesh(CollisionMesh* mesh) {
    if (!mesh) return;
    FreeMeshContents(*mesh);
    TrackedFree(mesh);
}
