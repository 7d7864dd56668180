/*
 * Loads one robot's section of the parts database file into partsDatabase: the assembly tables,
 * then the slot meshes placed by tag, then the part-type meshes, each array on the tracked heap.
 * Reads go through ReadBytes against the file's size and counts are range-checked, so a short or
 * damaged file fails the load instead of reading past its end. On failure, what was read is freed,
 * the shelf counts are zeroed and a reason is kept for GetPartsDatabaseFailure; on success the
 * shelf counts take the section's initial stock.
 */
#include "workshop/parts_database.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system/files.h"
#include "shell/tracked_heap.h"
#include "workshop/part_inventory.h"
#include "workshop/parts_file_format.h"

PartsDatabase partsDatabase;

namespace {

std::string loadFailure;  // why the last load failed; empty after a load

// Every polygon costs a tracked block for its vertices; these keep one robot's database well
// inside the tracked heap's table, whatever a damaged file claims.
constexpr int16_t MAX_MESH_POLYGONS = 1000;
// This limit is counted across the whole section through polygonsRead, so many small meshes cannot
// add up past it either.
constexpr int32_t MAX_SECTION_POLYGONS = 3000;
constexpr int16_t MAX_MESHES = 50;

// The open file with its size, read only through ReadBytes, which refuses to pass the end.
struct PartsFile {
    std::FILE* file = nullptr;
    long size = 0;
    long position = 0;
    int32_t polygonsRead = 0;
};

bool ReadBytes(PartsFile& f, uint8_t* out, long count) {
    // A count larger than what is left fails before fread is called. position advances only after
    // a full read.
    if (count < 0 || count > f.size - f.position) return false;
    if (count > 0 && std::fread(out, 1, static_cast<size_t>(count), f.file) != static_cast<size_t>(count))
        return false;
    f.position += count;
    return true;
}

bool ReadInt16(PartsFile& f, int16_t* value) {
    uint8_t bytes[2];
    if (!ReadBytes(f, bytes, 2)) return false;
    *value = GetInt16(bytes);
    return true;
}

// Reads a count and checks it against lo..hi.
bool ReadCount(PartsFile& f, int16_t* value, int lo, int hi) {
    // Fails on a short read or on a value outside lo..hi; an empty range, with hi below lo, always
    // fails.
    return ReadInt16(f, value) && *value >= lo && *value <= hi;
}

long Remaining(const PartsFile& f) {
    return f.size - f.position;
}

// count zeroed elements from the tracked heap; an empty array is null.
template <typename T>
bool AllocZeroed(T** out, int count) {
    *out = nullptr;
    // Zero or negative counts succeed with a null array, so a mesh with no polygons takes no
    // block.
    if (count <= 0) return true;
    const int32_t bytes = count * static_cast<int32_t>(sizeof(T));
    void* block = TrackedAlloc(bytes);
    if (!block) return false;
    // Because the block is zeroed, a polygon whose vertices were never read keeps a null vertex
    // pointer and zero fields rather than heap leftovers.
    std::memset(block, 0, static_cast<size_t>(bytes));
    *out = static_cast<T*>(block);
    return true;
}

void FreeMeshArray(CollisionMesh*& meshes, int16_t& count) {
    if (meshes) {
        // Only the first count entries are emptied. The callers set count before reading entries,
        // so after a failed load the zeroed, unread entries are among them.
        for (int16_t i = 0; i < count; ++i)
            FreeMeshContents(meshes[i]);
        TrackedFree(meshes);
    }
    meshes = nullptr;
    count = 0;
}

bool OpenPartsDatabase(PartsFile& f, const char* path) {
    // Only read, so it opens read-only: data on a read-only medium loads as well.
    f.file = plat::fopen(path, "rb");
    if (!f.file) return false;
    // A file that cannot be sized stays open with size 0, so its first read fails as a damaged
    // file rather than as one that could not be opened.
    if (std::fseek(f.file, 0, SEEK_END) != 0) return true;  // size 0: every read fails
    const long size = std::ftell(f.file);
    f.size = size > 0 ? size : 0;
    if (std::fseek(f.file, 0, SEEK_SET) != 0) f.size = 0;
    return true;
}

void ClosePartsDatabase(PartsFile& f) {
    if (f.file) std::fclose(f.file);
    f.file = nullptr;
}

bool SeekSection(PartsFile& f, int16_t robotIndex) {
    uint8_t header[PARTS_FILE_HEADER_SIZE];
    if (!ReadBytes(f, header, PARTS_FILE_HEADER_SIZE)) return false;
    // The header holds one 32-bit offset per robot, four bytes apart; an offset beyond the file's
    // size fails here rather than at the next read.
    const int32_t offset = GetInt32(header + 4 * robotIndex);
    if (offset < 0 || offset > f.size) return false;
    if (std::fseek(f.file, offset, SEEK_SET) != 0) return false;
    f.position = offset;
    return true;
}

// Items 1 to 10, each count and tag checked against the tables' sizes and each other.
bool ReadAssemblyTables(PartsFile& f, AssemblyTables& t) {
    if (!ReadCount(f, &t.partTypeCount, 0, MAX_PART_TYPES)) return false;
    if (!ReadCount(f, &t.slotCount, 0, MAX_SLOT_TAGS)) return false;
    if (!ReadCount(f, &t.stageCount, 0, MAX_STAGES)) return false;
    const int16_t n = t.partTypeCount;
    const int16_t p = t.slotCount;
    for (int s = 0; s < t.stageCount; ++s) {
        AssemblyStage& stage = t.stageRange[s];
        // With no slots (p = 0) the range 1..0 is empty, so any stage then fails the load. Each
        // stage's last tag may not come before its first.
        if (!ReadCount(f, &stage.firstTag, 1, p)) return false;
        if (!ReadCount(f, &stage.lastTag, stage.firstTag, p)) return false;
    }
    if (!ReadCount(f, &t.fitGroupCount, 0, MAX_FIT_GROUPS)) return false;
    for (int g = 1; g <= t.fitGroupCount; ++g) {
        // Fit groups fill indexes 1..fitGroupCount.
        FitGroup& group = t.fitGroups[g];
        if (!ReadCount(f, &group.count, 0, MAX_FIT_GROUP_TAGS)) return false;
        for (int i = 0; i < group.count; ++i) {
            if (!ReadCount(f, &group.tags[i], 1, p)) return false;
        }
    }
    for (int i = 0; i < p; ++i) {
        if (!ReadCount(f, &t.slotGroup[i], 0, t.fitGroupCount)) return false;
    }
    for (int i = 0; i < p; ++i) {
        if (!ReadCount(f, &t.slotPartType[i], 0, n)) return false;
    }
    // Stock and reference slots have n + 1 entries, 0..n, entry 0 included.
    for (int k = 0; k <= n; ++k) {
        if (!ReadCount(f, &t.initialStock[k], 0, MAX_INITIAL_STOCK)) return false;
    }
    for (int k = 0; k <= n; ++k) {
        if (!ReadInt16(f, &t.referenceSlot[k])) return false;
        // Entry 0 belongs to no part type; every other names a slot, the base frame's (1) too.
        if (k > 0 && (t.referenceSlot[k] < 1 || t.referenceSlot[k] > p)) return false;
    }
    return true;
}

bool IsStoredAxisCode(float code) {
    return code == 9.0f || code == 18.0f || code == 36.0f;
}

// The polygons and vertices of a mesh whose record is already in mesh. Slot meshes are used as
// stored, so their axis codes must name axes.
bool ReadMeshBody(PartsFile& f, CollisionMesh& mesh, bool slotMesh) {
    const int16_t count = mesh.polygonCount;
    // Whatever the record left in polygons and polygonCount is cleared before any check, so an
    // early failure leaves an empty mesh; the count is set again only once its array exists.
    mesh.polygonCount = 0;
    mesh.polygons = nullptr;
    if (count < 0 || count > MAX_MESH_POLYGONS) return false;
    f.polygonsRead += count;
    if (f.polygonsRead > MAX_SECTION_POLYGONS) return false;
    // All the polygon records must fit in what is left of the file before any memory is taken; the
    // vertex counts get the same check below.
    if (long{count} * MESH_POLYGON_RECORD_SIZE > Remaining(f)) return false;
    if (!AllocZeroed(&mesh.polygons, count)) return false;
    mesh.polygonCount = count;
    uint8_t record[MESH_POLYGON_RECORD_SIZE];
    // All polygon records come first, then all the vertex lists in polygon order, so every vertex
    // count is known before any vertices are read.
    for (int16_t i = 0; i < count; ++i) {
        MeshPolygon& polygon = mesh.polygons[i];
        if (!ReadBytes(f, record, MESH_POLYGON_RECORD_SIZE)) return false;
        UnpackMeshPolygon(record, &polygon);
        // The test reads three vertices of every polygon: a triangle and its closing repeat at least.
        if (polygon.vertexCount < 4) return false;
        if (slotMesh && !IsStoredAxisCode(polygon.axisCode)) return false;
    }
    for (int16_t i = 0; i < count; ++i) {
        MeshPolygon& polygon = mesh.polygons[i];
        if (long{polygon.vertexCount} * MESH_VERTEX_RECORD_SIZE > Remaining(f)) return false;
        if (!AllocZeroed(&polygon.vertices, polygon.vertexCount)) return false;
        for (int16_t k = 0; k < polygon.vertexCount; ++k) {
            if (!ReadBytes(f, record, MESH_VERTEX_RECORD_SIZE)) return false;
            UnpackMeshVertex(record, &polygon.vertices[k]);
        }
    }
    return true;
}

bool ReadMeshRecord(PartsFile& f, CollisionMesh* mesh) {
    uint8_t record[COLLISION_MESH_RECORD_SIZE];
    if (!ReadBytes(f, record, COLLISION_MESH_RECORD_SIZE)) return false;
    UnpackCollisionMesh(record, mesh);
    return true;
}

// Each slot mesh lands at its tag's index; the tags must be 1..count, each once.
bool ReadSlotMeshes(PartsFile& f, PartsDatabase& db, int16_t count) {
    if (!AllocZeroed(&db.slotMeshes, count)) return false;
    db.slotMeshCount = count;
    bool placed[MAX_MESHES] = {};
    for (int16_t i = 0; i < count; ++i) {
        // The record is read into a local first, so that its tag is checked before it picks an
        // index.
        CollisionMesh mesh;
        if (!ReadMeshRecord(f, &mesh)) return false;
        // With count 3, tags 2, 1, 3 fill indexes 1, 0, 2; a repeated tag or a tag of 4 fails.
        if (mesh.tag < 1 || mesh.tag > count || placed[mesh.tag - 1]) return false;
        placed[mesh.tag - 1] = true;
        db.slotMeshes[mesh.tag - 1] = mesh;
        // The body is read in place, so the allocated polygons belong to the stored entry.
        if (!ReadMeshBody(f, db.slotMeshes[mesh.tag - 1], true)) return false;
    }
    return true;
}

bool ReadPartTypeMeshes(PartsFile& f, PartsDatabase& db, int16_t count) {
    if (!AllocZeroed(&db.partTypeMeshes, count)) return false;
    db.partTypeMeshCount = count;
    for (int16_t i = 0; i < count; ++i) {
        CollisionMesh& mesh = db.partTypeMeshes[i];
        if (!ReadMeshRecord(f, &mesh)) return false;
        if (!ReadMeshBody(f, mesh, false)) return false;
    }
    return true;
}

bool ReadSection(PartsFile& f, int16_t robotIndex, PartsDatabase& db) {
    if (!SeekSection(f, robotIndex)) return false;
    if (!ReadAssemblyTables(f, db.tables)) return false;
    int16_t slotMeshCount, reserved, partTypeMeshCount;
    // There must be at least one slot mesh per slot tag and one part-type mesh per part type; the
    // value between them is read and not used.
    if (!ReadCount(f, &slotMeshCount, db.tables.slotCount, MAX_MESHES)) return false;
    if (!ReadInt16(f, &reserved)) return false;
    if (!ReadCount(f, &partTypeMeshCount, db.tables.partTypeCount, MAX_MESHES)) return false;
    return ReadSlotMeshes(f, db, slotMeshCount) && ReadPartTypeMeshes(f, db, partTypeMeshCount);
}

}  // namespace

