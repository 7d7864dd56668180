// Reading "resource.002": hand-made files, the layout's freedoms, and damaged files, which must
// give an empty database and never read or write out of bounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "parts_fixture.h"
#include "shell/tracked_heap.h"
#include "support/temp_folder.h"
#include "workshop/collision_test.h"
#include "workshop/part_inventory.h"
#include "workshop/parts_database.h"
#include "workshop/parts_file_format.h"

namespace {

using parts_fixture::RobotData;

// Every load rewrites the same file name, so each test can load several byte images in turn.
struct PartsDatabaseRead : ::testing::Test {
    testing_support::TempFolder folder;
    std::string path;

    void SetUp() override {
        InitTrackedHeap();
        path = folder / "resource.002";
    }
    void TearDown() override {
        FreePartsDatabase();
        EXPECT_EQ(TrackedOutstandingBytes(), 0);
        CloseTrackedHeap();
    }
    // Overwrites the file with the given bytes, then loads one robot's section; 1 means loaded, 0
    // rejected.
    int16_t Load(const std::vector<uint8_t>& bytes, int16_t robot = 0) {
        EXPECT_TRUE(parts_fixture::WriteFile(path, bytes));
        return LoadPartsDatabase(path.c_str(), robot);
    }
    // Zero outstanding bytes means a rejected load released whatever it had allocated before it
    // failed.
    void ExpectEmpty() {
        EXPECT_EQ(GetPartSlotCount(), 0);
        EXPECT_EQ(GetPartTypeCount(), 0);
        EXPECT_EQ(partsDatabase.tables.stageCount, 0);
        EXPECT_EQ(partsDatabase.slotMeshCount, 0);
        EXPECT_EQ(partsDatabase.slotMeshes, nullptr);
        EXPECT_EQ(partsDatabase.partTypeMeshes, nullptr);
        EXPECT_EQ(TrackedOutstandingBytes(), 0);
    }
};

// All three sections share their tables except the stock of type 1, which is 2 + robot.
// GetStageTagRange(stage, 0 or 1) gives the first or last tag, so stage 0 = {2, 3} and stage 1 =
// {4, 4}. Stage 2 and stage -1 give 0. Loading alone leaves no part selected.
TEST_F(PartsDatabaseRead, ReadsTheChosenRobotsSection) {
    const std::vector<uint8_t> file = parts_fixture::BuildFile();
    for (int16_t robot = 0; robot < 3; ++robot) {
        ASSERT_EQ(Load(file, robot), 1);
        EXPECT_EQ(GetPartTypeCount(), 2);
        EXPECT_EQ(GetPartSlotCount(), 4);
        EXPECT_EQ(GetStageTagRange(0, 0), 2);
        EXPECT_EQ(GetStageTagRange(0, 1), 3);
        EXPECT_EQ(GetStageTagRange(1, 0), 4);
        EXPECT_EQ(GetStageTagRange(2, 0), 0);  // no such stage
        EXPECT_EQ(GetStageTagRange(-1, 1), 0);
        const AssemblyTables& t = partsDatabase.tables;
        EXPECT_EQ(t.fitGroupCount, 2);
        EXPECT_EQ(t.fitGroups[1].count, 2);
        EXPECT_EQ(t.fitGroups[1].tags[1], 3);
        EXPECT_EQ(t.slotGroup[3], 2);
        EXPECT_EQ(t.slotPartType[2], 1);
        EXPECT_EQ(t.referenceSlot[2], 4);
        // The stock of every entry, entry 0 included, becomes the available count.
        EXPECT_EQ(partInventory.available[0], 7);
        EXPECT_EQ(partInventory.available[1], 2 + robot);
        EXPECT_EQ(partInventory.available[2], 1);
        EXPECT_EQ(partsDatabase.movingMesh, nullptr);
        EXPECT_EQ(partsDatabase.referenceMesh, nullptr);
    }
}

// Sections are written in the order 2, 0, 1, but the header still gives each robot's offset by
// robot number. Meshes stored out of tag order must land at index tag − 1. Filled ignored fields
// must not change any value that is read.
TEST_F(PartsDatabaseRead, SectionsAndSlotMeshesInAnyOrderAndIgnoredFieldsIgnored) {
    parts_fixture::Options options;
    options.sectionOrder = {2, 0, 1};
    options.fillIgnoredFields = true;
    options.change = [](int, RobotData& d) {
        std::swap(d.slotMeshes[0], d.slotMeshes[3]);  // stored as tags 4, 2, 3, 1
        std::swap(d.slotMeshes[1], d.slotMeshes[2]);
    };
    const std::vector<uint8_t> file = parts_fixture::BuildFile(options);
    ASSERT_EQ(Load(file, 1), 1);
    EXPECT_EQ(partInventory.available[1], 3);
    ASSERT_EQ(partsDatabase.slotMeshCount, 4);
    const RobotData expected = parts_fixture::SmallRobot(1);
    for (int i = 0; i < 4; ++i) {
        const CollisionMesh& got = partsDatabase.slotMeshes[i];
        const CollisionMesh& want = expected.slotMeshes[i].mesh;
        EXPECT_EQ(got.tag, i + 1);
        EXPECT_EQ(got.enabled, want.enabled);
        EXPECT_EQ(got.minX, want.minX);
        EXPECT_EQ(got.maxZ, want.maxZ);
        ASSERT_EQ(got.polygonCount, want.polygonCount);
        for (int16_t p = 0; p < got.polygonCount; ++p) {
            EXPECT_EQ(got.polygons[p].vertexCount, want.polygons[p].vertexCount);
            EXPECT_EQ(got.polygons[p].axisCode, want.polygons[p].axisCode);
            EXPECT_EQ(got.polygons[p].planeDistance, want.polygons[p].planeDistance);
            EXPECT_EQ(got.polygons[p].vertices[2].xyz[1], want.polygons[p].vertices[2].xyz[1]);
        }
    }
    EXPECT_EQ(partsDatabase.partTypeMeshes[1].maxY, expected.partTypeMeshes[1].mesh.maxY);
}

// Reloading robot 2 restores available[1] to its stock of 4 even after it was set to 0. Freeing
// after a selection also drops the moving mesh.
TEST_F(PartsDatabaseRead, ReloadResetsTheStockAndFreeEmptiesEverything) {
    const std::vector<uint8_t> file = parts_fixture::BuildFile();
    ASSERT_EQ(Load(file, 2), 1);
    partInventory.available[1] = 0;  // parts taken
    ASSERT_EQ(LoadPartsDatabase(path.c_str(), 2), 1);
    EXPECT_EQ(partInventory.available[1], 4);
    ASSERT_EQ(SelectPartMesh(0), 1);
    FreePartsDatabase();
    ExpectEmpty();
    EXPECT_EQ(partsDatabase.movingMesh, nullptr);
}

// The failed open still empties the earlier database, but the inventory keeps robot 0's count of
// 2.
TEST_F(PartsDatabaseRead, MissingFileGivesZeroAndAnEmptyDatabase) {
    ASSERT_EQ(Load(parts_fixture::BuildFile()), 1);
    const std::string missing = folder / "nothing.002";
    EXPECT_EQ(LoadPartsDatabase(missing.c_str(), 0), 0);
    ExpectEmpty();
    EXPECT_EQ(partInventory.available[1], 2);  // left as it was: there are no types to count
}

// The loop covers every size from 0 to 15 (the header is three 4-byte offsets), the first 120
// bytes of robot 2's section, the last 15 sizes and every multiple of 29. The full size is never
// included, so every image is short.
TEST_F(PartsDatabaseRead, ShortenedFilesAreRejected) {
    const std::vector<uint8_t> file = parts_fixture::BuildFile();
    // Robot 2's section is last: every cut of the file falls inside it or before it. Every cut in
    // the header, in that section's tables and first mesh record, and at its end; one in every 29
    // elsewhere.
    const size_t section = static_cast<size_t>(parts_fixture::SectionOffset(file, 2));
    std::vector<size_t> sizes;
    for (size_t size = 0; size < file.size(); ++size) {
        const bool dense = size < 16 || (size >= section && size < section + 120) || size + 16 > file.size();
        if (dense || size % 29 == 0) sizes.push_back(size);
    }
    for (size_t size : sizes) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(size));
        ASSERT_EQ(Load(cut, 2), 0) << size;
        ExpectEmpty();
    }
}

