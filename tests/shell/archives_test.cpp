// The archives' indexes: the bitmap archive's records and the animation archive's names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "shell/animation_archive.h"
#include "shell/resource_archive.h"
#include "shell/tracked_heap.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// An archive index with the given counts and names (palette names first).
std::vector<uint8_t> ArchiveBytes(uint16_t bitmapCount, uint16_t paletteCount,
                                  const std::vector<std::string>& paletteNames,
                                  const std::vector<std::string>& bitmapNames) {
    std::vector<uint8_t> b(ARCHIVE_HEADER_SIZE + ARCHIVE_INDEX_SIZE, 0);
    b[0] = bitmapCount & 0xFF;
    b[1] = bitmapCount >> 8;
    b[2] = paletteCount & 0xFF;
    b[3] = paletteCount >> 8;
    for (size_t i = 0; i < paletteNames.size(); ++i) {
        std::memcpy(&b[10 + i * 14], paletteNames[i].data(), std::min<size_t>(paletteNames[i].size(), 10));
    }
    for (size_t i = 0; i < bitmapNames.size(); ++i) {
        uint8_t* r = &b[220 + i * 30];
        std::memcpy(r, bitmapNames[i].data(), std::min<size_t>(bitmapNames[i].size(), 10));
        r[10] = static_cast<uint8_t>(i + 1);  // width: tells the records apart
    }
    return b;
}

void Load(const std::vector<uint8_t>& bytes) {
    ArchiveHeader h{};
    ASSERT_TRUE(ParseArchiveHeader(bytes.data(), &h));
    GetResourceArchive() = ResourceArchive{};
    GetResourceArchive().header = h;
    ParseArchiveIndex(bytes.data() + ARCHIVE_HEADER_SIZE, &GetResourceArchive());
}

TEST(ResourceArchive, FindsNamesWithoutRegardToCaseFirstMatchWithinTheCount) {
    Load(ArchiveBytes(4, 2, {"main", "MAIN"}, {"BkAss6", "bkass6", "MainBk", "cabin2", "hidden"}));
    ASSERT_NE(FindArchiveBitmap("bkass6"), nullptr);
    EXPECT_EQ(FindArchiveBitmap("bkass6")->width, 1);  // the first of the two
    EXPECT_EQ(FindArchiveBitmap("MAINBK")->width, 3);
    EXPECT_EQ(FindArchiveBitmap("hidden"), nullptr);  // in the fifth record, beyond the count
    EXPECT_EQ(FindArchiveBitmap("cabin"), nullptr);
    EXPECT_EQ(FindArchivePalette("Main"), &GetResourceArchive().palettes[0]);
    EXPECT_EQ(FindArchivePalette("gbb"), nullptr);
}

TEST(ResourceArchive, RejectsCountsBeyondTheIndexAndUnterminatedNames) {
    ArchiveHeader h{};
    EXPECT_FALSE(ParseArchiveHeader(ArchiveBytes(801, 0, {}, {}).data(), &h));
    EXPECT_FALSE(ParseArchiveHeader(ArchiveBytes(0, 16, {}, {}).data(), &h));
    EXPECT_TRUE(ParseArchiveHeader(ArchiveBytes(800, 15, {}, {}).data(), &h));
    Load(ArchiveBytes(1, 0, {}, {"ABCDEFGHIJ"}));  // ten characters, no terminator
    EXPECT_EQ(FindArchiveBitmap("ABCDEFGHIJ"), nullptr);
    EXPECT_EQ(FindArchiveBitmap("ABCDEFGHI"), nullptr);
}

