// The generated robots: every robot, part and dance model reads through the graphics library
// with the tags the workshop and the quest rely on, its geometry is the parts database's boxes,
// the stage data names the same models and part counts, and each dance loads with its model and
// steps within the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "quest/stage_data.h"
#include "shell/animation_archive.h"
#include "shell/tracked_heap.h"
#include "support/test_paths.h"
#include "workshop/parts_database.h"

namespace {

// Vertices and translations are each truncated to 16.16.
constexpr double BOUNDS_TOLERANCE = 3.0 / 65536;
// The assembly view shows about +-1.5 around the robot's origin.
constexpr double VIEW_HALF_SIDE = 1.6;

struct Bounds {
    double min[3], max[3];
};

Bounds ModelBounds(GfxModel model) {
    GfxVector lo, hi;
    GfxGetModelBounds(model, &lo, &hi);
    return {{GfxFixedToReal(lo.x), GfxFixedToReal(lo.y), GfxFixedToReal(lo.z)},
            {GfxFixedToReal(hi.x), GfxFixedToReal(hi.y), GfxFixedToReal(hi.z)}};
}

Bounds MeshBounds(const CollisionMesh& m, const double shift[3] = nullptr) {
    const double s[3] = {shift ? shift[0] : 0, shift ? shift[1] : 0, shift ? shift[2] : 0};
    return {{m.minX + s[0], m.minY + s[1], m.minZ + s[2]}, {m.maxX + s[0], m.maxY + s[1], m.maxZ + s[2]}};
}

void ExpectSameBounds(const Bounds& a, const Bounds& b, const std::string& what) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a.min[k], b.min[k], BOUNDS_TOLERANCE) << what << " axis " << k;
        EXPECT_NEAR(a.max[k], b.max[k], BOUNDS_TOLERANCE) << what << " axis " << k;
    }
}

GfxModel CollectTag(GfxModel child, void* tags) {
    static_cast<std::vector<int>*>(tags)->push_back(GfxGetModelTag(child));
    return child;
}

std::vector<int> ChildTags(GfxModel model) {
    std::vector<int> tags;
    GfxForEachChildModelWithPointer(model, CollectTag, &tags);
    return tags;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> r;
    for (int i = first; i <= last; ++i)
        r.push_back(i);
    return r;
}

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

struct RobotModels : ::testing::TestWithParam<int16_t> {
    std::string saved = plat::GetCurrentFolder();
    int robot = 0;
    std::string number;
    void SetUp() override {
        robot = GetParam();
        number = std::to_string(robot + 1);
        InitTrackedHeap();
        const std::string data = testing_support::TestDataDir();
        ASSERT_EQ(LoadPartsDatabase((data + "/RESOURCE/resource.002").c_str(), GetParam()), 1);
        ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
        GfxSetSearchPath((data + "/TEXTURES").c_str(), GFX_PATH_REPLACE);
        GfxSetSearchPath((data + "/FLOORS").c_str(), GFX_PATH_ADD);
        ASSERT_TRUE(plat::SetCurrentFolder(data.c_str()));
    }
    void TearDown() override {
        FreeAnimation();
        CloseAnimationArchive();
        GfxCloseLibrary();
        FreePartsDatabase();
        EXPECT_EQ(TrackedOutstandingBytes(), 0);
        CloseTrackedHeap();
        plat::SetCurrentFolder(saved.c_str());
    }
    int16_t P() const { return partsDatabase.tables.slotCount; }
    int16_t N() const { return partsDatabase.tables.partTypeCount; }
    const CollisionMesh& SlotMesh(int tag) const { return partsDatabase.slotMeshes[tag - 1]; }
};

TEST_P(RobotModels, RobotModelHasOneChildPerSlotShapedAsItsMesh) {
    const GfxModel model = GfxReadModel(("r" + number + ".rwx").c_str());
    ASSERT_TRUE(model);
    EXPECT_EQ(GfxGetModelVertexCount(model), 0);  // all geometry lives in the children
    std::vector<int> tags = ChildTags(model);
    EXPECT_EQ(tags.size(), static_cast<size_t>(P()));
    EXPECT_EQ(Sorted(tags), Range(1, P()));  // tag 1 the base frame, 2..P the slots; none 1000 or more
    for (int tag = 1; tag <= P(); ++tag) {
        const GfxModel child = GfxFindChildModel(model, tag);
        ASSERT_TRUE(child) << tag;
        EXPECT_EQ(GfxGetModelParent(child), model);
        EXPECT_TRUE(ChildTags(child).empty()) << tag;  // a pick names the slot child itself
        EXPECT_EQ(GfxGetModelState(child), 2) << tag;  // the quest shows every part
        ExpectSameBounds(ModelBounds(child), MeshBounds(SlotMesh(tag)), "slot " + std::to_string(tag));
    }
    // The whole robot fits the assembly view.
    const Bounds all = ModelBounds(model);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(all.min[k], -VIEW_HALF_SIDE);
        EXPECT_LT(all.max[k], VIEW_HALF_SIDE);
    }
}

