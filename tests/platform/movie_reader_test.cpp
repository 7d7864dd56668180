// The movie reader on the sample movies of the data set, and on files that are not movies.
#include "platform/movie/movie_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "movie_samples.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using mkdata::SampleMovie;
using plat::MovieFrame;
using plat::MovieOutputFormat;
using plat::MoviePixelFormat;
using plat::MovieReader;
using plat::MovieResult;

// Sample movies are read from the MOVIES folder of the test data directory.
fs::path MoviePath(const char* file) {
    return fs::path(testing_support::TestDataDir()) / "MOVIES" / file;
}

// When frame i of a sample movie comes on screen, to the nearest microsecond.
uint64_t FrameStart(int64_t i) {
    // Rounds i * 1000000 / kMovieFps to the nearest microsecond, halves up: with a rate of 15,
    // say, frame 1 gives (2000000 + 15) / 30 = 66667.
    return uint64_t((2 * i * 1000000 + mkdata::kMovieFps) / (2 * mkdata::kMovieFps));
}

// Records a failure with the result text but still returns the reader, possibly null, so the
// caller can skip or ASSERT on it.
std::unique_ptr<MovieReader> OpenOk(const fs::path& path, const MovieOutputFormat& out = {}) {
    std::unique_ptr<MovieReader> reader;
    MovieResult r = MovieReader::Open(path.string(), out, &reader);
    EXPECT_EQ(r, plat::MOVIE_OK) << path << ": " << plat::MovieResultText(r);
    return reader;
}

// The colour of a pixel as 0xRRGGBB, whatever the delivered format.
uint32_t PixelAt(const MovieFrame& f, int x, int y) {
    // Rows are pitch bytes apart, which may be more than width times pixel size.
    const uint8_t* row = f.pixels + size_t(y) * size_t(f.pitch);
    if (f.format == MoviePixelFormat::XRGB8888) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        // Read as one 32-bit value; the mask drops the top byte.
        return v & 0xFFFFFF;
    }
    uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    // Any format other than XRGB8888 is taken as RGB565; each field is scaled to 0..255, so a
    // green of 32 gives 32 * 255 / 63 = 129.
    uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | (b * 255 / 31);
}

int Brightness(uint32_t c) {
    // Plain mean of the three channels, from 0 to 255.
    return int((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3;
}

// Mean difference per channel between a delivered frame (at the movie's own size) and what the
// builder drew for it; the codecs are lossy, but not by this much.
double MeanDifference(const MovieFrame& f, const SampleMovie& m, int index) {
    // The builder's own drawing at the movie's size, three bytes a pixel, so the frame must be
    // delivered at that size too.
    std::vector<uint8_t> rgb(size_t(m.width) * size_t(m.height) * 3);
    mkdata::DrawSampleMovieFrame(m, index, rgb.data(), m.width * 3);
    double sum = 0;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            uint32_t got = PixelAt(f, x, y);
            const uint8_t* want = rgb.data() + (size_t(y) * size_t(m.width) + size_t(x)) * 3;
            sum += std::abs(int(got >> 16 & 0xFF) - want[0]) + std::abs(int(got >> 8 & 0xFF) - want[1]) +
                   std::abs(int(got & 0xFF) - want[2]);
        }
    }
    // Averaged over every channel of every pixel: 0 means identical and 255 the largest difference
    // possible.
    return sum / (3.0 * m.width * m.height);
}

// The strip at the bottom of frame i is white up to its marker column and black after it.
void ExpectMarker(const MovieFrame& f, const SampleMovie& m, int i) {
    // The marker end is scaled from movie width to frame width, and y lies half the scaled strip
    // height above the bottom, in the strip's middle.
    const int end = mkdata::MovieMarkerEnd(i, m.frames, m.width) * f.width / m.width;
    const int y = f.height - mkdata::kMovieMarkerHeight * f.height / m.height / 2;
    // Each side is sampled 8 pixels from the end column, and only when that column lies inside the
    // frame.
    if (end - 8 >= 0) {
        EXPECT_GT(Brightness(PixelAt(f, end - 8, y)), 200) << m.file << " frame " << i;
    }
    if (end + 8 < f.width) {
        EXPECT_LT(Brightness(PixelAt(f, end + 8, y)), 50) << m.file << " frame " << i;
    }
}

