// The data builder's movies: every movie the game opens is in the table, and encoding is
// repeatable to the byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "movie_samples.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Every name in wanted must be in the table and on disk in the test data's MOVIES folder, and the
// size check at the end turns this into an exact match, since the table may hold no duplicates.
TEST(SampleMovies, EveryMovieTheGameOpensExists) {
    const std::vector<std::string> wanted = {"logo1.avi",  "logo2.avi",  "logo3.avi",  "s1.avi",   "s2.avi",
                                             "s3.avi",     "s4.avi",     "s5.avi",     "s6.avi",   "s7.avi",
                                             "s8.avi",     "s9.avi",     "s11.avi",    "s12.avi",  "s100.avi",
                                             "s101.avi",   "s102.avi",   "s130.avi",   "s131.avi", "s132.avi",
                                             "gmovr0.avi", "gmovr1.avi", "gmovr2.avi", "s14.avi"};
    std::set<std::string> inTable;
    for (const mkdata::SampleMovie& m : mkdata::SampleMovies()) {
        // insert reports false for a name already seen, so a repeated file name fails here.
        EXPECT_TRUE(inTable.insert(m.file).second) << "twice: " << m.file;
        EXPECT_EQ(m.width % 4, 0);
        EXPECT_EQ(m.height % 4, 0);
    }
    for (const std::string& name : wanted) {
        EXPECT_TRUE(inTable.count(name)) << name;
        EXPECT_TRUE(fs::is_regular_file(fs::path(testing_support::TestDataDir()) / "MOVIES" / name)) << name;
    }
    EXPECT_EQ(inTable.size(), wanted.size());
}

TEST(SampleMovies, EachLooksDifferent) {
    // The middle frame of every movie differs from every other's in a good part of the picture.
    std::vector<std::vector<uint8_t>> middles;
    for (const mkdata::SampleMovie& m : mkdata::SampleMovies()) {
        std::vector<uint8_t> rgb(size_t(m.width) * size_t(m.height) * 3);
        // Frame m.frames / 2 is drawn as packed 24-bit RGB, three bytes per pixel with a row
        // stride of width * 3, which matches the buffer's size.
        mkdata::DrawSampleMovieFrame(m, m.frames / 2, rgb.data(), m.width * 3);
        middles.push_back(std::move(rgb));
    }
    for (size_t a = 0; a < middles.size(); ++a) {
        for (size_t b = a + 1; b < middles.size(); ++b) {
            // Movies of different sizes are not compared; only pairs with the same byte count are.
            if (middles[a].size() != middles[b].size()) continue;
            size_t differ = 0;
            for (size_t i = 0; i < middles[a].size(); ++i)
                differ += middles[a][i] != middles[b][i];
            // More than a tenth of the bytes must differ: for a 320x200 frame of 192000 bytes,
            // that means over 19200.
            EXPECT_GT(differ, middles[a].size() / 10)
                << mkdata::SampleMovies()[a].file << " and " << mkdata::SampleMovies()[b].file;
        }
    }
}

TEST(SampleMovies, EncodingAgainGivesTheSameBytesAsTheDataSet) {
    // One movie of each codec, encoded here and by the data builder in its own run.
    for (mkdata::AviVideoCodec codec : {mkdata::AviVideoCodec::CINEPAK, mkdata::AviVideoCodec::MSVIDEO1}) {
        const mkdata::SampleMovie* movie = nullptr;
        for (const mkdata::SampleMovie& m : mkdata::SampleMovies()) {
            // The !movie guard keeps the first movie of the codec in table order.
            if (m.codec == codec && !movie) movie = &m;
        }
        ASSERT_NE(movie, nullptr);
        SCOPED_TRACE(movie->file);
        std::vector<uint8_t> a;
        ASSERT_TRUE(mkdata::EncodeSampleMovie(*movie, &a));
        // A result of 1000 bytes or less fails at once, before the comparison.
        ASSERT_GT(a.size(), 1000u);
        std::ifstream in(fs::path(testing_support::TestDataDir()) / "MOVIES" / movie->file, std::ios::binary);
        // Reads the whole file; a missing file gives an empty vector, which can never equal an
        // encoding of over 1000 bytes.
        std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(a == onDisk);
    }
}

}  // namespace
