// Writes an AVI movie through libavcodec and libavformat: cinepak or msvideo1 pictures with a
// 16-bit PCM sound track, the same bytes on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace mkdata {

enum class AviVideoCodec { CINEPAK, MSVIDEO1 };

struct AviParams {
    int width = 320;  // multiples of 4
    int height = 240;
    int fps = 15;
    int frames = 30;
    AviVideoCodec codec = AviVideoCodec::CINEPAK;
    int keyInterval = 15;   // frames between key frames
    int audioRate = 22050;  // mono 16-bit; a multiple of fps so that each frame gets whole samples
};

// Paints frame `index` as 24-bit RGB (red first) rows of `pitch` bytes.
using AviFrameFn = std::function<void(int index, uint8_t* rgb, int pitch)>;

// Encodes the movie into memory; false (after saying why on stderr) on failure.
bool EncodeAvi(const AviParams& params, const AviFrameFn& drawFrame, const std::vector<int16_t>& sound,
               std::vector<uint8_t>* out);

}  // namespace mkdata
