/*
 * Tests OpenWaveFile, ReadWaveData and CloseWaveFile on files built with the fixture. It covers
 * which chunk layouts and format records open or are refused, how reads report the end of data and
 * rewind, how a data size larger than the file is cut back, and how paths are matched. Each case
 * writes a file, opens it into a WaveReader, reads from it, and closes it.
 */
#include "audio/wave_reader.h"

#include <gtest/gtest.h>

#include "audio/wave_fixture.h"

namespace {

using namespace wavefix;

TEST(WaveReader, FindsFormatAndDataAmongOtherChunks) {
    // 301 bytes is odd, so the data chunk carries a pad byte.
    const Bytes data = Steps8(301, 7);
    const Bytes fmt = Chunk("fmt ", PcmFmtBody(8, 1, 11025));
    struct Case {
        const char* what;
        Bytes file;
        int result;
        int32_t dataSize;
    };
    // A consistent 16-bit stereo record whose two extra zero bytes must be stepped over to reach
    // the data chunk.
    const Bytes fmtLong = Chunk("fmt ", FmtBody(1, 2, 22050, 88200, 4, 16, 18));
    const Case cases[] = {
        {"plain", Riff("WAVE", {fmt, Chunk("data", data)}), 0, 301},
        {"a LIST before fmt",
         Riff("WAVE", {Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 1, 2, 3}), fmt, Chunk("data", data)}), 0, 301},
        {"an odd chunk and its pad byte",
         Riff("WAVE", {Chunk("junk", Bytes(5, 0xEE)), fmt, Chunk("fact", Bytes(3, 1)), Chunk("data", data)}),
         0, 301},
        {"an 18-byte fmt", Riff("WAVE", {fmtLong, Chunk("data", Bytes(400, 0))}), 0, 400},
        {"a 14-byte fmt has no bit depth",
         Riff("WAVE", {Chunk("fmt ", FmtBody(1, 1, 11025, 11025, 1, 8, 14)), Chunk("data", data)}), -1, 0},
        {"no data", Riff("WAVE", {fmt}), -1, 0},
        {"data before fmt", Riff("WAVE", {Chunk("data", data), fmt}), -1, 0},
        {"not WAVE", Riff("AVI ", {fmt, Chunk("data", data)}), -1, 0},
        {"empty data", Riff("WAVE", {fmt, Chunk("data", {})}), -1, 0},
        {"not PCM", Riff("WAVE", {Chunk("fmt ", FmtBody(3, 1, 11025, 44100, 4, 32)), Chunk("data", data)}),
         -1, 0},
        {"12 bits", Riff("WAVE", {Chunk("fmt ", FmtBody(1, 1, 11025, 22050, 2, 12)), Chunk("data", data)}),
         -1, 0},
        {"no channels", Riff("WAVE", {Chunk("fmt ", FmtBody(1, 0, 11025, 0, 0, 8)), Chunk("data", data)}), -1,
         0},
        {"no byte rate", Riff("WAVE", {Chunk("fmt ", FmtBody(1, 1, 11025, 0, 1, 8)), Chunk("data", data)}),
         -1, 0},
        {"wrong block alignment",
         Riff("WAVE", {Chunk("fmt ", FmtBody(1, 2, 11025, 22050, 1, 8)), Chunk("data", data)}), -1, 0},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, -1, 0},
        {"empty file", Bytes{}, -1, 0},
    };
    // One folder for all cases; each case overwrites the same file.
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("case.wav", c.file);
        WaveReader r;
        ASSERT_EQ(OpenWaveFile(path.c_str(), &r), c.result);
        // A refused file must leave the reader without an open file.
        if (c.result != 0) {
            EXPECT_EQ(r.file, nullptr);
            continue;
        }
        EXPECT_EQ(r.dataSize, c.dataSize);
        uint8_t first = 0;
        uint32_t n = 1;
        bool end = false;
        ASSERT_EQ(ReadWaveData(&r, &first, &n, &end), 0);
        // Only the 301-byte cases use stepped data; the 400-byte case is all zeros.
        EXPECT_EQ(first, c.dataSize == 301 ? data[0] : 0);
        EXPECT_EQ(CloseWaveFile(&r), 0);
        // Closing resets the data size to 0.
        EXPECT_EQ(r.dataSize, 0);
    }
}