// The animation archive opens through the settings file in the current folder.
struct AnimationIndex : ::testing::Test {
    TempFolder t;
    std::string saved = plat::GetCurrentFolder();
    std::vector<std::string> boxes;
    void SetUp() override {
        t.Write("zandrel.ini",
                "[Installation]\nFullInstallation=1\nCDPath=" + t.Path() + "\nHDPath=" + t.Path() + "\n");
        t.MakeFolder("RESOURCE");
        plat::SetCurrentFolder(t.Path().c_str());
        plat::SetMessageBoxHook([this](plat::HWND, const char* text, const char*, uint32_t) {
            boxes.push_back(text);
            return plat::IDOK;
        });
        InitTrackedHeap();
    }
    void TearDown() override {
        CloseAnimationArchive();
        EXPECT_EQ(TrackedOutstandingBytes(), 0);
        CloseTrackedHeap();
        plat::SetMessageBoxHook({});
        plat::SetCurrentFolder(saved.c_str());
    }
    void WriteArchive(const std::string& bytes) { t.Write("RESOURCE/resource.006", bytes); }
};

std::string Entry(int32_t offset, const std::string& name) {
    std::string e;
    for (int i = 0; i < 4; ++i)
        e += static_cast<char>((offset >> (8 * i)) & 0xFF);
    e += std::string(4, '\x7f');  // the unused value
    e += static_cast<char>(name.size());
    e += '\0';
    return e + name;
}

TEST_F(AnimationIndex, ReadsTheNamesAndOffsets) {
    // Entries of no frames at 100 and 2000.
    std::string bytes = std::string("\x02\x00", 2) + Entry(100, "r0anim") + Entry(2000, "r1anim");
    bytes.resize(2004, '\0');
    WriteArchive(bytes);
    ASSERT_EQ(OpenAnimationArchive(), 1);
    const AnimationArchive& a = GetAnimationArchive();
    ASSERT_EQ(a.count, 2);
    EXPECT_STREQ(a.names[0], "r0anim");
    EXPECT_STREQ(a.names[1], "r1anim");
    EXPECT_EQ(a.offsets[0], 100);
    EXPECT_EQ(a.offsets[1], 2000);
    // Opening again (the workshop does) releases the first index.
    ASSERT_EQ(OpenAnimationArchive(), 1);
    CloseAnimationArchive();
    CloseAnimationArchive();  // a second close does nothing
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AnimationIndex, MissingOrDamagedArchiveFailsWithoutLeaking) {
    EXPECT_EQ(OpenAnimationArchive(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Unable to open resouce file");
    const std::string damaged[] = {
        "",                                                              // no count
        std::string("\xff\xff", 2),                                      // a negative count
        std::string("\x02\x00", 2) + Entry(10, "r0anim"),                // one entry short
        std::string("\x01\x00", 2) + Entry(10, "r0anim").substr(0, 12),  // name cut short
    };
    for (const std::string& bytes : damaged) {
        WriteArchive(bytes);
        EXPECT_EQ(OpenAnimationArchive(), 0);
        EXPECT_FALSE(GetAnimationArchive().open);
        EXPECT_NE(GetAnimationArchiveFailure().find("is damaged: its index"), std::string::npos)
            << GetAnimationArchiveFailure();
    }
    // Each damaged archive says so in its box.
    ASSERT_EQ(boxes.size(), 5u);
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i], "The animation archive is damaged:\nits index is cut short or too large");
}

TEST_F(AnimationIndex, AnEntryOutsideTheFileRefusesTheArchiveAtOpen) {
    // Two entries of one frame of one part: the second's matrix is cut off, as in a halved file.
    std::string bytes = std::string("\x02\x00", 2) + Entry(40, "r0anim") + Entry(92, "r1anim");
    bytes.resize(40, '\0');
    bytes += std::string("\x01\x00\x01\x00", 4) + std::string(48, '\0');
    bytes += std::string("\x01\x00\x01\x00", 4) + std::string(47, '\0');
    WriteArchive(bytes);
    EXPECT_EQ(OpenAnimationArchive(), 0);
    EXPECT_FALSE(GetAnimationArchive().open);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The animation archive is damaged:\nthe animation \"r1anim\" lies outside the file");
    const std::string failure = GetAnimationArchiveFailure();
    EXPECT_NE(failure.find((t / "RESOURCE/resource.006") + " is damaged"), std::string::npos) << failure;
    // One byte more and it opens.
    WriteArchive(bytes + '\0');
    EXPECT_EQ(OpenAnimationArchive(), 1);
    EXPECT_TRUE(GetAnimationArchiveFailure().empty());
}

}  // namespace