std::vector<int16_t> ReadAllAudio(MovieReader& reader) {
    std::vector<int16_t> all;
    const size_t channels = size_t(reader.Info().audioChannels);
    // chunk holds 1000 sample frames of all channels; got counts frames, so got * channels samples
    // are kept.
    std::vector<int16_t> chunk(1000 * channels);
    for (;;) {
        size_t got = 0;
        EXPECT_EQ(reader.ReadAudio(chunk.data(), 1000, &got), plat::MOVIE_OK);
        all.insert(all.end(), chunk.begin(), chunk.begin() + long(got * channels));
        // A short read ends the loop, so a sound whose length is a multiple of 1000 takes one more
        // read that returns 0.
        if (got < 1000) break;
    }
    return all;
}

TEST(MovieReader, EverySampleMovieShowsEachFrameOnTimeWithItsSound) {
    for (const SampleMovie& m : mkdata::SampleMovies()) {
        SCOPED_TRACE(m.file);
        MovieOutputFormat out;
        // Asking for the source rate and one channel means no resampling, so the sound can be
        // compared exactly.
        out.audioRate = mkdata::kMovieAudioRate;
        out.audioChannels = 1;
        auto reader = OpenOk(MoviePath(m.file), out);
        // OpenOk has already recorded the failure; the loop goes on to the next movie.
        if (!reader) continue;
        const plat::MovieInfo& info = reader->Info();
        EXPECT_EQ(info.width, m.width);
        EXPECT_EQ(info.height, m.height);
        // The rate may come as any fraction equal to kMovieFps.
        EXPECT_EQ(info.rateNum, mkdata::kMovieFps * info.rateDen);
        EXPECT_EQ(info.frameCount, m.frames);
        EXPECT_EQ(info.durationMicros, uint64_t(m.frames) * 1000000 / mkdata::kMovieFps);
        EXPECT_TRUE(info.hasAudio);
        EXPECT_EQ(info.audioSourceRate, mkdata::kMovieAudioRate);
        EXPECT_EQ(info.audioSourceChannels, 1);

        for (int i = 0; i < m.frames; ++i) {
            const MovieFrame* f = nullptr;
            // Asking at each frame's start time must deliver exactly that frame, with
            // NextFrameMicros giving the next start, or UINT64_MAX after the last.
            ASSERT_EQ(reader->FrameAt(FrameStart(i), &f), plat::MOVIE_OK) << "frame " << i;
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->index, i);
            EXPECT_EQ(f->startMicros, FrameStart(i));
            EXPECT_EQ(reader->NextFrameMicros(), i + 1 < m.frames ? FrameStart(i + 1) : UINT64_MAX);
            EXPECT_EQ(reader->VideoEnded(), i + 1 == m.frames);
            ExpectMarker(*f, m, i);
            // The pixel comparison runs only on the first, middle and last frames; the marker
            // check runs on every frame.
            if (i == 0 || i == m.frames / 2 || i == m.frames - 1) {
                EXPECT_LT(MeanDifference(*f, m, i), 10.0) << "frame " << i;
            }
            if (i + 1 < m.frames) {  // still this frame just before the next one is due
                ASSERT_EQ(reader->FrameAt(FrameStart(i + 1) - 1, &f), plat::MOVIE_OK);
                EXPECT_EQ(f->index, i);
            }
        }
        const MovieFrame* last = nullptr;
        // Long past the end the last frame stays shown and the call still succeeds.
        EXPECT_EQ(reader->FrameAt(info.durationMicros + 5000000, &last), plat::MOVIE_OK);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->index, m.frames - 1);
        EXPECT_TRUE(reader->VideoEnded());

        // PCM at its own rate comes back sample for sample.
        EXPECT_EQ(ReadAllAudio(*reader), mkdata::SampleMovieSound(m));
        EXPECT_TRUE(reader->AudioEnded());
    }
}

TEST(MovieReader, SoundIsResampledToTheMixerFormat) {
    const SampleMovie& m = mkdata::SampleMovies()[0];
    MovieOutputFormat out;
    out.audioRate = 44100;
    out.audioChannels = 2;
    auto reader = OpenOk(MoviePath(m.file), out);
    ASSERT_TRUE(reader);
    std::vector<int16_t> pcm = ReadAllAudio(*reader);
    const size_t sourceSamples = size_t(m.frames) * mkdata::kMovieSamplesPerFrame;
    ASSERT_EQ(pcm.size(), sourceSamples * 4 * 2);  // four times the rate, two channels
    double energy = 0;
    for (size_t i = 0; i < pcm.size(); i += 2) {
        EXPECT_EQ(pcm[i], pcm[i + 1]);  // mono spread to both sides
        energy += double(pcm[i]) * pcm[i];
    }
    // Root mean square of the left channel over its frames; above 2000 shows the sound did not
    // turn to silence in resampling.
    EXPECT_GT(std::sqrt(energy / double(pcm.size() / 2)), 2000.0);
}