// Reading up to the exact end counts as the end and rewinds to the first data byte.
TEST(WaveReader, ReadsRewindAtTheEnd) {
    TempDir dir;
    const Bytes data = Steps8(100, 1);
    const std::string path = dir.Write("r.wav", PcmWave(8, 1, 22050, data));
    WaveReader r;
    ASSERT_EQ(OpenWaveFile(path.c_str(), &r), 0);
    uint8_t buf[100];
    // 60 of the 100 bytes leaves 40, so this read is not the end.
    uint32_t n = 60;
    bool end = true;
    ASSERT_EQ(ReadWaveData(&r, buf, &n, &end), 0);
    EXPECT_EQ(n, 60u);
    EXPECT_FALSE(end);
    n = 40;  // exactly what is left
    ASSERT_EQ(ReadWaveData(&r, buf, &n, &end), 0);
    EXPECT_EQ(n, 40u);
    EXPECT_TRUE(end);
    // The second read carried on from byte 60 rather than restarting.
    EXPECT_EQ(buf[0], data[60]);
    n = 100;  // more than is left after the rewind: the whole data
    ASSERT_EQ(ReadWaveData(&r, buf, &n, &end), 0);
    EXPECT_EQ(n, 100u);
    EXPECT_TRUE(end);
    EXPECT_EQ(buf[0], data[0]);
    EXPECT_EQ(buf[99], data[99]);
    CloseWaveFile(&r);
}

// A data chunk that claims more than the file holds is cut to what is there (whole frames),
// so the sound still reaches its end.
TEST(WaveReader, TruncatedDataIsClampedToTheFile) {
    TempDir dir;
    // 16-bit stereo means 4-byte frames.
    Bytes file = PcmWave(16, 2, 22050, Bytes(4000, 0x11));
    file.resize(file.size() - 1002);
    const std::string path = dir.Write("t.wav", file);
    WaveReader r;
    ASSERT_EQ(OpenWaveFile(path.c_str(), &r), 0);
    // The file is 12 + 24 + 8 + 4000 = 4044 bytes, and cutting 1002 leaves 2998 data bytes. That
    // is rounded down to whole 4-byte frames, 2996.
    EXPECT_EQ(r.dataSize, 2996);
    std::vector<uint8_t> buf(4000);
    uint32_t n = 4000;
    bool end = false;
    ASSERT_EQ(ReadWaveData(&r, buf.data(), &n, &end), 0);
    // Asking for 4000 gets only the clamped size, and the read reports the end.
    EXPECT_EQ(n, 2996u);
    EXPECT_TRUE(end);
    CloseWaveFile(&r);
}

TEST(WaveReader, MissingFileAndCaseBlindNames) {
    TempDir dir;
    // Stored under mixed-case names in a subfolder.
    dir.Write("SOUNDS/Zoom1.wav", PcmWave(8, 1, 11025, Bytes(200, 0x90)));
    WaveReader r;
    EXPECT_EQ(OpenWaveFile((dir.path() / "SOUNDS/none.wav").c_str(), &r), -1);
    // Backslashes separate folders, and names match without regard to case.
    const std::string windowsStyle = dir.path().string() + "\\sounds\\zoom1.WAV";
    // Opens even though the path uses backslashes and differs in case from the stored names.
    ASSERT_EQ(OpenWaveFile(windowsStyle.c_str(), &r), 0);
    EXPECT_EQ(r.dataSize, 200);
    CloseWaveFile(&r);
}

}  // namespace
