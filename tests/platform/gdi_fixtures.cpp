/*
 * Shared fixtures for the GDI tests. The core is a 256-entry game-like palette made of the 20
 * static colours, a 6x6x6 colour cube and a grey ramp. A realised copy of it lives in a
 * function-local static that GameLikePalette and PixelOf read, so RealiseGameLikePalette has to
 * run first, as the calls test's SetUp does. Builders also make a filled surface, a 640x480
 * test-card bitmap, and the text card's lines and background.
 */
#include "gdi_fixtures.h"

namespace testing_support {

plat::LOGPALETTE GameLikeLogPalette() {
    plat::LOGPALETTE lp;
    lp.palNumEntries = 256;
    // The default palette holds the 20 static colours in order.
    const plat::LogicalPalette& statics = plat::DefaultPalette();
    // Static entries 0 to 9 go first and 10 to 19 go at 246 to 255, leaving 10 to 245 for the
    // game's colours.
    for (int i = 0; i < 10; ++i) {
        lp.palPalEntry[i] = statics.entries[i];
        lp.palPalEntry[246 + i] = statics.entries[10 + i];
    }
    int e = 10;
    // The cube fills entries 10 to 225 at index 10 + r * 36 + g * 6 + b, with level steps of 51.
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                // Black and white stay only in the static entries, as masks need them there.
                uint8_t cr = static_cast<uint8_t>(r * 51), cg = static_cast<uint8_t>(g * 51),
                        cb = static_cast<uint8_t>(b * 51);
                // The cube's black and white become 4 and 250, so an exact match for 0 or 255 only
                // finds a static entry.
                if (r == g && g == b && (r == 0 || r == 5))
                    cr = cg = cb = static_cast<uint8_t>(r == 0 ? 4 : 250);
                lp.palPalEntry[e++] = plat::PALETTEENTRY{cr, cg, cb, plat::PC_RESERVED};
            }
        }
    }
    // The remaining 20 entries, 226 to 245, become a grey ramp 8, 20, ..., 236.
    for (int k = 0; e < 246; ++k, ++e) {
        const uint8_t v = static_cast<uint8_t>(8 + k * 12);
        lp.palPalEntry[e] = plat::PALETTEENTRY{v, v, v, plat::PC_RESERVED};
    }
    return lp;
}

namespace {

// One palette for the process, so every caller sees the copy last realised.
plat::LogicalPalette& Palette() {
    static plat::LogicalPalette palette;
    return palette;
}

}  // namespace

const plat::LogicalPalette& RealiseGameLikePalette() {
    // Resets first so the realisation starts from a fresh system palette whatever earlier tests
    // realised.
    plat::ResetSystemPalette();
    plat::MakeLogicalPalette(GameLikeLogPalette(), Palette());
    plat::RealizeLogicalPalette(Palette(), false);
    return Palette();
}

const plat::LogicalPalette& GameLikePalette() {
    return Palette();
}

plat::Surface BlankBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t pixel) {
    plat::Surface bitmap;
    plat::InitSurface(bitmap, width, height, bitsPerPixel);
    // Fills the whole surface, clipped to its own bounds.
    plat::FillViewRect(SurfacePixels(bitmap), plat::PixelViewBounds(SurfacePixels(bitmap)),
                       plat::PixelViewBounds(SurfacePixels(bitmap)), pixel);
    return bitmap;
}

TestCardDib MakeTestCardDib() {
    TestCardDib dib;
    dib.info.bmiHeader.biWidth = 640;
    // A positive height means rows are stored bottom first, hence the 479 - y row below.
    dib.info.bmiHeader.biHeight = 480;
    const plat::LOGPALETTE lp = GameLikeLogPalette();
    for (size_t i = 0; i < 256; ++i) {
        const plat::PALETTEENTRY& e = lp.palPalEntry[i];
        // RGBQUAD is laid out blue, green, red, so each palette entry is reordered.
        dib.info.bmiColors[i] = plat::RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    // One byte per pixel; 640 is a multiple of four, so the rows need no padding.
    dib.pixels.resize(640 * 480);
    for (int32_t y = 0; y < 480; ++y) {
        for (int32_t x = 0; x < 640; ++x) {
            uint8_t index =
                static_cast<uint8_t>(10 + ((x / 80) % 6) * 36 + ((y / 80) % 6) * 6 + (x / 80 + y / 80) % 6);
            // A checkerboard of static black and white fills the central 128x96 block.
            if (x >= 256 && x < 384 && y >= 192 && y < 288) index = (x + y) % 2 ? 255 : 0;
            // Later lines override earlier ones: vertical grid lines, then horizontal ones, then
            // both diagonals drawn over all.
            if (x % 64 == 0) index = 255;
            if (y % 48 == 47) index = 0;
            if (x == y || x == 639 - y) index = 249;
            dib.pixels[static_cast<size_t>((479 - y) * 640 + x)] = index;
        }
    }
    return dib;
}

const std::vector<TextCardLine>& TextCardLines() {
    using namespace plat;
    // Seven lines cover left, centre and right alignment, heavier weights, opaque backgrounds and
    // a second face.
    static const std::vector<TextCardLine> lines = {
        {"Arial", 18, FW_NORMAL, TA_LEFT | TA_TOP, false, RGB(0, 255, 255), "012345 left"},
        {"Arial", 18, FW_NORMAL, TA_CENTER | TA_TOP, false, RGB(255, 255, 0), "001230 centre"},
        {"Arial", 18, FW_NORMAL, TA_RIGHT | TA_TOP, false, RGB(255, 0, 0), "right 987"},
        {"Arial", 24, 900, TA_CENTER | TA_TOP, false, RGB(192, 192, 192), "Save game"},
        {"Arial", 20, 900, TA_LEFT | TA_TOP, true, RGB(0, 255, 255), "Opaque"},
        {"MS Sans Serif", 13, FW_NORMAL, TA_LEFT | TA_TOP, false, RGB(255, 255, 255), "MS Sans Serif: OK"},
        {"MS Sans Serif", 13, FW_BOLD, TA_CENTER | TA_TOP, true, RGB(0, 0, 0), "Cancel"},
    };
    return lines;
}

void PaintTextCardBackground(const plat::PixelView& view) {
    for (int32_t y = 0; y < view.height; ++y) {
        for (int32_t x = 0; x < view.width; ++x) {
            // Red rises one step every two columns while green and blue stay fixed, so the
            // background varies across the card.
            plat::PutViewPixel(view, x, y,
                               PixelOf(plat::RGB(static_cast<uint8_t>(x / 2), 40, 60), view.bitsPerPixel));
        }
    }
}

uint32_t PixelOf(plat::COLORREF colour, int32_t bitsPerPixel) {
    // Sets the palette-relative flag, so at 8 bits the colour is matched within the game-like
    // palette.
    return plat::ColourToPixel(colour | 0x02000000u, GameLikePalette(), bitsPerPixel);
}

}  // namespace testing_support