TEST(MovieReader, SeekToStartAndGoingBackStartOver) {
    const SampleMovie& m = mkdata::SampleMovies()[1];
    auto reader = OpenOk(MoviePath(m.file));
    ASSERT_TRUE(reader);
    // 4000 samples leave room for 2000 frames of two channels.
    std::vector<int16_t> first(4000), again(4000);
    size_t got = 0;
    ASSERT_EQ(reader->ReadAudio(first.data(), 2000, &got), plat::MOVIE_OK);
    ASSERT_EQ(got, 2000u);

    const MovieFrame* f = nullptr;
    ASSERT_EQ(reader->FrameAt(FrameStart(m.frames - 2), &f), plat::MOVIE_OK);
    EXPECT_EQ(f->index, m.frames - 2);
    // An earlier moment rewinds the picture only.
    ASSERT_EQ(reader->FrameAt(FrameStart(3), &f), plat::MOVIE_OK);
    EXPECT_EQ(f->index, 3);
    ExpectMarker(*f, m, 3);
    ASSERT_EQ(reader->ReadAudio(again.data(), 2000, &got), plat::MOVIE_OK);
    // The sound went on from where the first read stopped, so it differs from the opening samples.
    EXPECT_NE(again, first);

    // Asking at the duration shows the last frame and ends the video.
    ASSERT_EQ(reader->FrameAt(reader->Info().durationMicros, &f), plat::MOVIE_OK);
    EXPECT_TRUE(reader->VideoEnded());
    // SeekToStart resets both picture and sound, so the 2000 frames read again match first.
    ASSERT_EQ(reader->SeekToStart(), plat::MOVIE_OK);
    EXPECT_FALSE(reader->VideoEnded());
    ASSERT_EQ(reader->FrameAt(0, &f), plat::MOVIE_OK);
    EXPECT_EQ(f->index, 0);
    ExpectMarker(*f, m, 0);
    ASSERT_EQ(reader->ReadAudio(again.data(), 2000, &got), plat::MOVIE_OK);
    EXPECT_EQ(again, first);
}

TEST(MovieReader, DeliversRgb565AndStretchesToAnyRectangle) {
    const SampleMovie& m = mkdata::SampleMovies()[2];  // the tall logo movie
    MovieOutputFormat out;
    out.pixels = MoviePixelFormat::RGB565;
    // A size unrelated to the movie's own, so the picture must be stretched on both axes.
    out.width = 318;
    out.height = 199;
    auto reader = OpenOk(MoviePath(m.file), out);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Info().outputWidth, 318);
    EXPECT_EQ(reader->Info().outputHeight, 199);
    const MovieFrame* f = nullptr;
    ASSERT_EQ(reader->FrameAt(FrameStart(10), &f), plat::MOVIE_OK);
    EXPECT_EQ(f->width, 318);
    EXPECT_EQ(f->height, 199);
    // Two bytes a pixel; rows may be padded beyond that.
    EXPECT_GE(f->pitch, 318 * 2);
    // The marker check scales itself to the frame's size, so it holds at the stretched size.
    ExpectMarker(*f, m, 10);

    // 0 by 0 returns to the movie's own size, which MeanDifference needs.
    ASSERT_EQ(reader->SetOutputSize(0, 0), plat::MOVIE_OK);
    ASSERT_EQ(reader->FrameAt(FrameStart(10), &f), plat::MOVIE_OK);
    EXPECT_EQ(f->width, m.width);
    EXPECT_EQ(f->height, m.height);
    EXPECT_LT(MeanDifference(*f, m, 10), 10.0);

    // A negative size, or zero on one side only, is refused.
    EXPECT_EQ(reader->SetOutputSize(-1, 10), plat::MOVIE_ERR_BAD_ARGUMENT);
    EXPECT_EQ(reader->SetOutputSize(320, 0), plat::MOVIE_ERR_BAD_ARGUMENT);
}

// --- Files that are not good movies ---------------------------------------------------------

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian, as AVI fields are; the caller must leave four bytes from at.
void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// First match of the four-byte tag from the start; on a miss it adds a failure and returns 0 so
// the test runs on.
size_t Find(const std::vector<uint8_t>& b, const char* tag) {
    for (size_t i = 0; i + 4 <= b.size(); ++i) {
        if (std::memcmp(b.data() + i, tag, 4) == 0) return i;
    }
    ADD_FAILURE() << "no " << tag;
    return 0;
}

