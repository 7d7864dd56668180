// "resource.002": each robot's assembly tables and the collision meshes of its slots and part
// types, all boxes of the robot table, with bounds, planes, axis codes and centroids computed by
// the collision test's own rules (the game uses a slot mesh's values as stored).
#include <cstdio>
#include <vector>

#include "data_tree.h"
#include "robots.h"
#include "workshop/mesh_builder.h"
#include "workshop/parts_file_format.h"

namespace mkdata {

namespace {

std::vector<uint8_t> RobotSection(const RobotDesign& robot) {
    const AssemblyTables tables = MakeAssemblyTables(robot);
    std::vector<uint8_t> out;
    AppendAssemblyTables(out, tables);
    AppendGeometryHeader(out, tables.slotCount, 0, tables.partTypeCount);
    for (int16_t tag = 1; tag <= tables.slotCount; ++tag) {
        const Box box = SlotBox(robot, tag);
        // The base frame collides from the start; a slot only once it is filled.
        const uint8_t enabled = tag == 1 ? 1 : 0;
        AppendMesh(out, MakeBoxMesh(box.center, box.half, tag, enabled).mesh);
    }
    for (int16_t type = 1; type <= tables.partTypeCount; ++type) {
        const Box box = PartTypeBox(robot, type);
        AppendMesh(out, MakeBoxMesh(box.center, box.half, 0, 0).mesh);
    }
    return out;
}

std::vector<uint8_t> BuildPartsDatabase() {
    std::vector<std::vector<uint8_t>> sections;
    for (const RobotDesign& robot : RobotDesigns())
        sections.push_back(RobotSection(robot));
    std::vector<uint8_t> file;
    int32_t offset = PARTS_FILE_HEADER_SIZE;
    for (const auto& section : sections) {
        AppendInt32(file, offset);
        offset += static_cast<int32_t>(section.size());
    }
    for (const auto& section : sections)
        file.insert(file.end(), section.begin(), section.end());
    return file;
}

}  // namespace

bool WritePartsDatabase(const DataTree& tree) {
    const std::vector<uint8_t> file = BuildPartsDatabase();
    return WriteFileBytes(tree.resource() / "resource.002", file.data(), file.size());
}

}  // namespace mkdata
