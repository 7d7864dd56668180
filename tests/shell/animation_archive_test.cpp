// Loading, stepping and freeing keyframe animations from hand-made archives: which frame each
// step applies, names matched with case, the carried-over frame, the values' conversion, and
// damaged entries that must fail cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "shell/animation_archive.h"
#include "shell/tracked_heap.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// Element (row, column) of part j in frame i: by default an identity rotation and the
// translation (i, j + 1, 0), so that a child's matrix tells which frame was applied.
using MatrixValue = std::function<float(int frame, int part, int row, int column)>;

float DefaultValue(int frame, int part, int row, int column) {
    if (row == 3)
        return column == 0 ? static_cast<float>(frame) : column == 1 ? static_cast<float>(part + 1) : 0.0f;
    return row == column ? 1.0f : 0.0f;
}

struct Animation {
    std::string name;
    int16_t frames;
    int16_t parts;
    MatrixValue value = DefaultValue;
};

void Put16(std::string& b, int32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& b, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

std::string Entry(const Animation& a) {
    std::string e;
    Put16(e, a.frames);
    Put16(e, a.parts);
    for (int i = 0; i < a.frames; ++i)
        for (int j = 0; j < a.parts; ++j)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c) {
                    const float v = a.value(i, j, r, c);
                    uint32_t bits;
                    std::memcpy(&bits, &v, 4);
                    Put32(e, static_cast<int32_t>(bits));
                }
    return e;
}

std::string ArchiveBytes(const std::vector<Animation>& animations) {
    int32_t offset = 2;
    for (const Animation& a : animations)
        offset += 10 + static_cast<int32_t>(a.name.size());
    std::string index, entries;
    Put16(index, static_cast<int32_t>(animations.size()));
    for (const Animation& a : animations) {
        const std::string e = Entry(a);
        Put32(index, offset);
        Put32(index, 0x7f7f7f7f);  // unused
        Put16(index, static_cast<int32_t>(a.name.size()));
        index += a.name;
        entries += e;
        offset += static_cast<int32_t>(e.size());
    }
    return index + entries;
}

// A model whose root has children tagged with the given tags, each a small triangle.
std::string ModelScript(const std::vector<int>& tags) {
    std::string s = "ClumpBegin\n";
    for (int tag : tags)
        s += "ClumpBegin\nTag " + std::to_string(tag) +
             "\nVertex 0 0 0\nVertex 0.1 0 0\nVertex 0 0.1 0\nTriangle 1 2 3\nClumpEnd\n";
    return s + "ClumpEnd\n";
}

struct AnimationArchiveTest : ::testing::Test {
    TempFolder t;
    std::string saved = plat::GetCurrentFolder();
    std::vector<std::string> captions;
    void SetUp() override {
        t.Write("zandrel.ini",
                "[Installation]\nFullInstallation=1\nCDPath=" + t.Path() + "\nHDPath=" + t.Path() + "\n");
        t.MakeFolder("RESOURCE");
        t.MakeFolder("TEXTURES");
        plat::SetCurrentFolder(t.Path().c_str());
        plat::SetMessageBoxHook([this](plat::HWND, const char*, const char* caption, uint32_t) {
            captions.push_back(caption ? caption : "");
            return plat::IDOK;
        });
        InitTrackedHeap();
        ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
        GfxSetSearchPath((t / "TEXTURES").c_str(), GFX_PATH_REPLACE);
    }
    void TearDown() override {
        FreeAnimation();
        CloseAnimationArchive();
        GfxCloseLibrary();
        EXPECT_EQ(TrackedOutstandingBytes(), 0);
        CloseTrackedHeap();
        plat::SetMessageBoxHook({});
        plat::SetCurrentFolder(saved.c_str());
    }
    void Open(const std::vector<Animation>& animations) { OpenBytes(ArchiveBytes(animations)); }
    void OpenBytes(const std::string& bytes) {
        t.Write("RESOURCE/resource.006", bytes);
        ASSERT_EQ(OpenAnimationArchive(), 1);
    }
    void WriteModel(const std::string& name, const std::vector<int>& tags) {
        t.Write("TEXTURES/" + name + ".rwx", ModelScript(tags));
    }
    // The frame last applied to the child tagged tag: the x of its translation.
    static int AppliedFrame(GfxModel model, int tag) {
        const GfxMatrix m = GfxCreateMatrix();
        GfxGetModelMatrix(GfxFindChildModel(model, tag), m);
        const GfxFixed x = GfxGetMatrixElement(m, 3, 0);
        GfxDestroyMatrix(m);
        return x / GFX_ONE;
    }
    // Brings the carried-over frame number to target, through a long animation of its own.
    void GoToFrame(int16_t target) {
        ASSERT_EQ(GetAnimationFrameCount(), -1);
        LoadAnimation("long");
        ASSERT_EQ(GetAnimationFrameCount(), 40);
        while (StepAnimationBack(0)) {
        }
        if (GetLoadedAnimation().currentFrame == 0) StepAnimation(0);  // the program's first frame
        ASSERT_EQ(GetLoadedAnimation().currentFrame, 1);
        while (GetLoadedAnimation().currentFrame < target)
            ASSERT_EQ(StepAnimation(0), 1);
        FreeAnimation();
    }
};

