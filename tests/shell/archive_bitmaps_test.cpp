// Palettes and bitmaps read from the bitmap archive, the button drawing operations and the
// double click of OurButton.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "shell/button_drawing.h"
#include "shell/our_button.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"

using namespace plat;
using testing_support::PlatformHarness;
using testing_support::TempFolder;

namespace {

// One bitmap's index record as MakeArchive writes it. A negative height means the rows are stored
// top row first, as the "down" bitmap shows. sizeDelta lets a test record a block size that
// differs from the bytes actually appended.
struct TestBitmap {
    std::string name;
    int32_t width, height;
    std::vector<uint8_t> pixels;  // as stored
    uint16_t palette = 0;
    int32_t sizeDelta = 0;  // the recorded size minus the true one
};

// Writes the low `bytes` bytes of v at b[at], low byte first: Put(b, 20, 0x1234, 2) sets b[20] =
// 0x34 and b[21] = 0x12. It never grows b, so at + bytes must already lie inside it.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An archive of one palette ("pal": colour i is red i, green 2i, blue 255 - i, except the
// first eight, which are pure colours) and the given bitmaps.
std::vector<uint8_t> MakeArchive(const std::vector<TestBitmap>& bitmaps, uint16_t paletteCount = 1) {
    // Made at its full size at once: growing it by resize() trips GCC 12's -Warray-bounds at -O3.
    const size_t block = ARCHIVE_HEADER_SIZE + ARCHIVE_INDEX_SIZE;
    // The buffer is zero-filled, so unset index fields, the tails of names and the fourth byte of
    // each colour all stay 0.
    std::vector<uint8_t> b(block + ARCHIVE_PALETTE_BLOCK_SIZE, 0);
    // The header holds the bitmap count in its first two bytes and the palette count in the next
    // two.
    Put(b, 0, static_cast<uint32_t>(bitmaps.size()), 2);
    Put(b, 2, paletteCount, 2);
    // This is the palette's index entry: its name at byte 10, and its block's offset at byte 20.
    // The name is left unterminated, since the zeros after it end it.
    std::memcpy(&b[10], "pal", 3);
    Put(b, 20, static_cast<uint32_t>(block), 4);
    // The palette block opens like a Windows BITMAPINFOHEADER: header size 40, one plane at +12
    // and 8 bits per pixel at +14. PixelBlocksFollowTheLayoutTheirPaletteDescribes patches +14 and
    // +16 to change the layout.
    Put(b, block, 40, 4);
    Put(b, block + 12, 1, 2);
    Put(b, block + 14, 8, 2);
    const uint8_t pure[8][3] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}};
    // Colour i sits at block + 40 + 4i as blue, green, red. The uint8_t casts wrap, so for i = 245
    // green is 490 - 256 = 234, the value the palette test expects.
    for (int i = 0; i < 256; ++i) {
        uint8_t* q = &b[block + 40 + i * 4];
        const uint8_t r = i < 8 ? pure[i][0] : static_cast<uint8_t>(i);
        const uint8_t g = i < 8 ? pure[i][1] : static_cast<uint8_t>(2 * i);
        const uint8_t bl = i < 8 ? pure[i][2] : static_cast<uint8_t>(255 - i);
        q[0] = bl;
        q[1] = g;
        q[2] = r;
    }
    // Bitmap records start at byte 220, 30 bytes each: name at +0, width +10, height +14, block
    // offset +18, block size +22 and palette index +26. A name longer than ten bytes would run
    // into the width.
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const TestBitmap& t = bitmaps[i];
        const size_t r = 220 + i * 30;
        std::memcpy(&b[r], t.name.data(), t.name.size());
        Put(b, r + 10, static_cast<uint32_t>(t.width), 4);
        Put(b, r + 14, static_cast<uint32_t>(t.height), 4);
        // The offset is the size before this bitmap's pixels are appended, so the pixel blocks
        // follow the palette block in index order.
        Put(b, r + 18, static_cast<uint32_t>(b.size()), 4);
        Put(b, r + 22, static_cast<uint32_t>(static_cast<int32_t>(t.pixels.size()) + t.sizeDelta), 4);
        Put(b, r + 26, t.palette, 2);
        b.insert(b.end(), t.pixels.begin(), t.pixels.end());
    }
    return b;
}