// Tag 1 is accepted as a reference slot. The damage cases below reject 0 and anything past the
// slot count.
TEST_F(PartsDatabaseRead, AReferenceSlotMayBeTheBaseFrame) {
    parts_fixture::Options options;
    options.change = [](int, RobotData& d) { d.tables.referenceSlot[1] = 1; };
    ASSERT_EQ(Load(parts_fixture::BuildFile(options)), 1);
    EXPECT_EQ(partsDatabase.tables.referenceSlot[1], 1);
}

// A damaged copy of the small file: robot 0's section, changed by its data or by its bytes.
struct Damage {
    const char* what;
    std::function<void(RobotData&)> data;
    std::function<void(std::vector<uint8_t>&, size_t section)> bytes;
};

// The section opens with N at byte 0, P at 2 and S at 4, then S pairs of stage tags. With S = 2
// these take bytes 6 to 13, which puts G at 14 and group 1's count at 16.
TEST_F(PartsDatabaseRead, DamagedSectionsGiveAnEmptyDatabase) {
    // Items 1-5 lie at fixed places of the small robot's section (S = 2, G = 2).
    const size_t N = 0, P = 2, S = 4, G = 14, GROUP1 = 16;
    // Returns a byte hook that writes a little-endian int16 at the given place inside robot 0's
    // section.
    auto patch = [](size_t at, int16_t value) {
        return [=](std::vector<uint8_t>& f, size_t section) {
            parts_fixture::PutInt16At(f, section + at, value);
        };
    };
    // Rejected values fix the limits the loader enforces: fewer than 50 part types and groups, at
    // most 50 slot tags and stages, at most 10 tags in a group, and stock from 0 below 100.
    const Damage cases[] = {
        {"50 part types", nullptr, patch(N, 50)},
        {"negative part types", nullptr, patch(N, -1)},
        {"51 slot tags", nullptr, patch(P, 51)},
        {"51 stages", nullptr, patch(S, 51)},
        {"50 fit groups", nullptr, patch(G, 50)},
        {"11 tags in a group", nullptr, patch(GROUP1, 11)},
        {"stage starting at tag 0", [](RobotData& d) { d.tables.stageRange[0].firstTag = 0; }, nullptr},
        {"stage ending past P", [](RobotData& d) { d.tables.stageRange[1].lastTag = 5; }, nullptr},
        {"stage ending before it starts",
         [](RobotData& d) {
             // The stage's first tag is 3 and its last tag is 2.
             d.tables.stageRange[0] = {3, 2};
         },
         nullptr},
        {"group tag past P", [](RobotData& d) { d.tables.fitGroups[1].tags[0] = 5; }, nullptr},
        {"group tag 0", [](RobotData& d) { d.tables.fitGroups[2].tags[0] = 0; }, nullptr},
        {"slot in group 3 of 2", [](RobotData& d) { d.tables.slotGroup[1] = 3; }, nullptr},
        {"slot of part type 3 of 2", [](RobotData& d) { d.tables.slotPartType[1] = 3; }, nullptr},
        {"stock of 100", [](RobotData& d) { d.tables.initialStock[1] = 100; }, nullptr},
        {"negative stock", [](RobotData& d) { d.tables.initialStock[0] = -1; }, nullptr},
        {"reference slot 0", [](RobotData& d) { d.tables.referenceSlot[1] = 0; }, nullptr},
        {"reference slot past P", [](RobotData& d) { d.tables.referenceSlot[2] = 5; }, nullptr},
        {"fewer slot meshes than slots", [](RobotData& d) { d.slotMeshes.pop_back(); }, nullptr},
        {"fewer part-type meshes than types", [](RobotData& d) { d.partTypeMeshes.pop_back(); }, nullptr},
        {"slot mesh tag 0", [](RobotData& d) { d.slotMeshes[1].mesh.tag = 0; }, nullptr},
        {"slot mesh tag past the count", [](RobotData& d) { d.slotMeshes[1].mesh.tag = 5; }, nullptr},
        {"slot mesh tag twice", [](RobotData& d) { d.slotMeshes[1].mesh.tag = 3; }, nullptr},
        {"negative polygon count", [](RobotData& d) { d.slotMeshes[2].mesh.polygonCount = -1; }, nullptr},
        {"a polygon count larger than stored", nullptr,
         [](std::vector<uint8_t>& f, size_t) {
             // Robot 0's last mesh (part type 2, six quads) ends where robot 1's section starts.
             const size_t lastMesh =
                 static_cast<size_t>(parts_fixture::SectionOffset(f, 1)) - (33 + 6 * 39 + 30 * 12);
             // The last mesh is 33 header bytes, 6 polygon records of 39 bytes and 30 vertices of
             // 12 bytes (6 quads of 4 corners plus the repeat). Counting back from robot 1's
             // offset lands on its polygon count.
             EXPECT_EQ(GetInt16(f.data() + lastMesh), 6);
             // Raising the count to 7 claims a polygon record that overlaps robot 1's section.
             parts_fixture::PutInt16At(f, lastMesh, 7);
         }},
        {"a polygon of two vertices and the repeat",
         [](RobotData& d) { d.slotMeshes[2].polygons[3].vertexCount = 3; }, nullptr},
        {"a part-type polygon of no vertex",
         [](RobotData& d) { d.partTypeMeshes[0].polygons[0].vertexCount = 0; }, nullptr},
        {"a slot axis code naming no axis", [](RobotData& d) { d.slotMeshes[3].polygons[0].axisCode = 63; },
         nullptr},
        {"a slot axis code not of the three", [](RobotData& d) { d.slotMeshes[0].polygons[5].axisCode = 6; },
         nullptr},
        {"section offset past the end", nullptr,
         [](std::vector<uint8_t>& f, size_t) {
             // The copy is used only for its size. Robot 0's offset becomes one byte past the end
             // of the file.
             const std::vector<uint8_t> image = f;
             std::vector<uint8_t> header;
             AppendInt32(header, static_cast<int32_t>(image.size() + 1));
             std::copy(header.begin(), header.end(), f.begin());
         }},
        {"negative section offset", nullptr,
         [](std::vector<uint8_t>& f, size_t) {
             // The first 4 bytes hold robot 0's section offset.
             std::vector<uint8_t> header;
             AppendInt32(header, -12);
             std::copy(header.begin(), header.end(), f.begin());
         }},
    };
    // Each case is built and loaded on its own. available[1] is set to 5 first, so a result of 0
    // shows the rejected load reset the inventory.
    for (const Damage& c : cases) {
        parts_fixture::Options options;
        if (c.data)
            options.change = [&](int r, RobotData& d) {
                // Only robot 0's section is damaged, which is why robot 1 must still load from the
                // same file.
                if (r == 0) c.data(d);
            };
        std::vector<uint8_t> file = parts_fixture::BuildFile(options);
        // The offset is read before the byte hook runs, so header-damaging hooks receive the
        // original value.
        if (c.bytes) c.bytes(file, static_cast<size_t>(parts_fixture::SectionOffset(file, 0)));
        partInventory.available[1] = 5;
        EXPECT_EQ(Load(file, 0), 0) << c.what;
        ExpectEmpty();
        EXPECT_EQ(partInventory.available[1], 0) << c.what;
        // The other robots' sections are sound and still load.
        EXPECT_EQ(LoadPartsDatabase(path.c_str(), 1), 1) << c.what;
        // Freeing here keeps robot 1's database from carrying into the next case.
        FreePartsDatabase();
    }
}

