// The generated "resource.002": every robot loads, keeps the rules the workshop relies on, and
// can be built: each part snaps into each of its slots, fits there beside its filled neighbours,
// can be brought in from the front, and never starts inside the robot.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "shell/tracked_heap.h"
#include "support/test_paths.h"
#include "workshop/collision_test.h"
#include "workshop/mesh_builder.h"
#include "workshop/parts_database.h"

namespace {

constexpr float PART_FIT_TOLERANCE = 0.02f;

struct RobotsData : ::testing::TestWithParam<int16_t> {
    void SetUp() override {
        InitTrackedHeap();
        const std::string path = testing_support::TestDataDir() + "/RESOURCE/resource.002";
        ASSERT_EQ(LoadPartsDatabase(path.c_str(), GetParam()), 1) << path;
    }
    void TearDown() override {
        FreePartsDatabase();
        EXPECT_EQ(TrackedOutstandingBytes(), 0);
        CloseTrackedHeap();
    }
    const AssemblyTables& T() const { return partsDatabase.tables; }
    int16_t StageOf(int16_t tag) const {
        for (int16_t s = 0; s < T().stageCount; ++s)
            if (T().stageRange[s].firstTag <= tag && tag <= T().stageRange[s].lastTag) return s;
        return -1;
    }
    // Filled: the base frame, every slot of the earlier stages, and the given slots.
    void FillUpTo(int16_t stage, const std::set<int16_t>& alsoFilled) {
        for (int16_t tag = 1; tag <= T().slotCount; ++tag) {
            const bool filled =
                tag == 1 || (StageOf(tag) >= 0 && StageOf(tag) < stage) || alsoFilled.count(tag);
            EnableSlotMesh(static_cast<int16_t>(tag - 1), filled ? 1 : 0);
        }
    }
};

PlacementMatrix Translation(float x, float y, float z) {
    PlacementMatrix p = IdentityPlacement();
    p.m[3][0] = x;
    p.m[3][1] = y;
    p.m[3][2] = z;
    return p;
}

void Center(const CollisionMesh& m, float c[3]) {
    c[0] = (m.minX + m.maxX) / 2;
    c[1] = (m.minY + m.maxY) / 2;
    c[2] = (m.minZ + m.maxZ) / 2;
}

TEST_P(RobotsData, TablesKeepTheWorkshopsRules) {
    const AssemblyTables& t = T();
    const int16_t P = t.slotCount, N = t.partTypeCount, S = t.stageCount;
    EXPECT_GE(N, 1);
    EXPECT_LE(P - 1, 30);  // the robot model serves the quest too: at most 30 parts
    // Stages: contiguous ranges covering 2..P, slot P alone in the last, so that it is filled last.
    ASSERT_GE(S, 2);
    EXPECT_EQ(t.stageRange[0].firstTag, 2);
    for (int s = 1; s < S; ++s)
        EXPECT_EQ(t.stageRange[s].firstTag, t.stageRange[s - 1].lastTag + 1);
    EXPECT_EQ(t.stageRange[S - 1].firstTag, P);
    EXPECT_EQ(t.stageRange[S - 1].lastTag, P);
    // The base frame is no slot; every slot has a type and a group that lists it.
    EXPECT_EQ(t.slotPartType[0], 0);
    EXPECT_EQ(t.slotGroup[0], 0);
    std::vector<int> slotsOfType(N + 1, 0);
    int totalStock = 0;
    for (int16_t tag = 2; tag <= P; ++tag) {
        const int16_t type = t.slotPartType[tag - 1], g = t.slotGroup[tag - 1];
        ASSERT_GE(type, 1);
        ASSERT_LE(type, N);
        ++slotsOfType[type];
        ASSERT_GE(g, 1);
        const FitGroup& group = t.fitGroups[g];
        EXPECT_NE(std::find(group.tags, group.tags + group.count, tag), group.tags + group.count) << tag;
    }
    for (int16_t k = 1; k <= N; ++k) {
        EXPECT_GE(slotsOfType[k], 1) << "type " << k;
        EXPECT_GE(t.initialStock[k], slotsOfType[k]) << "type " << k;
        totalStock += t.initialStock[k];
        const int16_t ref = t.referenceSlot[k];
        ASSERT_GE(ref, 2);
        ASSERT_LE(ref, P);
        EXPECT_EQ(t.slotPartType[ref - 1], k);
    }
    EXPECT_LE(totalStock, 40);  // the part tray's size
    // A held part snaps into the group of the stage's first slot of its type: that group must
    // hold every slot of the type in the stage, and only slots of that type.
    for (int16_t s = 0; s < S; ++s) {
        for (int16_t k = 1; k <= N; ++k) {
            int16_t first = 0;
            std::set<int16_t> ofType;
            for (int16_t tag = t.stageRange[s].firstTag; tag <= t.stageRange[s].lastTag; ++tag) {
                if (t.slotPartType[tag - 1] != k) continue;
                if (!first) first = tag;
                ofType.insert(tag);
            }
            if (!first) continue;
            const FitGroup& group = t.fitGroups[t.slotGroup[first - 1]];
            std::set<int16_t> listed(group.tags, group.tags + group.count);
            EXPECT_EQ(listed, ofType) << "stage " << s << " type " << k;
        }
    }
}

TEST_P(RobotsData, StoredMeshValuesFollowTheCollisionTestsRules) {
    ASSERT_EQ(partsDatabase.slotMeshCount, T().slotCount);
    ASSERT_GE(partsDatabase.partTypeMeshCount, T().partTypeCount);
    for (int16_t i = 0; i < partsDatabase.slotMeshCount; ++i) {
        const CollisionMesh& stored = partsDatabase.slotMeshes[i];
        EXPECT_EQ(stored.tag, i + 1);
        EXPECT_EQ(stored.enabled, i == 0 ? 1 : 0);  // the base frame collides from the start
        CollisionMesh* again = CopyMesh(&stored);
        ASSERT_NE(again, nullptr);
        FinishMesh(again);
        EXPECT_EQ(again->minX, stored.minX);
        EXPECT_EQ(again->maxX, stored.maxX);
        EXPECT_EQ(again->minY, stored.minY);
        EXPECT_EQ(again->maxY, stored.maxY);
        EXPECT_EQ(again->minZ, stored.minZ);
        EXPECT_EQ(again->maxZ, stored.maxZ);
        for (int16_t p = 0; p < stored.polygonCount; ++p) {
            const MeshPolygon &a = again->polygons[p], &b = stored.polygons[p];
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a.normal[k], b.normal[k]);
                EXPECT_EQ(a.centroid[k], b.centroid[k]);
            }
            EXPECT_EQ(a.planeDistance, b.planeDistance);
            EXPECT_EQ(a.axisCode, b.axisCode);
        }
        FreeMesh(again);
    }
}

