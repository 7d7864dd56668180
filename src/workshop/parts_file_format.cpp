/*
 * Converts between the parts file's little-endian byte records and the in-memory mesh and table
 * types, and builds file images for the writer. The Get and Put helpers assemble each value byte
 * by byte, so the result does not depend on the host's byte order, and floats travel as their
 * 32-bit patterns through std::bit_cast. The Unpack functions fill a CollisionMesh or MeshPolygon
 * from one fixed-size record and leave its pointer members null. The Pack functions write the same
 * fields back with zero in the reference bytes, and the Append functions grow a vector in the
 * order the reader expects.
 */
#include "workshop/parts_file_format.h"

#include <bit>

namespace {

// Low byte first; the unsigned cast keeps a negative value's two's-complement bits, so -2 is
// written as FE FF.
void PutInt16(uint8_t* out, int16_t value) {
    const auto u = static_cast<uint16_t>(value);
    out[0] = static_cast<uint8_t>(u);
    out[1] = static_cast<uint8_t>(u >> 8);
}

void PutInt32(uint8_t* out, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(u >> (8 * i));
}

void PutFloat(uint8_t* out, float value) {
    PutInt32(out, std::bit_cast<int32_t>(value));
}

// Reads count consecutive 4-byte floats, so GetFloats(in + 9, b, 6) consumes bytes 9 to 32, the
// last 24 bytes of a 33-byte mesh record.
void GetFloats(const uint8_t* in, float* out, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = GetFloat(in + 4 * i);
}

void PutFloats(uint8_t* out, const float* in, int count) {
    for (int i = 0; i < count; ++i)
        PutFloat(out + 4 * i, in[i]);
}

}  // namespace

// The two bytes are joined as unsigned and then reinterpreted, so FF 7F reads as 32767 and 00 80
// as -32768.
int16_t GetInt16(const uint8_t* in) {
    return static_cast<int16_t>(static_cast<uint16_t>(in[0] | in[1] << 8));
}

int32_t GetInt32(const uint8_t* in) {
    // Each byte is widened to uint32_t before shifting, so the shift by 24 of a byte of 0x80 or
    // more never shifts into a signed int's sign bit.
    const uint32_t u = uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
    return static_cast<int32_t>(u);
}

float GetFloat(const uint8_t* in) {
    return std::bit_cast<float>(GetInt32(in));
}

// Mesh record: 0 polygonCount, 2 tag, 4 enabled, 5 reference, 9 minX maxX minY maxY minZ maxZ.
void UnpackCollisionMesh(const uint8_t in[COLLISION_MESH_RECORD_SIZE], CollisionMesh* mesh) {
    mesh->polygonCount = GetInt16(in);
    mesh->tag = GetInt16(in + 2);
    // Bytes 5 to 8, the stored polygon reference, are skipped; polygons is set to null and is
    // filled once the polygon records are read.
    mesh->enabled = in[4];
    mesh->polygons = nullptr;
    float bounds[6];
    GetFloats(in + 9, bounds, 6);
    SetMeshBounds(mesh, bounds);
}

void PackCollisionMesh(const CollisionMesh& mesh, uint8_t out[COLLISION_MESH_RECORD_SIZE]) {
    PutInt16(out, mesh.polygonCount);
    PutInt16(out + 2, mesh.tag);
    out[4] = mesh.enabled;
    // The reference slot is always written as 0, so unpacking and packing a record loses only that
    // field.
    PutInt32(out + 5, 0);
    const float bounds[6] = {mesh.minX, mesh.maxX, mesh.minY, mesh.maxY, mesh.minZ, mesh.maxZ};
    PutFloats(out + 9, bounds, 6);
}

// Polygon record: 0 vertexCount, 2 spare, 3 normal, 15 d, 19 axisCode, 23 reference, 27 centroid.
void UnpackMeshPolygon(const uint8_t in[MESH_POLYGON_RECORD_SIZE], MeshPolygon* polygon) {
    polygon->vertexCount = GetInt16(in);
    polygon->spare = in[2];
    GetFloats(in + 3, polygon->normal, 3);
    polygon->planeDistance = GetFloat(in + 15);
    // Bytes 23 to 26, the stored vertex reference, are skipped, as in the mesh record.
    polygon->axisCode = GetFloat(in + 19);
    polygon->vertices = nullptr;
    GetFloats(in + 27, polygon->centroid, 3);
}

