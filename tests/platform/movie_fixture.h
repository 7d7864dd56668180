// A small movie made for the test: each frame one flat colour, so that a test can tell from one
// pixel which frame a window shows, and a steady tone for its sound.
#pragma once

#include <cstdint>
#include <string>

namespace movie_test {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFps = 10;  // a frame every 100 ms
constexpr int kFrames = 10;
constexpr uint32_t kLengthMs = 1000 * kFrames / kFps;
constexpr uint32_t kFrameMs = 1000 / kFps;

// Frame i's colour as 0xRRGGBB: colours of the 8-bit desktop's static palette, far apart.
uint32_t FrameColour(int index);
// Writes the movie; false when encoding fails.
bool WriteTestMovie(const std::string& path);

// Whether a shown colour is the frame's colour within what the codec loses.
bool NearColour(uint32_t shownRgb, uint32_t wantedRgb);

}  // namespace movie_test