const Animation LONG{"long", 40, 1};

TEST_F(AnimationArchiveTest, NamesAreMatchedExactlyWithCase) {
    WriteModel("r1anim", {1});
    Open({{"r1anim", 3, 1}, {"R1ANIM", 4, 1}});
    for (const char* name : {"R1anim", "r1ani", "r1anim ", ""}) {
        EXPECT_FALSE(LoadAnimation(name)) << name;
        EXPECT_EQ(GetAnimationFrameCount(), -1);
    }
    // Each miss shows a box captioned with the archive's path.
    ASSERT_EQ(captions.size(), 4u);
    EXPECT_EQ(captions[0], t.Path() + "/RESOURCE/resource.006");  // one kind of separator
    EXPECT_TRUE(LoadAnimation("r1anim"));
    EXPECT_EQ(GetAnimationFrameCount(), 3);
    FreeAnimation();
    EXPECT_EQ(GetAnimationFrameCount(), -1);
    EXPECT_EQ(captions.size(), 4u);
}

TEST_F(AnimationArchiveTest, StepsLoopFromOneToTheLastFrameAndStopWithoutLoop) {
    WriteModel("dance", {1, 2});
    WriteModel("long", {1});
    Open({{"dance", 5, 2}, LONG});
    EXPECT_EQ(GetAnimationFrameCount(), -1);
    EXPECT_EQ(StepAnimation(1), 0);  // nothing loaded

    // Looping from frame 4: frame 0 is skipped.
    GoToFrame(4);
    const GfxModel model = LoadAnimation("dance");
    ASSERT_TRUE(model);
    EXPECT_EQ(GetAnimationFrameCount(), 5);
    std::vector<int> applied;
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(StepAnimation(1), 1);
        applied.push_back(AppliedFrame(model, 1));
        EXPECT_EQ(AppliedFrame(model, 1), GetLoadedAnimation().currentFrame);
    }
    EXPECT_EQ(applied, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1}));
    // Part j drives the child tagged j + 1.
    const GfxMatrix m = GfxCreateMatrix();
    GfxGetModelMatrix(GfxFindChildModel(model, 2), m);
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 1), 2 * GFX_ONE);
    GfxDestroyMatrix(m);

    // Without loop from frame 3: frame 4 and 1, then 0 with nothing applied.
    while (GetLoadedAnimation().currentFrame != 3)
        StepAnimation(1);
    EXPECT_EQ(StepAnimation(0), 1);
    EXPECT_EQ(AppliedFrame(model, 1), 4);
    EXPECT_EQ(StepAnimation(0), 0);
    EXPECT_EQ(GetLoadedAnimation().currentFrame, 4);

    // Backwards: down to frame 1, then with loop on to the last frame.
    std::vector<int> back;
    while (StepAnimationBack(0))
        back.push_back(AppliedFrame(model, 1));
    EXPECT_EQ(back, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(StepAnimationBack(1), 1);
    EXPECT_EQ(AppliedFrame(model, 1), 4);
    EXPECT_EQ(StepAnimationBack(1), 1);
    EXPECT_EQ(AppliedFrame(model, 1), 3);
}

