// The byte layout of "resource.002": little-endian, nothing padded.
//
//   header (12)   int32 offset of robot 0's section, robot 1's, robot 2's (anywhere, any order)
//   section       int16 N, P, S; S x {firstTag, lastTag}; int16 G; G x {count, count tags};
//                 P slotGroup; P slotPartType; N + 1 initialStock; N + 1 referenceSlot;
//                 int16 slotMeshCount, reserved, partTypeMeshCount; the slot meshes (any order,
//                 each placed by its tag); the part-type meshes (type order)
//   mesh          a 33-byte mesh record, its polygon records (39 bytes each), then each
//                 polygon's vertices (3 floats each)
//
// Here are the record layouts, shared by the reader and the data builder's writer.
#pragma once

#include <cstdint>
#include <vector>

#include "workshop/collision_mesh.h"
#include "workshop/parts_database.h"

constexpr int PARTS_FILE_HEADER_SIZE = 12;
constexpr int COLLISION_MESH_RECORD_SIZE = 33;
constexpr int MESH_POLYGON_RECORD_SIZE = 39;
constexpr int MESH_VERTEX_RECORD_SIZE = 12;

int16_t GetInt16(const uint8_t* in);
int32_t GetInt32(const uint8_t* in);
float GetFloat(const uint8_t* in);

// The stored references (polygons, vertices) read as null and are written as 0.
void UnpackCollisionMesh(const uint8_t in[COLLISION_MESH_RECORD_SIZE], CollisionMesh* mesh);
void PackCollisionMesh(const CollisionMesh& mesh, uint8_t out[COLLISION_MESH_RECORD_SIZE]);
void UnpackMeshPolygon(const uint8_t in[MESH_POLYGON_RECORD_SIZE], MeshPolygon* polygon);
void PackMeshPolygon(const MeshPolygon& polygon, uint8_t out[MESH_POLYGON_RECORD_SIZE]);
void UnpackMeshVertex(const uint8_t in[MESH_VERTEX_RECORD_SIZE], MeshVertex* vertex);

// The writer's side: appends to a growing file image.
void AppendInt16(std::vector<uint8_t>& out, int16_t value);
void AppendInt32(std::vector<uint8_t>& out, int32_t value);
void AppendFloat(std::vector<uint8_t>& out, float value);
// Items 1 to 10 of a section.
void AppendAssemblyTables(std::vector<uint8_t>& out, const AssemblyTables& tables);
void AppendGeometryHeader(std::vector<uint8_t>& out, int16_t slotMeshCount, int16_t reserved,
                          int16_t partTypeMeshCount);
// A mesh record, its polygon records and their vertices.
void AppendMesh(std::vector<uint8_t>& out, const CollisionMesh& mesh);
