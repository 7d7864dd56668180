// The sample movies of the data set: what each one shows and sounds like. Tests read the same
// table to know what to expect of every file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "avi_writer.h"
#include "data_tree.h"

namespace mkdata {

constexpr int kMovieFps = 15;
constexpr int kMovieAudioRate = 11025;  // mono, 16-bit
constexpr int kMovieSamplesPerFrame = kMovieAudioRate / kMovieFps;

// The bottom strip of every sample movie shows how far it has played: white from the left edge
// up to this column, black after it.
constexpr int kMovieMarkerHeight = 12;
constexpr int MovieMarkerEnd(int frame, int frames, int width) {
    return (frame + 1) * width / frames;
}

enum class MovieScene { RINGS, SLIDE, BOUNCE, STRIPES, ROBOT, FLOORS };

struct SampleMovie {
    const char* file;
    const char* title;
    int width;
    int height;
    int frames;
    AviVideoCodec codec;
    MovieScene scene;
    uint32_t top;  // background, 0xRRGGBB, from top to bottom
    uint32_t bottom;
    int chord[3];  // tones in Hz, 0 = none
};

std::span<const SampleMovie> SampleMovies();

// The picture of frame `index` as 24-bit RGB, and the whole sound track.
void DrawSampleMovieFrame(const SampleMovie& movie, int index, uint8_t* rgb, int pitch);
std::vector<int16_t> SampleMovieSound(const SampleMovie& movie);
// The whole AVI file of a movie, as the data set holds it.
bool EncodeSampleMovie(const SampleMovie& movie, std::vector<uint8_t>* bytes);

bool WriteMovies(const DataTree& tree);

}  // namespace mkdata