TEST_P(RobotsData, EveryPartSnapsIntoItsSlotsAndFitsBesideItsNeighbours) {
    const AssemblyTables& t = T();
    for (int16_t tag = 2; tag <= t.slotCount; ++tag) {
        const int16_t type = t.slotPartType[tag - 1];
        ASSERT_EQ(SelectPartMesh(static_cast<int16_t>(type - 1)), 1);
        const CollisionMesh& slot = partsDatabase.slotMeshes[tag - 1];
        float to[3], from[3];
        Center(slot, to);
        Center(*partsDatabase.referenceMesh, from);
        const PlacementMatrix place = Translation(to[0] - from[0], to[1] - from[1], to[2] - from[2]);

        // Every slot but this one filled: the part fits without cutting any.
        for (int16_t other = 1; other <= t.slotCount; ++other)
            EnableSlotMesh(static_cast<int16_t>(other - 1), other == tag ? 0 : 1);
        EXPECT_EQ(TestPartCollision(place), 1) << "slot " << tag;
        const CollisionMesh& moved = *partsDatabase.movingMesh;
        EXPECT_LE(std::fabs(moved.minX - slot.minX), PART_FIT_TOLERANCE) << "slot " << tag;
        EXPECT_LE(std::fabs(moved.maxX - slot.maxX), PART_FIT_TOLERANCE);
        EXPECT_LE(std::fabs(moved.minY - slot.minY), PART_FIT_TOLERANCE);
        EXPECT_LE(std::fabs(moved.maxY - slot.maxY), PART_FIT_TOLERANCE);
        EXPECT_LE(std::fabs(moved.minZ - slot.minZ), PART_FIT_TOLERANCE);
        EXPECT_LE(std::fabs(moved.maxZ - slot.maxZ), PART_FIT_TOLERANCE);

        // Misplaced by the whole tolerance on any axis, it still cuts no neighbour.
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {-1.0f, 1.0f}) {
                PlacementMatrix off = place;
                off.m[3][axis] += sign * PART_FIT_TOLERANCE;
                EXPECT_EQ(TestPartCollision(off), 1) << "slot " << tag << " axis " << axis;
            }
        }

        // Brought in from the front (+z) with its stage's other slots and the earlier stages
        // filled, in steps of 0.05 as the workshop's zoom moves a held part.
        std::set<int16_t> stageMates;
        const AssemblyStage& range = t.stageRange[StageOf(tag)];
        for (int16_t mate = range.firstTag; mate <= range.lastTag; ++mate)
            if (mate != tag) stageMates.insert(mate);
        FillUpTo(StageOf(tag), stageMates);
        for (int step = 40; step >= 0; --step) {
            PlacementMatrix p = place;
            p.m[3][2] += 0.05f * static_cast<float>(step);
            EXPECT_EQ(TestPartCollision(p), 1) << "slot " << tag << " approach " << step;
        }
    }
}

