/*
 * Builds a small RIFF file in the temp directory and walks it with the chunk reader: a RIFF form
 * "TEST" holding an odd-sized chunk with its pad byte, a LIST "INFO" with one child, and a last
 * chunk. MmioDescend searches forward from the current position, so the test seeks before searches
 * to choose where each one starts. MmioAscend leaves the position after a chunk and its pad.
 * MmioRead and MmioSeek are then checked at the file's end and beyond it.
 */
#include "platform/sound/riff_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace plat;

// RIFF "TEST": "abc " (3 bytes + pad), LIST "INFO" with "name" (2 bytes), "tail" (4 bytes).
std::vector<uint8_t> Sample() {
    return {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'T', 'E', 'S', 'T',                                        // 12
            'a', 'b', 'c', ' ', 3,  0, 0, 0, 1,   2,   3,   0,                                          // 24
            'L', 'I', 'S', 'T', 14, 0, 0, 0, 'I', 'N', 'F', 'O', 'n', 'a', 'm', 'e', 2, 0, 0, 0, 7, 8,  // 46
            't', 'a', 'i', 'l', 4,  0, 0, 0, 9,   9,   9,   9};
}

TEST(RiffFile, DescendsReadsSeeksAndAscends) {
    const auto path = std::filesystem::temp_directory_path() / "velkor-riff-test.bin";
    std::vector<uint8_t> bytes = Sample();
    // The size field becomes the byte count after the 8-byte header: 58 bytes in all gives 50.
    bytes[4] = static_cast<uint8_t>(bytes.size() - 8);
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    MmioFile* file = MmioOpen(path.c_str());
    ASSERT_NE(file, nullptr);
    MmioChunk riff;
    riff.formType = MakeFourCC('W', 'A', 'V', 'E');
    EXPECT_EQ(MmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), -1);
    // The test rewinds after the failed search so that the next search begins at the head of the
    // file again.
    MmioSeek(file, 0, MMIO_SEEK_SET);
    riff.formType = MakeFourCC('T', 'E', 'S', 'T');
    ASSERT_EQ(MmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), 0);
    // dataOffset points just past the chunk's 8 bytes of id and size, while the position is 12
    // because the form type has been read as well.
    EXPECT_EQ(riff.dataOffset, 8u);
    EXPECT_EQ(MmioSeek(file, 0, MMIO_SEEK_CUR), 12);

    // "tail" is found past the odd chunk and its pad byte, and past the LIST.
    MmioChunk tail;
    tail.id = MakeFourCC('t', 'a', 'i', 'l');
    // Offsets: "abc " at 12 ends at 23 and pads to 24, the LIST spans 24 to 46, and "tail" starts
    // at 46 with its data at 54.
    ASSERT_EQ(MmioDescend(file, &tail, &riff, MMIO_FINDCHUNK), 0);
    EXPECT_EQ(tail.size, 4u);
    uint8_t buf[8] = {};
    // Only the 4 bytes from 54 to the file's end at 58 come back.
    EXPECT_EQ(MmioRead(file, buf, 8), 4);
    EXPECT_EQ(buf[3], 9);
    EXPECT_EQ(MmioRead(file, buf, 8), 0);

    // Searching on from here finds nothing: the search goes forward only.
    MmioChunk abc;
    abc.id = MakeFourCC('a', 'b', 'c', ' ');
    EXPECT_EQ(MmioDescend(file, &abc, &riff, MMIO_FINDCHUNK), -1);
    MmioSeek(file, 12, MMIO_SEEK_SET);
    ASSERT_EQ(MmioDescend(file, &abc, &riff, MMIO_FINDCHUNK), 0);
    // Ascending from "abc " goes to 12 + 8 + 3 = 23, rounded up to the even 24.
    EXPECT_EQ(MmioAscend(file, &abc), 0);
    EXPECT_EQ(MmioSeek(file, 0, MMIO_SEEK_CUR), 24);  // past the pad byte

    MmioChunk info;
    info.formType = MakeFourCC('I', 'N', 'F', 'O');
    info.id = MakeFourCC('L', 'I', 'S', 'T');
    ASSERT_EQ(MmioDescend(file, &info, &riff, MMIO_FINDCHUNK), 0);
    EXPECT_EQ(info.formType, MakeFourCC('I', 'N', 'F', 'O'));
    MmioChunk name;
    name.id = MakeFourCC('n', 'a', 'm', 'e');
    ASSERT_EQ(MmioDescend(file, &name, &info, MMIO_FINDCHUNK), 0);
    // Nothing past the end of its parent is found.
    MmioSeek(file, 24, MMIO_SEEK_SET);
    // Re-entering the LIST leaves the position at 36, inside a parent that ends at 46, which is
    // where "tail" begins.
    MmioDescend(file, &info, &riff, MMIO_FINDCHUNK);
    EXPECT_EQ(MmioDescend(file, &tail, &info, MMIO_FINDCHUNK), -1);

    EXPECT_EQ(MmioSeek(file, 1000, MMIO_SEEK_SET), 1000);
    EXPECT_EQ(MmioRead(file, buf, 4), 0);
    // A negative position is refused with -1.
    EXPECT_EQ(MmioSeek(file, -1, MMIO_SEEK_SET), -1);
    EXPECT_EQ(MmioClose(file), 0);
    EXPECT_EQ(MmioOpen((path.string() + ".none").c_str()), nullptr);
    std::filesystem::remove(path);
}

}  // namespace
