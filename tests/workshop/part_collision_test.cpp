// The held part against the filled slots, on a hand-made database: a base cube at the origin
// (enabled), empty slots beside it, and a smaller cube as the held part.
#include <gtest/gtest.h>

#include <cmath>

#include "parts_fixture.h"
#include "support/temp_folder.h"
#include "shell/tracked_heap.h"
#include "workshop/collision_test.h"

namespace {

// Builds a row-vector placement: rows 0 and 1 hold the turn about z and row 3 the move. With c =
// cos and s = sin, the x axis maps to (c, s), so 90 degrees takes (1, 0) to (0, 1). The angle is
// converted in double and then narrowed to float.
PlacementMatrix Placement(float x, float y, float z, float degreesAboutZ = 0) {
    PlacementMatrix p = IdentityPlacement();
    const double a = degreesAboutZ * 3.14159265358979 / 180.0;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    p.m[0][0] = c;
    p.m[0][1] = s;
    p.m[1][0] = -s;
    p.m[1][1] = c;
    p.m[3][0] = x;
    p.m[3][1] = y;
    p.m[3][2] = z;
    return p;
}

// Each test writes a fresh file into its own temp folder and loads robot 0 from it. The tracked
// heap must be set up before loading and closed only after the database is freed.
struct PartCollision : ::testing::Test {
    testing_support::TempFolder folder;

    void SetUp() override {
        InitTrackedHeap();
        parts_fixture::Options options;
        // Runs for every robot and replaces only the first three slot meshes and part type 0. Slot
        // 4 and part type 1 keep the shapes that SmallRobot gives them.
        options.change = [](int, parts_fixture::RobotData& d) {
            const float origin[3] = {0, 0, 0}, half[3] = {0.5f, 0.5f, 0.5f}, part[3] = {0.3f, 0.3f, 0.3f};
            const float right[3] = {3, 0, 0}, left[3] = {-3, 0, 0};
            d.slotMeshes[0] = MakeBoxMesh(origin, half, 1, 1);
            d.slotMeshes[1] = MakeBoxMesh(right, half, 2, 0);
            d.slotMeshes[2] = MakeBoxMesh(left, half, 3, 0);
            d.partTypeMeshes[0] = MakeBoxMesh(origin, part, 0, 0);
        };
        const std::string path = folder / "resource.002";
        ASSERT_TRUE(parts_fixture::WriteFile(path, parts_fixture::BuildFile(options)));
        // SelectPartMesh must follow the load: without a selected part, TestPartCollision reports
        // free.
        ASSERT_EQ(LoadPartsDatabase(path.c_str(), 0), 1);
        ASSERT_EQ(SelectPartMesh(0), 1);
    }
    // Freeing before the byte check confirms that every allocation made by loading and selecting
    // is returned.
    void TearDown() override {
        FreePartsDatabase();
        EXPECT_EQ(TrackedOutstandingBytes(), 0);
        CloseTrackedHeap();
    }
};

// The base half-size is 0.5 and the part's is 0.3, so the faces meet at x = 0.8 and x = 0.7 cuts
// 0.1 deep. At 45 degrees the part reaches 0.3·√2 ≈ 0.424 from its centre. At x = 1.0 the nearest
// edge is at 0.576, clear of the face at 0.5; at 0.85 it is at 0.426, inside.
TEST_F(PartCollision, PlacementsAgainstTheBaseCube) {
    const struct {
        const char* what;
        PlacementMatrix placement;
        int16_t free;
    } cases[] = {
        {"deep inside", Placement(0.5f, 0.2f, 0.1f), 0},
        {"cutting 0.1 into the face", Placement(0.7f, 0, 0), 0},
        {"faces touching", Placement(0.8f, 0, 0), 1},
        {"0.005 into the face: within the box margin", Placement(0.795f, 0, 0), 1},
        {"far away", Placement(0, 5, 0), 1},
        {"side by side, top faces in one plane", Placement(0.8f, 0.2f, 0), 1},
        {"cutting in, top faces in one plane", Placement(0.7f, 0.2f, 0), 0},
        {"wholly inside: no face is crossed", Placement(0, 0, 0), 1},
        {"turned 45 degrees, clear of the face", Placement(1.0f, 0, 0, 45), 1},
        {"turned 45 degrees, an edge cutting in", Placement(0.85f, 0, 0, 45), 0},
        {"the same from above", Placement(0, 0.85f, 0, 45), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestPartCollision(c.placement), c.free) << c.what;
}

// Slot tag 2 is centred at x = 3 with its +x face at 3.5, and the part at 3.6 spans 3.3 to 3.9.
// EnableSlotMesh takes a mesh index, and index 1 holds tag 2.
TEST_F(PartCollision, EmptySlotsNeverCollideUntilEnabled) {
    const PlacementMatrix onSlot2 = Placement(3.6f, 0.1f, 0);  // straddling its +x face
    EXPECT_EQ(TestPartCollision(onSlot2), 1);
    EnableSlotMesh(1, 1);  // slot tag 2 filled
    EXPECT_EQ(TestPartCollision(onSlot2), 0);
    EnableSlotMesh(1, 0);
    EXPECT_EQ(TestPartCollision(onSlot2), 1);
    EnableSlotMesh(50, 1);  // no such slot: nothing happens
    EnableSlotMesh(-1, 1);
    EXPECT_EQ(TestPartCollision(onSlot2), 1);
}

// Alternating cutting and clear placements checks that no result depends on the previous call. The
// unchanged outstanding byte count shows that testing allocates nothing that outlives the call.
TEST_F(PartCollision, RepeatedTestsGiveTheSameAnswerAndAllocateNothing) {
    const PlacementMatrix cutting = Placement(0.7f, 0, 0);
    const PlacementMatrix clear = Placement(0.8f, 0, 0);
    const int64_t bytes = TrackedOutstandingBytes();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TestPartCollision(cutting), 0);
        EXPECT_EQ(TestPartCollision(cutting), 0);
        EXPECT_EQ(TestPartCollision(clear), 1);
    }
    EXPECT_EQ(TrackedOutstandingBytes(), bytes);
    // The reference copy stays untransformed: its bounds are the part's own.
    EXPECT_EQ(partsDatabase.referenceMesh->minX, -0.3f);
    EXPECT_EQ(partsDatabase.referenceMesh->polygons[0].vertices[0].xyz[0], 0.3f);
}

// A failed selection clears both the moving and the reference mesh. A later valid index selects
// again: index 1 is the flat box, whose half-height is 0.2.
TEST_F(PartCollision, NoHeldPartCollidesWithNothing) {
    EXPECT_EQ(SelectPartMesh(5), 0);  // no such part type: nothing is held
    EXPECT_EQ(partsDatabase.movingMesh, nullptr);
    EXPECT_EQ(partsDatabase.referenceMesh, nullptr);
    EXPECT_EQ(TestPartCollision(Placement(0, 0, 0)), 1);
    EXPECT_EQ(SelectPartMesh(-1), 0);
    EXPECT_EQ(SelectPartMesh(1), 1);  // part type 2
    EXPECT_EQ(partsDatabase.movingMesh->maxY, 0.2f);
}

}  // namespace