void PackMeshPolygon(const MeshPolygon& polygon, uint8_t out[MESH_POLYGON_RECORD_SIZE]) {
    PutInt16(out, polygon.vertexCount);
    out[2] = polygon.spare;
    PutFloats(out + 3, polygon.normal, 3);
    PutFloat(out + 15, polygon.planeDistance);
    PutFloat(out + 19, polygon.axisCode);
    PutInt32(out + 23, 0);
    PutFloats(out + 27, polygon.centroid, 3);
}

void UnpackMeshVertex(const uint8_t in[MESH_VERTEX_RECORD_SIZE], MeshVertex* vertex) {
    GetFloats(in, vertex->xyz, 3);
}

void AppendInt16(std::vector<uint8_t>& out, int16_t value) {
    uint8_t bytes[2];
    PutInt16(bytes, value);
    out.insert(out.end(), bytes, bytes + 2);
}

void AppendInt32(std::vector<uint8_t>& out, int32_t value) {
    uint8_t bytes[4];
    PutInt32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void AppendFloat(std::vector<uint8_t>& out, float value) {
    AppendInt32(out, std::bit_cast<int32_t>(value));
}

// Writes the tables in file order. Fit groups start at index 1, so entry 0 is never written, while
// initialStock and referenceSlot write entries 0 to N. For N=3, P=4, S=2 and one group of two tags
// this is 6 + 8 + 2 + 6 + 8 + 8 + 8 + 8 = 54 bytes.
void AppendAssemblyTables(std::vector<uint8_t>& out, const AssemblyTables& t) {
    AppendInt16(out, t.partTypeCount);
    AppendInt16(out, t.slotCount);
    AppendInt16(out, t.stageCount);
    for (int s = 0; s < t.stageCount; ++s) {
        AppendInt16(out, t.stageRange[s].firstTag);
        AppendInt16(out, t.stageRange[s].lastTag);
    }
    AppendInt16(out, t.fitGroupCount);
    for (int g = 1; g <= t.fitGroupCount; ++g) {
        AppendInt16(out, t.fitGroups[g].count);
        for (int i = 0; i < t.fitGroups[g].count; ++i)
            AppendInt16(out, t.fitGroups[g].tags[i]);
    }
    for (int i = 0; i < t.slotCount; ++i)
        AppendInt16(out, t.slotGroup[i]);
    for (int i = 0; i < t.slotCount; ++i)
        AppendInt16(out, t.slotPartType[i]);
    for (int k = 0; k <= t.partTypeCount; ++k)
        AppendInt16(out, t.initialStock[k]);
    for (int k = 0; k <= t.partTypeCount; ++k)
        AppendInt16(out, t.referenceSlot[k]);
}

void AppendGeometryHeader(std::vector<uint8_t>& out, int16_t slotMeshCount, int16_t reserved,
                          int16_t partTypeMeshCount) {
    AppendInt16(out, slotMeshCount);
    AppendInt16(out, reserved);
    AppendInt16(out, partTypeMeshCount);
}

void AppendMesh(std::vector<uint8_t>& out, const CollisionMesh& mesh) {
    // One buffer serves both record kinds; it is sized for the larger 39-byte polygon record, and
    // only the first 33 bytes are copied for the mesh record.
    uint8_t record[MESH_POLYGON_RECORD_SIZE];
    PackCollisionMesh(mesh, record);
    out.insert(out.end(), record, record + COLLISION_MESH_RECORD_SIZE);
    for (int16_t i = 0; i < mesh.polygonCount; ++i) {
        PackMeshPolygon(mesh.polygons[i], record);
        out.insert(out.end(), record, record + MESH_POLYGON_RECORD_SIZE);
    }
    // Vertices follow only after every polygon record, in polygon order, 12 bytes each. A mesh of
    // two triangles takes 33 + 2 x 39 + 6 x 12 = 183 bytes.
    for (int16_t i = 0; i < mesh.polygonCount; ++i) {
        const MeshPolygon& polygon = mesh.polygons[i];
        for (int16_t k = 0; k < polygon.vertexCount; ++k)
            for (float c : polygon.vertices[k].xyz)
                AppendFloat(out, c);
    }
}
