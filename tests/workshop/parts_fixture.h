// A small hand-made parts database for tests: three robots of base frame + 3 slots, 2 part types
// and 2 stages, cube-like meshes. Robot r's section differs by its stock (type 1 holds 2 + r), so
// a test can tell which section was read. Options reorder and fill what the reader must ignore.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "workshop/mesh_builder.h"
#include "workshop/parts_database.h"

namespace parts_fixture {

struct RobotData {
    AssemblyTables tables;
    std::vector<OwnedMesh> slotMeshes;      // in stored order
    std::vector<OwnedMesh> partTypeMeshes;  // in type order
    int16_t reserved = 0;                   // the geometry header's reserved field
};

// The small robot of section r.
RobotData SmallRobot(int r);

struct Options {
    std::vector<int> sectionOrder = {0, 1, 2};  // the order the sections are stored in
    bool fillIgnoredFields = false;             // reserved field, spare bytes and stored references non-zero
    // Changes robot r's data before it is written.
    std::function<void(int r, RobotData&)> change;
};

// The whole file image; each robot's section is written from SmallRobot unless changed.
std::vector<uint8_t> BuildFile(const Options& options = {});

// Where robot r's section starts in a file image.
int32_t SectionOffset(const std::vector<uint8_t>& file, int r);
void PutInt16At(std::vector<uint8_t>& file, size_t offset, int16_t value);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace parts_fixture