// Each test writes its archive bytes to resource.000 in a temporary folder and reads the index
// through the same shell slot the loaders use.
struct ArchiveFixture : ::testing::Test {
    PlatformHarness harness;
    TempFolder folder;

    void Open(const std::vector<uint8_t>& bytes) {
        const std::string path = folder / "resource.000";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // The loaders read from this slot. A test that closes the handle itself must set the slot
        // back to HFILE_ERROR so TearDown does not close it a second time.
        GetShellSlots().archiveFile = _lopen(path.c_str(), OF_READ);
        ASSERT_NE(GetShellSlots().archiveFile, HFILE_ERROR);
        ASSERT_TRUE(ReadArchiveIndex(GetShellSlots().archiveFile));
        // Right and bottom are inclusive: this frame lets a 640 by 480 bitmap keep its size, as
        // BitmapsStretchIntoTheLayoutFrame checks.
        GetLayoutFrame() = LayoutFrame{0, 0, 639, 479};
    }
    void TearDown() override {
        if (GetShellSlots().archiveFile != HFILE_ERROR) _lclose(GetShellSlots().archiveFile);
        // Clears the shell and archive state so the next test finds no handle or index left over.
        ResetShellState();
        GetResourceArchive() = ResourceArchive{};
    }
};

// Reads through the bitmap's surface and turns the stored pixel back into an RGB value. This lets
// 16-bit and palette surfaces be compared in the same terms.
COLORREF BitmapPixel(HBITMAP b, int32_t x, int32_t y) {
    return PixelToColor(b->surface, ReadPixel(b->surface, x, y));
}
SIZE BitmapSize(HBITMAP b) {
    return SIZE{b->surface.width, b->surface.height};
}

TEST_F(ArchiveFixture, PaletteTakesTheSystemsFirstTenStaticFlagsAndSwapsBlueAndRed) {
    Open(MakeArchive({}));
    // The lookup ignores case: the archive stores "pal" and "PAL" finds it.
    HPALETTE p = LoadArchivePalette("PAL");
    ASSERT_NE(p, nullptr);
    const std::vector<PALETTEENTRY>& e = p->palette->entries;
    ASSERT_EQ(e.size(), 256u);
    PALETTEENTRY system[10];
    HDC screen = GetDC(nullptr);
    GetSystemPaletteEntries(screen, 0, 10, system);
    ReleaseDC(nullptr, screen);
    // The first ten entries take the system palette's colours with their flags cleared.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(e[i], (PALETTEENTRY{system[i].peRed, system[i].peGreen, system[i].peBlue, 0})) << i;
    }
    // Colours are stored blue first and read back red first. Entries 10 through 245 carry
    // PC_RESERVED and 246 up carry no flag; entry 246 has green 492 - 256 = 236 and entry 255 has
    // 510 - 256 = 254.
    EXPECT_EQ(e[10], (PALETTEENTRY{10, 20, 245, PC_RESERVED}));
    EXPECT_EQ(e[245], (PALETTEENTRY{245, 234, 10, PC_RESERVED}));
    EXPECT_EQ(e[246], (PALETTEENTRY{246, 236, 9, 0}));
    EXPECT_EQ(e[255], (PALETTEENTRY{255, 254, 0, 0}));
    DeleteObject(p);
    EXPECT_EQ(LoadArchivePalette("main"), nullptr);
}