TEST_P(RobotModels, PartModelsAreOnePieceThatMatchesEverySlotOfTheirType) {
    for (int16_t type = 1; type <= N(); ++type) {
        const std::string name = "r" + number + "p" + std::to_string(type) + ".rwx";
        const GfxModel part = GfxReadModel(name.c_str());
        ASSERT_TRUE(part) << name;
        EXPECT_TRUE(ChildTags(part).empty()) << name;
        EXPECT_EQ(GfxGetModelTag(part), 0) << name;
        ExpectSameBounds(ModelBounds(part), MeshBounds(partsDatabase.partTypeMeshes[type - 1]), name);
        // Moved to a slot's centre it is that slot's box: it snaps there.
        for (int tag = 2; tag <= P(); ++tag) {
            if (partsDatabase.tables.slotPartType[tag - 1] != type) continue;
            const CollisionMesh& slot = SlotMesh(tag);
            const double centre[3] = {(slot.minX + slot.maxX) / 2, (slot.minY + slot.maxY) / 2,
                                      (slot.minZ + slot.maxZ) / 2};
            ExpectSameBounds(MeshBounds(partsDatabase.partTypeMeshes[type - 1], centre), MeshBounds(slot),
                             name + " in slot " + std::to_string(tag));
        }
        GfxDestroyModel(part);
    }
    // No model beyond the robot's part types is needed, and none is made.
    const std::string beyond = "r" + number + "p" + std::to_string(N() + 1) + ".rwx";
    EXPECT_FALSE(GfxReadModel(beyond.c_str())) << beyond;
}

TEST_P(RobotModels, StageDataNamesTheRobotModelWithOnePartPerSlot) {
    const GfxModel model = GfxReadModel(("r" + number + ".rwx").c_str());
    ASSERT_TRUE(model);
    for (int level = 0; level < 3; ++level) {
        std::string path;
        ASSERT_EQ(GetStageFilePath(static_cast<int16_t>(level), path), 0);
        ASSERT_EQ(ReadRobotRecord(path.c_str(), static_cast<int16_t>(robot)), 0) << path;
        EXPECT_EQ(std::string(robotRecord.modelFile), "r" + number + ".rwx") << path;
        // Part i is the child tagged i + 2: every slot but the base frame.
        EXPECT_EQ(robotRecord.partCount, P() - 1) << path;
        for (int i = 0; i < robotRecord.partCount; ++i)
            EXPECT_TRUE(GfxFindChildModel(model, i + 2)) << path << " part " << i;
    }
}

TEST_P(RobotModels, DanceLoadsWithItsModelAndStepsWithinTheView) {
    ASSERT_EQ(OpenAnimationArchive(), 1);
    const GfxModel dance = LoadAnimation(("r" + number + "anim").c_str());
    ASSERT_TRUE(dance);
    const LoadedAnimation& a = GetLoadedAnimation();
    const int16_t frames = GetAnimationFrameCount();
    ASSERT_GE(frames, 2);
    // One animated part per slot but the base frame, which the finished robot no longer shows.
    ASSERT_EQ(a.partCount, P() - 1);
    EXPECT_EQ(Sorted(ChildTags(dance)), Range(1, a.partCount));
    // At rest the dance model is the finished robot.
    std::vector<GfxMatrix> rest;
    for (int j = 0; j < a.partCount; ++j) {
        const GfxModel child = GfxFindChildModel(dance, j + 1);
        ExpectSameBounds(ModelBounds(child), MeshBounds(SlotMesh(j + 2)), "dance part " + std::to_string(j));
        rest.push_back(GfxCreateMatrix());
        GfxGetModelMatrix(child, rest.back());
    }
    // Every frame only moves and turns the parts.
    for (int f = 0; f < frames; ++f) {
        for (int j = 0; j < a.partCount; ++j) {
            for (int r = 0; r < 3; ++r) {
                double length = 0;
                for (int c = 0; c < 3; ++c)
                    length += std::pow(GfxFixedToReal(GfxGetMatrixElement(a.frames[f][j], r, c)), 2);
                EXPECT_NEAR(length, 1.0, 1e-3) << "frame " << f << " part " << j;
            }
        }
    }
    // The workshop steps it twice its frame count, looping; it stays in view and ends each loop
    // at rest, so the loop runs on without a jump.
    for (int step = 0; step < 2 * frames; ++step) {
        ASSERT_EQ(StepAnimation(1), 1);
        const Bounds all = ModelBounds(dance);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(all.min[k], -VIEW_HALF_SIDE) << "step " << step;
            EXPECT_LT(all.max[k], VIEW_HALF_SIDE) << "step " << step;
        }
        if (a.currentFrame != frames - 1) continue;
        for (int j = 0; j < a.partCount; ++j) {
            const GfxMatrix now = GfxCreateMatrix();
            GfxGetModelMatrix(GfxFindChildModel(dance, j + 1), now);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(GfxGetMatrixElement(now, r, c), GfxGetMatrixElement(rest[j], r, c), 4)
                        << "part " << j << " element " << r << "," << c;
            GfxDestroyMatrix(now);
        }
    }
    for (GfxMatrix m : rest)
        GfxDestroyMatrix(m);
}

INSTANTIATE_TEST_SUITE_P(AllRobots, RobotModels, ::testing::Values(0, 1, 2));

}  // namespace
