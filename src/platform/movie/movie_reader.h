// Reading AVI movies: the picture to show at a moment of the movie, and its sound as PCM for the
// mixer. The reader keeps no threads and no global state; whoever plays the movie drives it from
// the platform clock and feeds its sound to the mixer: it notes the clock when the play starts,
// draws FrameAt(now - start) whenever start + NextFrameMicros() comes due, lets the mixer pull
// ReadAudio, and ends the play when now - start reaches Info().durationMicros.
//
// The picture side (FrameAt, SetOutputSize) and the sound side (ReadAudio) each read the file
// through a handle of their own and share nothing, so one thread may show frames while another
// pulls sound. SeekToStart touches both and must not overlap either. The first Open silences
// the decoding libraries' console messages: failures come back as MovieResult codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

enum MovieResult : int32_t {
    MOVIE_OK = 0,
    MOVIE_ERR_NOT_FOUND = 1,    // the file cannot be opened for reading
    MOVIE_ERR_NOT_A_MOVIE = 2,  // not an AVI file, or no picture in it
    MOVIE_ERR_TRUNCATED = 3,    // the file is shorter than its own header says
    MOVIE_ERR_CORRUPT = 4,      // sizes, rates or counts in the file that cannot be right
    MOVIE_ERR_UNSUPPORTED = 5,  // no decoder for its picture or sound
    MOVIE_ERR_DECODE = 6,       // data that does not decode
    MOVIE_ERR_NO_MEMORY = 7,
    MOVIE_ERR_BAD_ARGUMENT = 8,
};
const char* MovieResultText(MovieResult result);

enum class MoviePixelFormat {
    RGB565,    // 16 bits: red in the top 5 bits
    XRGB8888,  // 32 bits: 0x00RRGGBB as a native uint32_t
};
int MovieBytesPerPixel(MoviePixelFormat format);

// What the reader hands out. A width and height of 0 keep the movie's own size; any other size
// stretches the picture to it, each axis on its own.
struct MovieOutputFormat {
    MoviePixelFormat pixels = MoviePixelFormat::XRGB8888;
    int width = 0;
    int height = 0;
    int audioRate = 22050;  // samples per second per channel, 8000..192000
    int audioChannels = 2;  // 1 or 2, 16-bit signed, interleaved
};

struct MovieInfo {
    int width = 0;  // the movie's own frame size
    int height = 0;
    int rateNum = 0;  // frames per second = rateNum / rateDen
    int rateDen = 1;
    uint64_t frameMicros = 0;     // one frame's time on screen
    int64_t frameCount = 0;       // frames the file announces
    uint64_t durationMicros = 0;  // the playing length: frameCount frames
    bool hasAudio = false;
    int audioSourceRate = 0;  // the sound track as stored
    int audioSourceChannels = 0;
    uint64_t audioDurationMicros = 0;  // the sound track's announced length (0 if unknown)
    int outputWidth = 0;               // what FrameAt and ReadAudio deliver
    int outputHeight = 0;
    int audioRate = 0;
    int audioChannels = 0;
};

// A converted picture, valid until the next FrameAt, SetOutputSize or SeekToStart.
struct MovieFrame {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes from one row to the next
    MoviePixelFormat format = MoviePixelFormat::XRGB8888;
    int64_t index = 0;         // the frame's number in the movie, from 0
    uint64_t startMicros = 0;  // when it comes on screen, from the movie's start
};

class MovieReader {
  public:
    // Opens an AVI file and decodes its first frame, so that a movie that opens also shows.
    // On failure *reader is left empty and the result says why.
    static MovieResult Open(const std::string& path, const MovieOutputFormat& output,
                            std::unique_ptr<MovieReader>* reader);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    const MovieInfo& Info() const;

    // The frame on screen at `micros` from the start: the last one whose time has come (the first
    // frame before that). Moving forward decodes only what lies between; moving back starts again
    // from the beginning. Past the last frame the last one stays. A frame that fails to decode is
    // skipped and reported once as MOVIE_ERR_DECODE, with *frame still the one before it.
    MovieResult FrameAt(uint64_t micros, const MovieFrame** frame);
    // True once the picture has no frame after the one FrameAt last gave.
    bool VideoEnded() const;
    // When the frame after the one FrameAt last gave comes due (UINT64_MAX when none follows):
    // the moment a player driven by the clock next has something to show.
    uint64_t NextFrameMicros() const;

    // Changes the delivered picture size (0, 0 = the movie's own); the next FrameAt converts anew.
    MovieResult SetOutputSize(int width, int height);

    // Up to `frames` sample frames of sound (audioChannels samples each) in order; *framesRead is
    // less than asked only at the end of the track. A movie without sound gives none.
    MovieResult ReadAudio(int16_t* samples, size_t frames, size_t* framesRead);
    bool AudioEnded() const;

    // Back to the first frame and the first sound sample.
    MovieResult SeekToStart();

  private:
    struct Impl;
    explicit MovieReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