TEST_F(ArchiveFixture, BottomUpAndTopDownBitmapsWithOddWidthsKeepTheirRows) {
    // Three pixels a row, padded to four: red green blue / yellow cyan magenta.
    const std::vector<uint8_t> bottomUp = {4, 5, 6, 0, 1, 2, 3, 0};
    const std::vector<uint8_t> topDown = {1, 2, 3, 0, 4, 5, 6, 0};
    // A height of -2 stores the top row first, yet the loaded bitmap still reports a height of 2.
    Open(MakeArchive({{"up", 3, 2, bottomUp}, {"down", 3, -2, topDown}}));
    const COLORREF rows[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                 {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)}};
    for (const char* name : {"UP", "Down"}) {
        HBITMAP b = LoadArchiveBitmap(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(BitmapSize(b).cx, 3);
        EXPECT_EQ(BitmapSize(b).cy, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(BitmapPixel(b, x, y), rows[y][x]) << name << " " << x << "," << y;
        // DeleteCountedObject answers nonzero when it frees a bitmap and 0 for null, as the
        // drawing test checks.
        EXPECT_NE(DeleteCountedObject(b), 0);
    }
}

TEST_F(ArchiveFixture, BitmapsStretchIntoTheLayoutFrame) {
    Open(MakeArchive({{"full", 640, 480, std::vector<uint8_t>(640 * 480, 1)}}));
    struct Case {
        LayoutFrame frame;
        int32_t width, height;
    } cases[] = {
        {{0, 0, 1024, 768}, 1025, 769}, {{0, 0, 639, 479}, 640, 480}, {{100, 50, 419, 289}, 320, 240}};
    for (const Case& c : cases) {
        GetLayoutFrame() = c.frame;
        HBITMAP b = LoadArchiveBitmap("full");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(BitmapSize(b).cx, c.width);
        EXPECT_EQ(BitmapSize(b).cy, c.height);
        // The far corner still holds index 1, red, so the stretch reaches the last row and column.
        EXPECT_EQ(BitmapPixel(b, c.width - 1, c.height - 1), RGB(255, 0, 0));
        DeleteCountedObject(b);
    }
}

TEST_F(ArchiveFixture, RecordsThatDoNotFitGiveNoBitmap) {
    const std::vector<uint8_t> two(8, 1);
    // Three pixels pad to four bytes a row, so two rows need 8 bytes, while "short" records 6. The
    // "cabin2" record is reached only by number.
    std::vector<uint8_t> bytes = MakeArchive({
        {"fine", 3, 2, two},
        {"badpal", 3, 2, two, 1},     // palette index beyond the count
        {"short", 3, 2, two, 0, -2},  // a block smaller than the rows need
        {"zero", 0, 2, {}},           // no width
        {"huge", 3, 100000, two},     // far beyond any screen
        {"cabin2", 3, 2, two},
        {"minheight", 3, INT32_MIN, two},  // no magnitude to take
        {"negwidth", -3, 2, two},
    });
    Open(bytes);
    HBITMAP fine = LoadArchiveBitmap("fine");
    EXPECT_NE(fine, nullptr);
    DeleteCountedObject(fine);
    ::testing::internal::CaptureStderr();
    for (const char* name : {"badpal", "short", "zero", "huge", "minheight", "negwidth", "absent"})
        EXPECT_EQ(LoadArchiveBitmap(name), nullptr) << name;
    // Among the refused records, "short" is reported on standard error with its name in quotes.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("\"short\""), std::string::npos);
    // LoadNumberedBitmap joins the base name and the number, so "cabin" with 2 finds the "cabin2"
    // record.
    HBITMAP numbered = LoadNumberedBitmap("cabin", 2);
    EXPECT_NE(numbered, nullptr);
    DeleteCountedObject(numbered);
    // "abcdefghij" followed by "-32768" makes sixteen characters, more than the ten a record's
    // name field holds.
    EXPECT_EQ(LoadNumberedBitmap("abcdefghij", -32768), nullptr);  // cut, never overrun
}

TEST_F(ArchiveFixture, AnIndexEntryOutsideTheFileRefusesTheArchiveAtOpen) {
    const std::vector<uint8_t> two(8, 1);
    const std::vector<uint8_t> whole = MakeArchive({{"fine", 3, 2, two}, {"last", 3, 2, two}});
    const std::string path = folder / "resource.000";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"the last block cut", std::vector<uint8_t>(whole.begin(), whole.end() - 1), "the bitmap \"last\""},
        {"the palette block cut",
         std::vector<uint8_t>(whole.begin(), whole.begin() + ARCHIVE_HEADER_SIZE + ARCHIVE_INDEX_SIZE + 500),
         "the palette \"pal\""},
        {"the index cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 1000),
         "shorter than its index"},
    };
    // Each case rewrites the file and opens it fresh. The handle stays local, so the fixture's
    // slot is never set here.
    for (const Case& c : cases) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        const HFILE file = _lopen(path.c_str(), OF_READ);
        std::string reason;
        // The check happens at open: every block's extent is tested, and reason names the entry or
        // part that fell outside the file.
        EXPECT_FALSE(ReadArchiveIndex(file, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        // After a refusal no bitmap from that index can be found, so nothing of the failed read is
        // kept.
        EXPECT_EQ(FindArchiveBitmap("fine"), nullptr) << c.what;
        _lclose(file);
    }
}