TEST_F(AnimationArchiveTest, TheNextAnimationCarriesOnFromTheLastFrame) {
    WriteModel("five", {1});
    WriteModel("long", {1});
    Open({{"five", 5, 1}, LONG});
    GoToFrame(7);
    const GfxModel model = LoadAnimation("five");
    ASSERT_TRUE(model);
    EXPECT_EQ(GetLoadedAnimation().currentFrame, 7);  // loading resets nothing
    ASSERT_EQ(StepAnimation(1), 1);
    EXPECT_EQ(AppliedFrame(model, 1), 3);  // (7 + 1) mod 5
    FreeAnimation();

    // From past the end, stepping back lands on the last frame, never outside the frames.
    GoToFrame(7);
    ASSERT_TRUE(LoadAnimation("five"));
    EXPECT_EQ(StepAnimation(0), 0);
    ASSERT_EQ(StepAnimationBack(0), 1);
    EXPECT_EQ(GetLoadedAnimation().currentFrame, 4);
}

TEST_F(AnimationArchiveTest, OneAnimationAtATimeAndFewerThanTwoFramesNeverStep) {
    WriteModel("a", {1});
    WriteModel("b", {1});
    Open({{"a", 1, 1}, {"b", 3, 1}});
    const GfxModel a = LoadAnimation("a");
    ASSERT_TRUE(a);
    EXPECT_FALSE(LoadAnimation("b"));  // a is still loaded
    EXPECT_EQ(GetAnimationFrameCount(), 1);
    EXPECT_EQ(StepAnimation(1), 0);
    EXPECT_EQ(StepAnimationBack(1), 0);
    FreeAnimation();
    FreeAnimation();  // a second free does nothing
    EXPECT_TRUE(LoadAnimation("b"));
    EXPECT_TRUE(captions.empty());
}

TEST_F(AnimationArchiveTest, ValuesBecomeFixedByTruncationAndSaturate) {
    WriteModel("v", {1});
    const float values[12] = {0.3f,  -1.7f,  2.0f,   std::numeric_limits<float>::quiet_NaN(),
                              1e30f, -1e30f, -0.0f,  1.0f,
                              0.25f, 1.5f,   -2.75f, 100.0f};
    Open({{"v", 2, 1, [&](int, int, int r, int c) { return values[r * 3 + c]; }}});
    ASSERT_TRUE(LoadAnimation("v"));
    const GfxMatrix m = GetLoadedAnimation().frames[1][0];
    const GfxFixed expected[12] = {19660,
                                   -111411,
                                   131072,
                                   0,
                                   std::numeric_limits<GfxFixed>::max(),
                                   std::numeric_limits<GfxFixed>::min(),
                                   0,
                                   65536,
                                   16384,
                                   98304,
                                   -180224,
                                   6553600};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(GfxGetMatrixElement(m, i / 3, i % 3), expected[i]) << i;
    for (int c = 0; c < 3; ++c)  // the fourth column is not stored
        EXPECT_EQ(GfxGetMatrixElement(m, c, 3), 0);
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 3), GFX_ONE);
}

TEST_F(AnimationArchiveTest, AMissingModelOrChildLeavesTheFramesToStep) {
    WriteModel("gaps", {1, 3});
    Open({{"nomodel", 3, 2}, {"gaps", 3, 3}});
    // No model file: null, but the frames stay loaded until freed.
    EXPECT_FALSE(LoadAnimation("nomodel"));
    EXPECT_EQ(GetAnimationFrameCount(), 3);
    EXPECT_EQ(StepAnimation(1), 1);
    FreeAnimation();
    EXPECT_EQ(GetAnimationFrameCount(), -1);
    // The model lacks the child of part 1: parts 0 and 2 still move.
    const GfxModel model = LoadAnimation("gaps");
    ASSERT_TRUE(model);
    const int before = GetLoadedAnimation().currentFrame;
    ASSERT_EQ(StepAnimation(1), 1);
    const int frame = GetLoadedAnimation().currentFrame;
    EXPECT_NE(frame, before);
    EXPECT_EQ(AppliedFrame(model, 1), frame);
    EXPECT_EQ(AppliedFrame(model, 3), frame);
}

