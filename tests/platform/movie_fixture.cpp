/*
 * Encodes the test movie in memory with the AVI encoder, writes it to disk, and compares colours
 * for tests that read a frame back. WriteTestMovie sets size, rate and frame count from the shared
 * constants, asks for a key frame every five frames and 22050 Hz sound, and paints each frame
 * through the encoder's callback. FrameColour is both what the callback paints and what a test
 * expects.
 */
#include "movie_fixture.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "avi_writer.h"

namespace movie_test {

uint32_t FrameColour(int index) {
    static const uint32_t colours[kFrames] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                              0xFF00FF, 0x808080, 0x800000, 0x008000, 0x000080};
    // The index wraps, so index 10 gives frame 0's colour.
    return colours[index % kFrames];
}

bool WriteTestMovie(const std::string& path) {
    mkdata::AviParams params;
    params.width = kWidth;
    params.height = kHeight;
    params.fps = kFps;
    params.frames = kFrames;
    params.codec = mkdata::AviVideoCodec::MSVIDEO1;
    params.keyInterval = 5;
    params.audioRate = 22050;
    // One second of samples: 22050 * 10 frames / 10 fps.
    std::vector<int16_t> sound(size_t(params.audioRate) * kFrames / kFps);
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] = (i / 25) % 2 ? 8000 : -8000;  // a 441 Hz square wave
    std::vector<uint8_t> bytes;
    bool ok = mkdata::EncodeAvi(
        params,
        [](int index, uint8_t* rgb, int pitch) {
            uint32_t c = FrameColour(index);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    // Three bytes a pixel, red first, with rows pitch bytes apart.
                    uint8_t* p = rgb + y * pitch + 3 * x;
                    p[0] = uint8_t(c >> 16);
                    p[1] = uint8_t(c >> 8);
                    p[2] = uint8_t(c);
                }
            }
        },
        sound, &bytes);
    if (!ok) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // False also when opening or writing the file fails.
    return bool(out);
}

bool NearColour(uint32_t shown, uint32_t wanted) {
    // Checks blue, green and red in turn; any channel more than 24 off fails.
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int((shown >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)) > 24) return false;
    }
    return true;
}

}  // namespace movie_test