// Each test works in its own temporary folder on copies of the s1.avi sample, damaged in different
// ways.
class BadMovie : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder per test, named from the run's random seed and the test name, so tests share no
        // files; TearDown removes it.
        dir_ = fs::temp_directory_path() /
               ("velkor_movie_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        good_ = ReadBytes(MoviePath("s1.avi"));
        ASSERT_GT(good_.size(), 10000u);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes over the same file on each call and opens it with the default output
    // format.
    MovieResult OpenBytes(const std::vector<uint8_t>& bytes, std::unique_ptr<MovieReader>* reader) {
        fs::path p = dir_ / "bad.avi";
        WriteBytes(p, bytes);
        return MovieReader::Open(p.string(), MovieOutputFormat{}, reader);
    }

    // Whatever opens must play to its end and be read to the end of its sound without harm.
    static void PlayThrough(MovieReader& reader) {
        const MovieFrame* f = nullptr;
        // Steps to 100 ms past the end, by at least 33333 us or a hundredth of the span: for end
        // 1100000 the step is 33333, giving 34 calls from 0 to 1099989.
        const uint64_t end = reader.Info().durationMicros + 100000;
        for (uint64_t t = 0; t <= end; t += std::max<uint64_t>(33333, end / 100))
            reader.FrameAt(t, &f);
        std::vector<int16_t> pcm(2000);
        size_t got = 0;
        // At most 1000 reads of 1000 frames; the sound must report its end by then.
        for (int i = 0; i < 1000 && !reader.AudioEnded(); ++i)
            reader.ReadAudio(pcm.data(), 1000, &got);
        EXPECT_TRUE(reader.AudioEnded());
        // A last seek back to the start on a movie that has been read out.
        reader.SeekToStart();
    }

    fs::path dir_;
    std::vector<uint8_t> good_;
};

TEST_F(BadMovie, FilesThatAreNoMovieFailToOpen) {
    std::unique_ptr<MovieReader> reader;
    // A missing file and a folder both count as not found.
    EXPECT_EQ(MovieReader::Open((dir_ / "absent.avi").string(), {}, &reader), plat::MOVIE_ERR_NOT_FOUND);
    EXPECT_EQ(MovieReader::Open(dir_.string(), {}, &reader), plat::MOVIE_ERR_NOT_FOUND);

    std::vector<uint8_t> garbage(5000);
    uint32_t x = 12345;
    for (uint8_t& b : garbage)
        b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // The good file's RIFF header and form type, with the size field set to 4 so it claims only
    // the form type: a complete form with no chunks, which counts as corrupt, while the same 12
    // bytes with their original size count as truncated.
    std::vector<uint8_t> aviHeaderOnly(good_.begin(), good_.begin() + 12);
    PutLe32(aviHeaderOnly, 4, 4);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        MovieResult want;
    } cases[] = {
        {"empty", {}, plat::MOVIE_ERR_NOT_A_MOVIE},
        {"random bytes", garbage, plat::MOVIE_ERR_NOT_A_MOVIE},
        {"a wave file", wave, plat::MOVIE_ERR_NOT_A_MOVIE},
        {"an AVI form with nothing in it", aviHeaderOnly, plat::MOVIE_ERR_CORRUPT},
        {"cut in half", std::vector<uint8_t>(good_.begin(), good_.begin() + long(good_.size() / 2)),
         plat::MOVIE_ERR_TRUNCATED},
        {"cut after the header", std::vector<uint8_t>(good_.begin(), good_.begin() + 12),
         plat::MOVIE_ERR_TRUNCATED},
        {"one byte short", std::vector<uint8_t>(good_.begin(), good_.end() - 1), plat::MOVIE_ERR_TRUNCATED},
    };
    for (const auto& c : cases) {
        // Every refusal must leave the reader null.
        EXPECT_EQ(OpenBytes(c.bytes, &reader), c.want) << c.what;
        EXPECT_FALSE(reader) << c.what;
    }
    MovieOutputFormat bad;
    // A zero output audio rate is refused, and so is a null reader pointer.
    bad.audioRate = 0;
    EXPECT_EQ(MovieReader::Open(MoviePath("s1.avi").string(), bad, &reader), plat::MOVIE_ERR_BAD_ARGUMENT);
    EXPECT_EQ(MovieReader::Open(MoviePath("s1.avi").string(), {}, nullptr), plat::MOVIE_ERR_BAD_ARGUMENT);
}