// Only robots 0, 1 and 2 have header offsets; 3 and -1 are rejected before any section is read.
TEST_F(PartsDatabaseRead, RobotOutsideTheThreeIsRejected) {
    const std::vector<uint8_t> file = parts_fixture::BuildFile();
    EXPECT_EQ(Load(file, 3), 0);
    EXPECT_EQ(Load(file, -1), 0);
    ExpectEmpty();
}

TEST_F(PartsDatabaseRead, RecordSizes) {
    EXPECT_EQ(COLLISION_MESH_RECORD_SIZE, 33);
    EXPECT_EQ(MESH_POLYGON_RECORD_SIZE, 39);
    // Items 1 to 10 take 2 x (6 + 2S + G + the group counts + 2P + 2N) bytes.
    const RobotData d = parts_fixture::SmallRobot(0);
    std::vector<uint8_t> tables;
    AppendAssemblyTables(tables, d.tables);
    // With S = 2, G = 2, group counts 2 + 1, P = 4 and N = 2, this is 2 × 27 = 54 bytes.
    EXPECT_EQ(tables.size(), 2u * (6 + 2 * 2 + 2 + 3 + 2 * 4 + 2 * 2));
    std::vector<uint8_t> mesh;
    AppendMesh(mesh, d.slotMeshes[0].mesh);
    // 33 + 234 + 360 = 627 bytes for a box of six quads with five stored vertices each.
    EXPECT_EQ(mesh.size(), 33u + 6 * 39 + 6 * 5 * 12);
}

}  // namespace
