// The harness itself: the PNG it writes of the desktop, and its recorded message boxes.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/gdi/brush.h"
#include "platform/gdi/surface.h"
#include "support/platform_harness.h"

namespace {

using namespace plat;
using testing_support::PlatformHarness;

// Builds a 32 by 16 harness at 8 bits, so the desktop is palette-indexed.
TEST(Harness, WritesTheDesktopAsAPngAndRecordsBoxes) {
    PlatformHarness harness(32, 16, 8);
    Surface& d = GetDesktopSurface();
    // Fills the left half with palette index 249, which the harness is expected to show as pure
    // red.
    FillSurfaceRect(d, RECT{0, 0, 16, 16}, 249);
    std::string path = ::testing::TempDir() + "harness_desktop.png";
    ASSERT_TRUE(harness.WritePng(path));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG needs at least 33 bytes for the 8-byte signature and the IHDR chunk (4 length, 4 type,
    // 13 data, 4 CRC).
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Width and height, big-endian, in the header chunk.
    EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 32);
    EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 16);
    EXPECT_EQ(harness.Pixel(3, 3), RGB(255, 0, 0));
    EXPECT_FALSE(harness.WritePng("/nonexistent-folder/x.png"));

    // The harness records boxes instead of showing them and answers each with boxAnswer, which
    // MessageBox returns.
    harness.boxAnswer = IDCANCEL;
    EXPECT_EQ(MessageBox(nullptr, "Can't Find  File RESOURCE.000 \n               Good-bye!", "ERROR",
                         MB_OK | MB_ICONERROR),
              IDCANCEL);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].caption, "ERROR");
    EXPECT_EQ(harness.boxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(harness.boxes[0].owner, nullptr);
}

}  // namespace
