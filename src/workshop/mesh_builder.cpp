/*
 * Builds collision meshes in memory: MakeBoxMesh lays out six quad faces and hands them to
 * MakeMesh, which closes each polygon, points the polygon records into vertex storage inside the
 * returned OwnedMesh, and then runs FinishMesh, which uses the collision test's own plane and
 * bounds routines.
 */
#include "workshop/mesh_builder.h"

#include <cstddef>

#include "workshop/collision_test.h"

void FinishMesh(CollisionMesh* mesh) {
    UpdateMeshPlanes(mesh);
    ComputeMeshBounds(mesh);
}

OwnedMesh MakeMesh(const std::vector<std::vector<MeshVertex>>& openPolygons, int16_t tag, uint8_t enabled) {
    OwnedMesh owned;
    owned.vertices.reserve(openPolygons.size());
    for (const auto& open : openPolygons) {
        std::vector<MeshVertex> closed = open;
        // An empty polygon stays empty, with a vertex count of 0; any other polygon gets v0 again
        // at its end, so a triangle becomes four vertices.
        if (!open.empty()) closed.push_back(open.front());
        owned.vertices.push_back(std::move(closed));
    }
    owned.polygons.resize(owned.vertices.size());
    for (std::size_t i = 0; i < owned.vertices.size(); ++i) {
        owned.polygons[i].vertexCount = static_cast<int16_t>(owned.vertices[i].size());
        // Each polygon points into its own inner vector. Moving the OwnedMesh moves those buffers
        // without reallocating them, so the pointers stay valid as long as the vectors are not
        // resized.
        owned.polygons[i].vertices = owned.vertices[i].data();
    }
    owned.mesh.polygonCount = static_cast<int16_t>(owned.polygons.size());
    owned.mesh.tag = tag;
    owned.mesh.enabled = enabled;
    owned.mesh.polygons = owned.polygons.data();
    FinishMesh(&owned.mesh);
    return owned;
}

OwnedMesh MakeBoxMesh(const float center[3], const float half[3], int16_t tag, uint8_t enabled) {
    std::vector<std::vector<MeshVertex>> faces;
    for (int a = 0; a < 3; ++a) {
        // u x v = a for the cyclic order x, y, z: (lo,lo) (hi,lo) (hi,hi) (lo,hi) in (u, v) runs
        // counter-clockwise seen from +a; the face on the -a side runs the other way.
        const int u = (a + 1) % 3, v = (a + 2) % 3;
        for (int side : {1, -1}) {
            const float ring[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            std::vector<MeshVertex> face;
            for (int k = 0; k < 4; ++k) {
                // The -a face walks the ring backwards: k = 0..3 gives r = 3, 2, 1, 0. This
                // reverses the winding, so that face's normal points toward -a.
                const int r = side > 0 ? k : 3 - k;
                MeshVertex p;
                p.xyz[a] = center[a] + static_cast<float>(side) * half[a];
                p.xyz[u] = center[u] + ring[r][0] * half[u];
                p.xyz[v] = center[v] + ring[r][1] * half[v];
                face.push_back(p);
            }
            faces.push_back(std::move(face));
        }
    }
    return MakeMesh(faces, tag, enabled);
}
