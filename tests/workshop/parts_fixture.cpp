/*
 * Builds parts files for tests. SmallRobot makes one robot's assembly tables and box meshes, and
 * BuildFile encodes three such robots. Each robot can be altered through a callback, and fields
 * the loader ignores can be filled with marker bytes. The file is a header of three int32 section
 * offsets, indexed by robot, followed by the sections in the chosen order. SectionOffset reads
 * that header back, PutInt16At patches bytes in place, and WriteFile stores the image.
 */
#include "parts_fixture.h"

#include <fstream>

#include "workshop/parts_file_format.h"

namespace parts_fixture {

// Only the stock of type 1 depends on r, so each robot's section differs in that value alone.
RobotData SmallRobot(int r) {
    RobotData d;
    AssemblyTables& t = d.tables;
    t.partTypeCount = 2;
    t.slotCount = 4;
    t.stageCount = 2;
    t.stageRange[0] = {2, 3};
    t.stageRange[1] = {4, 4};
    t.fitGroupCount = 2;
    // Each group entry is a tag count followed by its tags.
    t.fitGroups[1] = {2, {2, 3}};
    t.fitGroups[2] = {1, {4}};
    const int16_t slotGroup[] = {0, 1, 1, 2};
    const int16_t slotPartType[] = {0, 1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        t.slotGroup[i] = slotGroup[i];
        t.slotPartType[i] = slotPartType[i];
    }
    t.initialStock[0] = 7;  // belongs to no type, copied all the same
    t.initialStock[1] = static_cast<int16_t>(2 + r);
    t.initialStock[2] = 1;
    t.referenceSlot[1] = 2;
    t.referenceSlot[2] = 4;

    const float base[3] = {0.0f, 0.0f, -1.0f}, baseHalf[3] = {0.5f, 0.5f, 0.5f};
    const float left[3] = {-1.0f, 0.0f, 0.0f}, right[3] = {1.0f, 0.0f, 0.0f};
    const float cube[3] = {0.4f, 0.4f, 0.4f};
    const float top[3] = {0.0f, 1.0f, 0.0f}, flat[3] = {0.3f, 0.2f, 0.3f};
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // Slot meshes are pushed in tag order 1 to 4, and only the base is enabled.
    d.slotMeshes.push_back(MakeBoxMesh(base, baseHalf, 1, 1));
    d.slotMeshes.push_back(MakeBoxMesh(left, cube, 2, 0));
    d.slotMeshes.push_back(MakeBoxMesh(right, cube, 3, 0));
    d.slotMeshes.push_back(MakeBoxMesh(top, flat, 4, 0));
    d.partTypeMeshes.push_back(MakeBoxMesh(origin, cube, 0, 0));
    d.partTypeMeshes.push_back(MakeBoxMesh(origin, flat, 0, 0));
    return d;
}

namespace {

// A section is the tables, then the geometry header (slot mesh count, the reserved word, part-type
// mesh count), then every slot mesh and then every part-type mesh.
std::vector<uint8_t> Section(const RobotData& d, bool fill) {
    std::vector<uint8_t> out;
    AppendAssemblyTables(out, d.tables);
    AppendGeometryHeader(out, static_cast<int16_t>(d.slotMeshes.size()), d.reserved,
                         static_cast<int16_t>(d.partTypeMeshes.size()));
    auto appendMesh = [&](const OwnedMesh& owned) {
        const size_t start = out.size();
        AppendMesh(out, owned.mesh);
        // A negative polygon count writes no polygon records, so there is nothing to mark.
        if (!fill || owned.mesh.polygonCount < 0) return;
        for (int k = 0; k < 4; ++k)
            out[start + 5 + k] = 0xEE;  // the stored polygon-array reference
        for (int16_t i = 0; i < owned.mesh.polygonCount; ++i) {
            // Polygon records are taken to follow the 33-byte mesh header directly at 39 bytes
            // each. The marked bytes are 2 and 23 to 26 of each record.
            const size_t p = start + 33 + static_cast<size_t>(i) * 39;
            out[p + 2] = 0xAB;  // spare
            for (int k = 0; k < 4; ++k)
                out[p + 23 + k] = 0xCD;  // the stored vertex-array reference
        }
    };
    for (const OwnedMesh& m : d.slotMeshes)
        appendMesh(m);
    for (const OwnedMesh& m : d.partTypeMeshes)
        appendMesh(m);
    return out;
}

}  // namespace

// Offsets start at 12, after the header. For section sizes a, b, c and order {2, 0, 1}, robot 2
// sits at 12, robot 0 at 12 + c and robot 1 at 12 + c + a. A robot left out of the order keeps
// offset 0.
std::vector<uint8_t> BuildFile(const Options& options) {
    std::vector<uint8_t> sections[3];
    for (int r = 0; r < 3; ++r) {
        RobotData d = SmallRobot(r);
        if (options.fillIgnoredFields) d.reserved = 0x7777;
        // The callback runs after the reserved word is set, so it can override that value too.
        if (options.change) options.change(r, d);
        sections[r] = Section(d, options.fillIgnoredFields);
    }
    int32_t offsets[3] = {};
    int32_t at = 12;
    for (int r : options.sectionOrder) {
        offsets[r] = at;
        at += static_cast<int32_t>(sections[r].size());
    }
    std::vector<uint8_t> file;
    for (int32_t offset : offsets)
        AppendInt32(file, offset);
    for (int r : options.sectionOrder)
        file.insert(file.end(), sections[r].begin(), sections[r].end());
    return file;
}

// The file must hold at least 4·(r + 1) bytes, so r must lie in 0 to 2 for a full header.
int32_t SectionOffset(const std::vector<uint8_t>& file, int r) {
    return GetInt32(file.data() + 4 * r);
}

// Writes the low byte first. at() throws std::out_of_range rather than writing past the end.
void PutInt16At(std::vector<uint8_t>& file, size_t offset, int16_t value) {
    file.at(offset) = static_cast<uint8_t>(value);
    file.at(offset + 1) = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

// Truncates any earlier image. The result is true only if the open and the write both left the
// stream good.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace parts_fixture
