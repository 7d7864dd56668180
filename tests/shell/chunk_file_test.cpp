#include "shell/chunk_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File TempFile() {
    File f(std::tmpfile());
    EXPECT_NE(f, nullptr);
    return f;
}

Bytes Contents(std::FILE* f) {
    std::fflush(f);
    std::fseek(f, 0, SEEK_END);
    Bytes out(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
    return out;
}

File FileWith(const Bytes& bytes) {
    File f = TempFile();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    std::fflush(f.get());
    return f;
}

// The tag and the little-endian u32 of a directory entry or chunk header.
void AppendTagged(Bytes& out, const char* tag, uint32_t value) {
    out.insert(out.end(), tag, tag + 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

TEST(MakeChunkTag, PadsWithBlanksAndNeverWritesPastFourCharacters) {
    struct Case {
        const char* format;
        int16_t n;
        const char* expected;
    };
    const Case cases[] = {
        {"FL%d", 3, "FL3 "},   {"F%d", 1, "F1  "},      {"O%d", 1, "O1  "}, {"M%d", 12, "M12 "},
        {"FL%d", 100, "FL10"}, {"F%d", -32768, "F-32"}, {"%d", 7, "7   "},  {nullptr, 1, "    "},
    };
    for (const Case& c : cases) {
        char buffer[6] = {'x', 'x', 'x', 'x', '#', '#'};
        MakeChunkTag(c.format, c.n, buffer);
        EXPECT_EQ(std::string(buffer, 4), c.expected) << (c.format ? c.format : "null") << " " << c.n;
        EXPECT_EQ(buffer[4], '#');
        EXPECT_EQ(buffer[5], '#');
    }
}

// A directory of three slots; one chunk in one part, then one chunk written element by element,
// whose entry is repeated in the spare slot.
TEST(WriteChunk, LaysOutDirectoryAndChunksByteExact) {
    File f = TempFile();
    const unsigned char trom[6] = {1, 2, 3, 4, 5, 6};
    const unsigned char parts[3][2] = {{0xAA, 0xBB}, {0xCC, 0xDD}, {0xEE, 0xFF}};
    ASSERT_EQ(WriteChunk("CHDR", 3, 0, 0, nullptr, f.get()), 0);
    ASSERT_EQ(WriteChunk("TROM", 3, 0, 2, trom, f.get()), 0);
    for (int16_t i = 0; i < 3; ++i)
        ASSERT_EQ(WriteChunk("F1  ", 2, i, 1, parts[i], f.get()), 0);

    Bytes golden;
    AppendTagged(golden, "CHDR", 24);
    AppendTagged(golden, "TROM", 32);
    AppendTagged(golden, "F1  ", 46);
    AppendTagged(golden, "F1  ", 46);
    AppendTagged(golden, "TROM", 6);
    golden.insert(golden.end(), trom, trom + 6);
    AppendTagged(golden, "F1  ", 6);
    golden.insert(golden.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    EXPECT_EQ(Contents(f.get()), golden);
}

// The quest save's shape: 13 slots for 12 chunks, the last in one part, leaves one empty slot.
TEST(WriteChunk, ThirteenSlotsForTwelveChunksEndWithAnEmptySlot) {
    File f = TempFile();
    ASSERT_EQ(WriteChunk("CHDR", 13, 0, 0, nullptr, f.get()), 0);
    uint32_t expectedOffset = 8 + 13 * 8;
    for (int16_t n = 0; n < 12; ++n) {
        char tag[4];
        MakeChunkTag("M%d", n, tag);
        const int16_t value = n;
        ASSERT_EQ(WriteChunk(tag, 2, 0, 1, &value, f.get()), 0);
    }
    const Bytes bytes = Contents(f.get());
    ASSERT_EQ(bytes.size(), 8u + 13 * 8 + 12 * 10);
    for (int n = 0; n < 12; ++n) {
        Bytes entry;
        char tag[4];
        MakeChunkTag("M%d", static_cast<int16_t>(n), tag);
        AppendTagged(entry, tag, expectedOffset);
        EXPECT_EQ(Bytes(bytes.begin() + 8 + 8 * n, bytes.begin() + 16 + 8 * n), entry) << n;
        expectedOffset += 10;
    }
    EXPECT_EQ(Bytes(bytes.begin() + 8 + 12 * 8, bytes.begin() + 8 + 13 * 8), Bytes(8, 0));
}

TEST(WriteChunk, NullDataWritesHeaderAndEntryOnly) {
    File f = TempFile();
    ASSERT_EQ(WriteChunk("CHDR", 1, 0, 0, nullptr, f.get()), 0);
    ASSERT_EQ(WriteChunk("GLBL", 4, 0, 3, nullptr, f.get()), 0);
    Bytes golden;
    AppendTagged(golden, "CHDR", 8);
    AppendTagged(golden, "GLBL", 16);
    AppendTagged(golden, "GLBL", 12);
    EXPECT_EQ(Contents(f.get()), golden);
}

TEST(WriteChunk, RefusesWhatTheDirectoryCannotHold) {
    File f = TempFile();
    const int32_t value = 5;
    ASSERT_EQ(WriteChunk("CHDR", 1, 0, 0, nullptr, f.get()), 0);
    EXPECT_EQ(WriteChunk("R0  ", 4, 2, 1, &value, f.get()), -1);  // no earlier part ends here
    ASSERT_EQ(WriteChunk("R0  ", 4, 0, 1, &value, f.get()), 0);
    ASSERT_EQ(WriteChunk("R0  ", 4, 1, 1, &value, f.get()), 0);  // parts need no slot of their own
    const Bytes before = Contents(f.get());
    std::fseek(f.get(), 0, SEEK_END);
    EXPECT_EQ(WriteChunk("R1  ", 4, 0, 1, &value, f.get()), -1);  // no slot left
    EXPECT_EQ(Contents(f.get()), before);
    EXPECT_EQ(WriteChunk("CHDR", -1, 0, 0, nullptr, f.get()), -1);
    EXPECT_EQ(WriteChunk("R1  ", 4, 0, 1, &value, f.get()), -1);  // a failed directory takes nothing
    EXPECT_EQ(WriteChunk("R1  ", 4, 0, -1, &value, f.get()), -1);
}

// A file with TROM (3 elements of 2 bytes), then D0 (1 element), a second TROM and a spare slot.
// The directory's length and the first entry's tag and offset can be spoiled.
Bytes ReaderFixture(uint32_t directoryLength = 32, const char* firstTag = "TROM", uint32_t firstOffset = 40) {
    Bytes b;
    AppendTagged(b, "CHDR", directoryLength);
    AppendTagged(b, firstTag, firstOffset);
    AppendTagged(b, "D0  ", 54);
    AppendTagged(b, "TROM", 64);
    AppendTagged(b, "\0\0\0\0", 0);
    AppendTagged(b, "TROM", 6);
    b.insert(b.end(), {10, 11, 12, 13, 14, 15});
    AppendTagged(b, "D0  ", 2);
    b.insert(b.end(), {20, 21});
    AppendTagged(b, "TROM", 2);
    b.insert(b.end(), {30, 31});
    return b;
}

Bytes Cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

TEST(ReadChunk, FindsTheFirstSlotWithTheTagAndReadsElements) {
    File f = FileWith(ReaderFixture());
    struct Case {
        const char* tag;
        int16_t elementSize, index, count;
        int16_t result;
        Bytes read;
    };
    const Case cases[] = {
        {"TROM", 2, 0, 3, 0, {10, 11, 12, 13, 14, 15}},
        {"TROM", 2, 2, 1, 0, {14, 15}},  // element i from offset + 8 + i x size
        {"TROM", 1, 3, 2, 0, {13, 14}},
        {"D0  ", 2, 0, 3, 0, {20, 21, 'T', 'R', 'O', 'M'}},  // reads on past the chunk, in the file
        {"D1  ", 2, 0, 1, -1, {}},
        {"TROM", 2, 0, 0, 0, {}},
        {"TROM", 2, -1, 1, -1, {}},
        {"TROM", 2, 0, -1, -1, {}},
        {"D0  ", 2, 6, 1, -1, {}},  // past the end of the file
        {"D0  ", 2, 0, 7, -1, {}},
    };
    for (const Case& c : cases) {
        Bytes dest(16, 0xEE);
        EXPECT_EQ(ReadChunk(c.tag, c.elementSize, c.index, c.count, dest.data(), f.get()), c.result)
            << c.tag << " " << c.index << " " << c.count;
        Bytes expected = c.read;
        expected.resize(16, 0xEE);  // what the file did not supply stays as it was
        EXPECT_EQ(dest, expected) << c.tag << " " << c.index << " " << c.count;
    }
}

TEST(ReadChunk, RejectsDamagedDirectories) {
    const Bytes good = ReaderFixture();
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"short header", Cut(good, 6)},
        {"directory cut off", Cut(good, 12)},
        {"file ends inside the directory", Cut(ReaderFixture(32, "XXXX"), 30)},
        {"offset outside the file", ReaderFixture(32, "TROM", 0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        File f = FileWith(c.bytes);
        unsigned char dest[2] = {0xEE, 0xEE};
        EXPECT_EQ(ReadChunk("TROM", 2, 0, 1, dest, f.get()), -1) << c.what;
        EXPECT_EQ(dest[0], 0xEE) << c.what;
    }
    // A directory that claims more slots than the file holds still serves the slots it has.
    File f = FileWith(ReaderFixture(0xFFFFFFFF));
    unsigned char dest[2] = {};
    EXPECT_EQ(ReadChunk("D0  ", 2, 0, 1, dest, f.get()), 0);
    EXPECT_EQ(ReadChunk("NONE", 2, 0, 1, dest, f.get()), -1);
}

// Damaged files of every shape: the reader answers 0 or -1 and never touches more than it was
// asked to fill (the sanitizer build checks the reads).
TEST(ReadChunk, SurvivesArbitraryBytes) {
    std::mt19937 random(1234);
    const Bytes good = ReaderFixture();
    for (int round = 0; round < 500; ++round) {
        Bytes bytes = good;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        bytes.resize(random() % (bytes.size() + 1));
        File f = FileWith(bytes);
        Bytes dest(8 * 4 + 1, 0xEE);
        const int16_t count = static_cast<int16_t>(random() % 5);
        const int16_t result = ReadChunk(round % 2 ? "TROM" : "D0  ", 8, 0, count, dest.data(), f.get());
        EXPECT_TRUE(result == 0 || result == -1);
        EXPECT_EQ(dest.back(), 0xEE);
    }
}

// What the writer writes, the reader reads, including a chunk written in parts.
TEST(ChunkFile, RoundTrip) {
    File f = TempFile();
    const int32_t numbers[5] = {1, -2, 300000, 4, 5};
    ASSERT_EQ(WriteChunk("CHDR", 2, 0, 0, nullptr, f.get()), 0);
    ASSERT_EQ(WriteChunk("GLBL", 4, 0, 2, numbers, f.get()), 0);
    for (int16_t i = 0; i < 5; ++i)
        ASSERT_EQ(WriteChunk("FL1 ", 4, i, 1, &numbers[i], f.get()), 0);
    int32_t whole[5] = {};
    ASSERT_EQ(ReadChunk("FL1 ", 4, 0, 5, whole, f.get()), 0);
    EXPECT_EQ(std::memcmp(whole, numbers, sizeof numbers), 0);
    int32_t one = 0;
    ASSERT_EQ(ReadChunk("GLBL", 4, 1, 1, &one, f.get()), 0);
    EXPECT_EQ(one, -2);
}

}  // namespace