TEST_F(BadMovie, DamagedHeadersAreRefused) {
    // The main header and the picture stream's header: absurd sizes and frame counts.
    const size_t avih = Find(good_, "avih") + 8;  // dwMicroSecPerFrame at +0, dwTotalFrames at +16
    const size_t strf = Find(good_, "strf") + 8;  // the picture's biWidth at +4, biHeight at +8
    const size_t strh = Find(good_, "strh") + 8;  // dwLength at +32
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"a frame count beyond the file", strh + 32, 0x7FFFFFFF},
        {"a width of zero", strf + 4, 0},
        {"a width beyond reason", strf + 4, 100000},
        {"a height beyond reason", strf + 8, 0x7FFFFFFF},
    };
    // Each case patches one field of a fresh copy; every one must fail and leave no reader.
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good_;
        PutLe32(bytes, c.at, c.value);
        std::unique_ptr<MovieReader> reader;
        MovieResult r = OpenBytes(bytes, &reader);
        EXPECT_NE(r, plat::MOVIE_OK) << c.what;
        EXPECT_FALSE(reader) << c.what;
    }
    // The frame timing of the main header alone is not used: the stream's rate counts.
    std::vector<uint8_t> bytes = good_;
    PutLe32(bytes, avih, 0);
    PutLe32(bytes, avih + 16, 0x7FFFFFFF);
    std::unique_ptr<MovieReader> reader;
    // Opening may fail; if it succeeds, the movie must play through.
    if (OpenBytes(bytes, &reader) == plat::MOVIE_OK) PlayThrough(*reader);

    // Random bytes anywhere in the headers: refused, or played without harm.
    const size_t movi = Find(good_, "movi");
    uint32_t x = 99;
    for (int round = 0; round < 40; ++round) {
        bytes = good_;
        for (int k = 0; k < 6; ++k) {
            x = x * 1103515245u + 12345u;
            // Positions fall in [12, movi): past the RIFF header and before the movi list, so only
            // headers are hit.
            size_t at = 12 + (x >> 8) % (movi - 12);
            x = x * 1103515245u + 12345u;
            bytes[at] = uint8_t(x >> 24);
        }
        MovieResult r = OpenBytes(bytes, &reader);
        // The same reader is passed every round, so a failure after an earlier success also needs
        // Open to clear it.
        EXPECT_EQ(r == plat::MOVIE_OK, reader != nullptr) << "round " << round;
        if (reader) PlayThrough(*reader);
    }
}

TEST_F(BadMovie, GarbageInTheDataPlaysWithoutHarm) {
    // Overwrite bytes of the frame data with noise, keeping the file's size; then also cut the
    // file and mend its RIFF size, as a copy that stopped half way and was patched. One movie of
    // each codec.
    for (const char* file : {"s1.avi", "logo1.avi"}) {
        const std::vector<uint8_t> source = ReadBytes(MoviePath(file));
        const size_t movi = Find(source, "movi");
        for (int variant = 0; variant < 6; ++variant) {
            SCOPED_TRACE(std::string(file) + " variant " + std::to_string(variant));
            std::vector<uint8_t> bytes = source;
            // Each variant has its own seed, stride and start, so the six damage different bytes.
            uint32_t x = uint32_t(variant) * 7919u + 1u;
            const size_t step = 37 + size_t(variant) * 101;
            // Starting at movi + 4 leaves the movi tag itself intact.
            for (size_t i = movi + 4 + size_t(variant) * 13; i < bytes.size(); i += step) {
                x = x * 1103515245u + 12345u;
                bytes[i] = uint8_t(x >> 24);
            }
            if (variant >= 3) {
                // Variants 3, 4 and 5 keep a quarter, a half and three quarters of the bytes from
                // movi on; the RIFF size at offset 4 then becomes the new length less its 8-byte
                // header.
                bytes.resize(movi + (bytes.size() - movi) * size_t(variant - 2) / 4);
                PutLe32(bytes, 4, uint32_t(bytes.size() - 8));
            }
            std::unique_ptr<MovieReader> reader;
            MovieResult r = OpenBytes(bytes, &reader);
            // Open may refuse the damaged file, but its result and the reader must agree.
            EXPECT_EQ(r == plat::MOVIE_OK, reader != nullptr);
            if (reader) PlayThrough(*reader);
        }
    }
}

}  // namespace