// Pixel blocks in every layout a palette block's header can describe.
TEST_F(ArchiveFixture, PixelBlocksFollowTheLayoutTheirPaletteDescribes) {
    struct Case {
        const char* what;
        uint16_t bits;
        uint32_t compression;
        int32_t width, height;
        std::vector<uint8_t> block;
        std::vector<std::vector<COLORREF>> rows;  // top row first; empty: refused
    };
    const COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), Y = RGB(255, 255, 0),
                   C = RGB(0, 255, 255), K = RGB(0, 0, 0);
    // In the first case, {4,1} paints four of index 1 on the bottom row and {0,0} ends the row.
    // Then {0,3,2,3,4,0} copies 2, 3, 4, padded to an even count, {1,5} adds one cyan, and {0,1}
    // ends the bitmap. In the second case, {0,2,1,1} moves one right and one up, then {4,2} paints
    // green from x = 1; the pixels past the edge are dropped and unpainted ones stay black. The
    // 1-bit byte 0xA0 reads 1, 0, 1: red, black, red.
    const Case cases[] = {
        // Bottom row: a run of four reds; top row: a literal run of three (padded) and a run of one.
        {"RLE8", 8, 1, 4, 2, {4, 1, 0, 0, 0, 3, 2, 3, 4, 0, 1, 5, 0, 1}, {{G, B, Y, C}, {R, R, R, R}}},
        {"RLE8 with a move, past the edge and without an end mark",
         8,
         1,
         3,
         2,
         {0, 2, 1, 1, 4, 2},
         {{K, G, G}, {K, K, K}}},
        {"RLE4", 4, 2, 4, 1, {4, 0x12, 0, 3, 0x34, 0x50, 0, 1}, {{R, G, R, G}}},
        {"4 bits", 4, 0, 3, 1, {0x12, 0x30, 0, 0}, {{R, G, B}}},
        {"1 bit", 1, 0, 3, 1, {0xA0, 0, 0, 0}, {{R, K, R}}},
        {"RLE8 with a literal run cut short", 8, 1, 4, 1, {0, 4, 1, 2}, {}},
        {"RLE8 stored top-down", 8, 1, 2, -1, {2, 1, 0, 1}, {}},
        {"RLE4 at 8 bits", 8, 2, 2, 1, {2, 0x11, 0, 1}, {}},
        {"24 bits", 24, 0, 1, 1, {0, 0, 255, 0}, {}},
        {"bit fields", 16, 3, 1, 1, {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = MakeArchive({{"pic", c.width, c.height, c.block}});
        const size_t palette = ARCHIVE_HEADER_SIZE + ARCHIVE_INDEX_SIZE;
        // Bit count and compression live in the palette block, so the layout belongs to the
        // palette rather than the bitmap. The values 0, 1, 2 and 3 are the Windows BI_RGB,
        // BI_RLE8, BI_RLE4 and BI_BITFIELDS codes.
        Put(bytes, palette + 14, c.bits, 2);
        Put(bytes, palette + 16, c.compression, 4);
        Open(bytes);
        GetLayoutFrame() = LayoutFrame{0, 0, 639, 479};
        ::testing::internal::CaptureStderr();
        HBITMAP b = LoadArchiveBitmap("pic");
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Refused layouts give null and name the bitmap and its archive on standard error.
        if (c.rows.empty()) {
            EXPECT_EQ(b, nullptr) << c.what;
            EXPECT_NE(err.find("\"pic\" of resource.000 is not drawn"), std::string::npos) << c.what << err;
        } else {
            ASSERT_NE(b, nullptr) << c.what;
            for (size_t y = 0; y < c.rows.size(); ++y)
                for (size_t x = 0; x < c.rows[y].size(); ++x)
                    EXPECT_EQ(BitmapPixel(b, static_cast<int32_t>(x), static_cast<int32_t>(y)), c.rows[y][x])
                        << c.what << " at " << x << "," << y;
            DeleteCountedObject(b);
        }
        // Open overwrites the slot without closing what was there. Each case therefore closes its
        // own handle and marks the slot empty for the next case and for TearDown.
        _lclose(GetShellSlots().archiveFile);
        GetShellSlots().archiveFile = HFILE_ERROR;
    }
}

TEST_F(ArchiveFixture, AClosedArchiveGivesNothing) {
    Open(MakeArchive({{"fine", 3, 2, std::vector<uint8_t>(8, 1)}}));
    _lclose(GetShellSlots().archiveFile);
    GetShellSlots().archiveFile = HFILE_ERROR;
    // With the slot marked closed the loaders give nothing, even though the index was read at
    // open.
    EXPECT_EQ(LoadArchiveBitmap("fine"), nullptr);
    EXPECT_EQ(LoadArchivePalette("pal"), nullptr);
}

// Button drawing on 16-bit bitmaps.
struct Drawing : ::testing::Test {
    PlatformHarness harness;
    std::vector<HBITMAP> made;

    // Fills a w by h 16-bit bitmap, giving pixels within `border` of any edge the outside colour
    // and the rest the inside colour. For example, Solid(6, 4, c, o, 1) has c only at x 1..4, y
    // 1..2. Every bitmap is kept in made and deleted in TearDown.
    HBITMAP Solid(int32_t w, int32_t h, COLORREF inside, COLORREF outside = 0, int32_t border = 0) {
        HBITMAP b = CreateBitmapOfDepth(w, h, 16);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = x >= border && y >= border && x < w - border && y < h - border;
                WritePixel(b->surface, x, y, ColorToPixel(b->surface, in ? inside : outside));
            }
        made.push_back(b);
        return b;
    }
    void TearDown() override {
        for (HBITMAP b : made)
            DeleteObject(b);
    }
};