int16_t LoadPartsDatabase(const char* path, int16_t robotIndex) {
    FreePartsDatabase();  // a reload never keeps the meshes of the last one
    loadFailure.clear();
    PartsFile f;
    if (!path || !OpenPartsDatabase(f, path)) {
        // errno comes from the failed open; a null path is reported as file-not-found.
        loadFailure = "cannot open the parts database " + plat::DisplayPath(path ? path : "") + ": " +
                      plat::DescribeOpenError(path ? errno : ENOENT);
        return 0;
    }
    // Robot indexes outside 0..2 never reach the header read, so they fail with the no-robot
    // message.
    const bool loaded = robotIndex >= 0 && robotIndex <= 2 && ReadSection(f, robotIndex, partsDatabase);
    ClosePartsDatabase(f);
    if (!loaded) {
        // A partial load is freed whole and every shelf count zeroed, so no stock from an earlier
        // load remains.
        FreePartsDatabase();
        for (int16_t& count : partInventory.available)
            count = 0;
        const std::string robot = "robot " + std::to_string(robotIndex);
        loadFailure = "the parts database " + plat::DisplayPath(path) +
                      (robotIndex >= 0 && robotIndex <= 2
                           ? " is damaged: it is cut short or holds a value out of range for " + robot
                           : " has no " + robot);
        return 0;
    }
    // Types above partTypeCount keep their earlier shelf counts.
    for (int k = 0; k <= partsDatabase.tables.partTypeCount; ++k)
        partInventory.available[k] = partsDatabase.tables.initialStock[k];
    return 1;
}

const std::string& GetPartsDatabaseFailure() {
    return loadFailure;
}

void FreePartTypeMeshes() {
    FreeMeshArray(partsDatabase.partTypeMeshes, partsDatabase.partTypeMeshCount);
}

void FreePartsDatabase() {
    PartsDatabase& db = partsDatabase;
    FreeMeshArray(db.slotMeshes, db.slotMeshCount);
    // The held part's two working copies are freed and nulled as well.
    FreeMesh(db.movingMesh);
    FreeMesh(db.referenceMesh);
    db.movingMesh = nullptr;
    db.referenceMesh = nullptr;
    FreePartTypeMeshes();
    // Resetting the tables makes every count read 0 afterwards.
    db.tables = AssemblyTables{};
}

int16_t GetStageTagRange(int16_t stage, int16_t which) {
    const AssemblyTables& t = partsDatabase.tables;
    if (stage < 0 || stage >= t.stageCount) return 0;
    // Any value of which other than 0 gives the last tag.
    return which == 0 ? t.stageRange[stage].firstTag : t.stageRange[stage].lastTag;
}

int16_t GetPartSlotCount() {
    return partsDatabase.tables.slotCount;
}

int16_t GetPartTypeCount() {
    return partsDatabase.tables.partTypeCount;
}