TEST_F(AnimationArchiveTest, DamagedEntriesFailCleanly) {
    WriteModel("x", {1});
    const std::string good = ArchiveBytes({{"x", 3, 2}});
    const int32_t entry = 2 + 10 + 1;
    const auto withOffset = [&](int32_t offset) {
        std::string b = good;
        for (int i = 0; i < 4; ++i)
            b[2 + i] = static_cast<char>((static_cast<uint32_t>(offset) >> (8 * i)) & 0xFF);
        return b;
    };
    const auto withCounts = [&](int32_t frames, int32_t parts) {
        std::string b = good;
        b[entry] = static_cast<char>(frames & 0xFF);
        b[entry + 1] = static_cast<char>((frames >> 8) & 0xFF);
        b[entry + 2] = static_cast<char>(parts & 0xFF);
        b[entry + 3] = static_cast<char>((parts >> 8) & 0xFF);
        return b;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"offset past the end", withOffset(static_cast<int32_t>(good.size()))},
        {"offset leaves no room for the counts", withOffset(static_cast<int32_t>(good.size()) - 3)},
        {"negative offset", withOffset(-4)},
        {"huge offset", withOffset(0x7fffffff)},
        {"negative frame count", withCounts(-1, 2)},
        {"negative part count", withCounts(3, -2)},
        {"more frames than stored", withCounts(4, 2)},
        {"more parts than stored", withCounts(3, 3)},
        {"largest counts", withCounts(0x7fff, 0x7fff)},
        {"more frames than the tracked heap holds", withCounts(ANIMATION_MAX_FRAMES + 1, 0)},
        {"last matrix cut short", good.substr(0, good.size() - 1)},
    };
    // Found at open: the archive is refused with its box, nothing is left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.Write("RESOURCE/resource.006", c.bytes);
        EXPECT_EQ(OpenAnimationArchive(), 0) << c.what;
        EXPECT_FALSE(LoadAnimation("x")) << c.what;
        EXPECT_EQ(GetAnimationFrameCount(), -1) << c.what;
        EXPECT_EQ(StepAnimation(1), 0) << c.what;
        EXPECT_EQ(TrackedOutstandingBytes(), 0) << c.what;
    }
    EXPECT_EQ(captions, std::vector<std::string>(std::size(cases), "resource.006"));
    captions.clear();
    // The intact archive loads, and a frame count of 0 is no damage.
    OpenBytes(good);
    EXPECT_TRUE(LoadAnimation("x"));
    FreeAnimation();
    OpenBytes(withCounts(0, 2).substr(0, entry + 4));
    EXPECT_TRUE(LoadAnimation("x"));
    EXPECT_EQ(GetAnimationFrameCount(), 0);
    EXPECT_EQ(StepAnimation(1), 0);
    FreeAnimation();
    // The most frames allowed, with no parts: a tracked block each, all given back.
    OpenBytes(withCounts(ANIMATION_MAX_FRAMES, 0).substr(0, entry + 4));
    EXPECT_TRUE(LoadAnimation("x"));
    EXPECT_EQ(GetAnimationFrameCount(), ANIMATION_MAX_FRAMES);
    FreeAnimation();
    CloseAnimationArchive();
    EXPECT_EQ(TrackedOutstandingBytes(), 0);
}

TEST_F(AnimationArchiveTest, AnIndexTooLargeForTheTrackedHeapIsRejected) {
    std::vector<Animation> many;
    for (int i = 0; i <= ANIMATION_MAX_COUNT; ++i)
        many.push_back({"a" + std::to_string(i), 0, 0});
    t.Write("RESOURCE/resource.006", ArchiveBytes(many));
    EXPECT_EQ(OpenAnimationArchive(), 0);
    EXPECT_FALSE(GetAnimationArchive().open);
    EXPECT_EQ(captions, std::vector<std::string>{"resource.006"});  // the damage box
    many.pop_back();
    OpenBytes(ArchiveBytes(many));
    EXPECT_EQ(GetAnimationArchive().count, ANIMATION_MAX_COUNT);
    EXPECT_EQ(captions.size(), 1u);
}

TEST_F(AnimationArchiveTest, ClosingOrReopeningTheArchive) {
    WriteModel("x", {1});
    Open({{"x", 3, 1}});
    ASSERT_TRUE(LoadAnimation("x"));
    // Closing keeps the loaded animation; loading needs the archive open.
    CloseAnimationArchive();
    EXPECT_EQ(GetAnimationFrameCount(), 3);
    EXPECT_EQ(StepAnimation(1), 1);
    FreeAnimation();
    EXPECT_FALSE(LoadAnimation("x"));
    // Reopening leaves nothing loaded, and frees what was.
    Open({{"x", 3, 1}});
    ASSERT_TRUE(LoadAnimation("x"));
    ASSERT_EQ(OpenAnimationArchive(), 1);
    EXPECT_EQ(GetAnimationFrameCount(), -1);
    EXPECT_TRUE(LoadAnimation("x"));
    EXPECT_TRUE(captions.empty());
}

}  // namespace
