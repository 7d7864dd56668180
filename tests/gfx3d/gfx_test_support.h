// Small fixtures for the library's tests: an open library, a scratch folder, images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"

namespace gfx_test {

constexpr GfxFixed F(double v) {
    return GfxRealToFixed(v);
}

// A folder of its own under the system's temporary folder, removed afterwards.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& Path() const { return path_; }
    std::string Write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};

// 24-bit ".bmp" bytes of 0xRRGGBB pixels, rows from the top.
std::string Bmp24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
// 8-bit ".bmp" bytes with the given palette (0xRRGGBB each).
std::string Bmp8(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                 const std::vector<uint32_t>& palette);

class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    ScratchFolder folder;
};

}  // namespace gfx_test