TEST_P(RobotsData, EveryPartStartsClearOfTheFinishedRobot) {
    const AssemblyTables& t = T();
    for (int16_t tag = 1; tag <= t.slotCount; ++tag)
        EnableSlotMesh(static_cast<int16_t>(tag - 1), 1);
    for (int16_t type = 1; type <= t.partTypeCount; ++type) {
        ASSERT_EQ(SelectPartMesh(static_cast<int16_t>(type - 1)), 1);
        // Robot 0 places a new part at its reference slot's depth, the others anywhere from
        // -0.5 to 0.6; always 0.8 to the side.
        std::vector<float> depths;
        float c[3];
        Center(partsDatabase.slotMeshes[t.referenceSlot[type] - 1], c);
        depths.push_back(c[2]);
        for (int i = -10; i <= 12; ++i)
            depths.push_back(0.05f * static_cast<float>(i));
        for (float z : depths)
            EXPECT_EQ(TestPartCollision(Translation(0.8f, 0, z)), 1) << "type " << type << " z " << z;
        // And nothing of the robot lies inside the start box, where no face would be crossed.
        const CollisionMesh& part = *partsDatabase.movingMesh;
        for (int16_t i = 0; i < partsDatabase.slotMeshCount; ++i) {
            const CollisionMesh& s = partsDatabase.slotMeshes[i];
            EXPECT_TRUE(s.maxX <= part.minX || s.maxY < -0.4f || s.minY > 0.4f)
                << "type " << type << " slot " << i + 1;
        }
    }
}

TEST_P(RobotsData, SlotsDoNotOverlapOneAnother) {
    // Neighbours keep apart by more than the box test's margin, so the box test never passes
    // between a filled slot and a part lying on its own slot.
    for (int16_t i = 0; i < partsDatabase.slotMeshCount; ++i) {
        for (int16_t j = 0; j < partsDatabase.slotMeshCount; ++j) {
            if (i == j) continue;
            EXPECT_EQ(MeshBoundsOverlap(&partsDatabase.slotMeshes[i], &partsDatabase.slotMeshes[j]), 0)
                << "slots " << i + 1 << " and " << j + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeRobots, RobotsData, ::testing::Values(0, 1, 2));

TEST(RobotsDataSizes, BiggerRobotsHaveMorePartsAndStages) {
    InitTrackedHeap();
    const std::string path = testing_support::TestDataDir() + "/RESOURCE/resource.002";
    int16_t slots[3], types[3], stages[3];
    for (int16_t r = 0; r < 3; ++r) {
        ASSERT_EQ(LoadPartsDatabase(path.c_str(), r), 1);
        slots[r] = GetPartSlotCount();
        types[r] = GetPartTypeCount();
        stages[r] = partsDatabase.tables.stageCount;
    }
    FreePartsDatabase();
    CloseTrackedHeap();
    EXPECT_LT(slots[0], slots[1]);
    EXPECT_LT(slots[1], slots[2]);
    EXPECT_LT(types[0], types[1]);
    EXPECT_LT(types[1], types[2]);
    EXPECT_LT(stages[0], stages[1]);
    EXPECT_LT(stages[1], stages[2]);
}

}  // namespace
