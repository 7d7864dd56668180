/*
 * Provides the shared fixtures for the library's tests: a scratch folder under the system's
 * temporary folder, ".bmp" bytes built by hand, and a fixture that opens the library. Headers lays
 * out the 14-byte file header and the 40-byte info header, with every field little-endian. Bmp24
 * and Bmp8 put the palette and then the pixel rows after those headers, writing the last row first
 * and padding each row to a multiple of four bytes. LibraryTest opens the library with its search
 * path set to its own folder, so files a test writes there are found by their bare names.
 */
#include "gfx_test_support.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace gfx_test {

namespace {

// Low byte first, as the bitmap format stores its fields.
void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 255));
    s.push_back(static_cast<char>((v >> 8) & 255));
}

// The low half goes first, so the four bytes come out little-endian.
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

std::string Headers(int32_t width, int32_t height, int32_t bits, uint32_t paletteCount, size_t pixelBytes) {
    // The pixels start after both headers and four bytes per palette entry: 256 entries give 14 +
    // 40 + 1024 = 1078.
    const uint32_t offset = 14 + 40 + paletteCount * 4;
    std::string s = "BM";
    Put32(s, static_cast<uint32_t>(offset + pixelBytes));
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom-up, which is why both writers start from
    // the last row.
    Put32(s, static_cast<uint32_t>(height));
    Put16(s, 1);
    Put16(s, static_cast<uint32_t>(bits));
    Put32(s, 0);
    Put32(s, static_cast<uint32_t>(pixelBytes));
    // 2835 pixels per metre is about 72 dots per inch, in both directions.
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, paletteCount);
    Put32(s, 0);
    return s;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    namespace fs = std::filesystem;
    std::random_device rd;
    // A random number in the name keeps folders of separate fixtures apart.
    path_ = (fs::temp_directory_path() / ("gfx3d_test_" + std::to_string(rd()))).string();
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    const std::string full = path_ + "/" + name;
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete when the path is returned.
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

std::string Bmp24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    // Rows are rounded up to four bytes: width 5 gives 15 bytes, padded to 16.
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    std::string s = Headers(width, height, 24, 0, row * height);
    for (int32_t y = height - 1; y >= 0; --y) {
        std::string line(row, '\0');
        for (int32_t x = 0; x < width; ++x) {
            // pixels is top row first, so row y of the image is read here even though rows are
            // written bottom-up; bytes go blue, green, red.
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            line[x * 3] = static_cast<char>(p & 255);
            line[x * 3 + 1] = static_cast<char>((p >> 8) & 255);
            line[x * 3 + 2] = static_cast<char>((p >> 16) & 255);
        }
        s += line;
    }
    return s;
}

std::string Bmp8(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                 const std::vector<uint32_t>& palette) {
    // One byte per pixel, rounded up: width 5 gives 8.
    const size_t row = (static_cast<size_t>(width) + 3) & ~size_t{3};
    std::string s = Headers(width, height, 8, static_cast<uint32_t>(palette.size()), row * height);
    for (uint32_t c : palette)
        Put32(s, c & 0xFFFFFF);
    for (int32_t y = height - 1; y >= 0; --y) {
        std::string line(row, '\0');
        for (int32_t x = 0; x < width; ++x)
            line[x] = static_cast<char>(indices[static_cast<size_t>(y) * width + x]);
        s += line;
    }
    return s;
}

void LibraryTest::SetUp() {
    GfxSetDisplayDepth(16);
    ASSERT_EQ(GfxOpenLibrary("MSWindows", nullptr), 1);
    // Nothing else is on the path, so only this folder is searched.
    ASSERT_EQ(GfxSetSearchPath(folder.Path().c_str(), GFX_PATH_REPLACE), 1);
}

void LibraryTest::TearDown() {
    GfxCloseLibrary();
}

}  // namespace gfx_test