TEST_F(Drawing, MaskedButtonComposesBackgroundMaskAndPicture) {
    const COLORREF bg = RGB(0, 0, 255), pic = RGB(255, 0, 0);
    HBITMAP background = Solid(6, 4, bg);
    HBITMAP mask = Solid(6, 4, RGB(0, 0, 0), RGB(255, 255, 255), 1);  // black under the picture
    HBITMAP picture = Solid(6, 4, pic, RGB(0, 0, 0), 1);              // black around it
    // Without a picture, the mask's black clears the centre. Without a mask, the red picture and
    // the blue background combine to magenta. With neither, only the background shows.
    struct Case {
        HBITMAP picture, mask;
        COLORREF centre, edge;
    } cases[] = {
        {picture, mask, pic, bg},
        {nullptr, mask, RGB(0, 0, 0), bg},
        {picture, nullptr, RGB(255, 0, 255), bg},
        {nullptr, nullptr, bg, bg},
    };
    for (const Case& c : cases) {
        HBITMAP target = Solid(10, 10, RGB(255, 255, 255));
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, target);
        DRAWITEMSTRUCT item{};
        item.hDC = dc;
        item.rcItem = RECT{2, 3, 5, 5};  // smaller than the background: its size wins
        DrawMaskedButton(&item, c.picture, background, c.mask);
        SelectObject(dc, old);
        DeleteDC(dc);
        // The 6 by 4 background lands at the rect's corner (2,3) and covers x 2..7, y 3..6. So
        // (4,5) is the inside, (7,6) the rim, and (8,6) and (7,7) lie outside and stay white.
        EXPECT_EQ(BitmapPixel(target, 2, 3), c.edge);
        EXPECT_EQ(BitmapPixel(target, 4, 5), c.centre);
        EXPECT_EQ(BitmapPixel(target, 7, 6), c.edge);
        EXPECT_EQ(BitmapPixel(target, 8, 6), RGB(255, 255, 255));
        EXPECT_EQ(BitmapPixel(target, 7, 7), RGB(255, 255, 255));
    }
}

TEST_F(Drawing, ButtonBitmapFollowsTheSelectedStateAndPieceCopies) {
    // Blue rim, green inside; the item is a pixel smaller than the picture each way.
    HBITMAP normal = Solid(6, 6, RGB(0, 255, 0), RGB(0, 0, 255), 1), pressed = Solid(6, 6, RGB(255, 0, 255));
    HBITMAP target = Solid(10, 10, RGB(0, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    item.rcItem = RECT{1, 1, 6, 6};
    DrawButtonBitmap(&item, normal, pressed);
    // Copied from the picture's corner, not squashed: the far rim stays outside the item.
    EXPECT_EQ(BitmapPixel(target, 1, 1), RGB(0, 0, 255));
    // The item is 5 by 5 from (1,1), so (5,5) shows the picture's (4,4), still green, and (5,1)
    // shows its top rim.
    EXPECT_EQ(BitmapPixel(target, 5, 5), RGB(0, 255, 0));
    EXPECT_EQ(BitmapPixel(target, 5, 1), RGB(0, 0, 255));
    EXPECT_EQ(BitmapPixel(target, 6, 6), RGB(0, 0, 0));
    item.itemState = ODS_SELECTED;
    item.rcItem = RECT{1, 1, 9, 9};  // larger than the picture: the rest stays as it was
    DrawButtonBitmap(&item, normal, pressed);
    EXPECT_EQ(BitmapPixel(target, 1, 1), RGB(255, 0, 255));
    EXPECT_EQ(BitmapPixel(target, 6, 6), RGB(255, 0, 255));
    // Pressed is drawn at its own 6 by 6 size, covering 1..6 each way, so (7,7) keeps the black
    // from before.
    EXPECT_EQ(BitmapPixel(target, 7, 7), RGB(0, 0, 0));
    EXPECT_EQ(BitmapPixel(target, 9, 9), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);

    // A 2 by 2 copy starting at (6,6). Its (0,0) is pressed's last pixel and its (1,1) is the
    // untouched black at (7,7).
    HBITMAP piece = CutBitmapPiece(target, 6, 6, 2, 2);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(BitmapSize(piece).cx, 2);
    EXPECT_EQ(BitmapPixel(piece, 0, 0), RGB(255, 0, 255));
    EXPECT_EQ(BitmapPixel(piece, 1, 1), RGB(0, 0, 0));
    EXPECT_NE(DeleteCountedObject(piece), 0);
    // A zero width gives no piece.
    EXPECT_EQ(CutBitmapPiece(target, 0, 0, 0, 2), nullptr);
    EXPECT_EQ(DeleteCountedObject(nullptr), 0);
}

// OurButton in front of the procedure it forwards to.
std::vector<std::string> seen;

// Stands in for the procedure OurButtonProc forwards to. It is put in the shell slot before the
// windows are made.
LRESULT RecordingButton(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDBLCLK) seen.push_back("button");
    if (msg == WM_ERASEBKGND) seen.push_back("erase");
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
// Records the double-click notice with its wParam and lParam, so its order against the button's
// own entry can be checked.
LRESULT RecordingParent(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == MSG_BUTTON_DBLCLK)
        seen.push_back("parent " + std::to_string(wParam) + " " + std::to_string(lParam));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(OurButton, TellsTheParentOfADoubleClickBeforeTheButtonSeesIt) {
    PlatformHarness harness;
    seen.clear();
    // ResetShellState at the end puts this slot back, since this test has no fixture TearDown.
    GetShellSlots().buttonProc = RecordingButton;
    WNDCLASS parentClass{};
    parentClass.lpfnWndProc = RecordingParent;
    parentClass.lpszClassName = "TestParent";
    WNDCLASS buttonClass{};
    buttonClass.lpfnWndProc = OurButtonProc;
    buttonClass.lpszClassName = "TestOurButton";
    ASSERT_NE(RegisterClass(&parentClass), 0);
    ASSERT_NE(RegisterClass(&buttonClass), 0);
    HWND parent = CreateWindow("TestParent", "", WS_POPUP, 0, 0, 100, 100, nullptr, 0, nullptr, nullptr);
    // The HMENU value 18 is the child's id, and it reappears as the notice's wParam.
    HWND button =
        CreateWindow("TestOurButton", "", WS_CHILD, 0, 0, 20, 20, parent, HMENU{18}, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    // Drops whatever window creation recorded, so only the two messages below are counted.
    seen.clear();
    SendMessage(button, WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 4));
    // OurButtonProc answers the erase itself with 1, and no "erase" entry reaches the recorded
    // procedure.
    EXPECT_EQ(SendMessage(button, WM_ERASEBKGND, 0, 0), 1);
    // The parent hears first, with the id 18 and an lParam of 0 rather than the click point (3,4).
    // Only then does the forwarded double click reach the button.
    EXPECT_EQ(seen, (std::vector<std::string>{"parent 18 0", "button"}));
    DestroyWindow(parent);
    UnregisterClass("TestOurButton", nullptr);
    UnregisterClass("TestParent", nullptr);
    ResetShellState();
}

}  // namespace
