#include "bitmap_archive.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "art_catalog.h"
#include "art_pictures.h"
#include "shell/resource_archive.h"

namespace mkdata {

namespace {

constexpr size_t HEADER_SIZE = ARCHIVE_HEADER_SIZE;
constexpr size_t PALETTE_RECORDS = ARCHIVE_MAX_PALETTES;
constexpr size_t PALETTE_RECORD_SIZE = ARCHIVE_PALETTE_RECORD_SIZE;
constexpr size_t BITMAP_RECORD_SIZE = ARCHIVE_BITMAP_RECORD_SIZE;
constexpr size_t NAME_SIZE = ARCHIVE_NAME_SIZE;
constexpr size_t DATA_START = ARCHIVE_HEADER_SIZE + ARCHIVE_INDEX_SIZE;

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}
void PutName(std::vector<uint8_t>& out, size_t at, const std::string& name) {
    std::memcpy(&out[at], name.c_str(), std::min(name.size(), NAME_SIZE - 1));
}

// The palette block: a 40-byte 8-bit bitmap header and 256 colours (blue, green, red, 0).
void AppendPaletteBlock(std::vector<uint8_t>& out, const std::array<Rgb, 256>& colours) {
    const size_t at = out.size();
    out.resize(at + 40 + 256 * 4, 0);
    Put32(out, at, 40);        // header size
    Put16(out, at + 12, 1);    // planes
    Put16(out, at + 14, 8);    // bits per pixel; compression 0 (none); width and height per bitmap
    Put32(out, at + 32, 256);  // colours used
    for (size_t i = 0; i < 256; ++i) {
        out[at + 40 + i * 4] = colours[i].b;
        out[at + 40 + i * 4 + 1] = colours[i].g;
        out[at + 40 + i * 4 + 2] = colours[i].r;
    }
}

}  // namespace

std::vector<uint8_t> BuildBitmapArchive() {
    const auto& palettes = ArtPalettes();
    const auto& catalog = ArtCatalog();
    std::vector<uint8_t> out(DATA_START, 0);
    Put16(out, 0, static_cast<uint32_t>(catalog.size()));
    Put16(out, 2, static_cast<uint32_t>(palettes.size()));

    std::vector<std::array<Rgb, 256>> colours;
    for (size_t p = 0; p < palettes.size(); ++p) {
        const Rgb theme{palettes[p].red, palettes[p].green, palettes[p].blue};
        colours.push_back(MakeArtPalette(theme));
        const size_t record = HEADER_SIZE + p * PALETTE_RECORD_SIZE;
        PutName(out, record, palettes[p].name);
        Put32(out, record + NAME_SIZE, static_cast<uint32_t>(out.size()));
        AppendPaletteBlock(out, colours.back());
    }

    for (size_t i = 0; i < catalog.size(); ++i) {
        const ArtBitmap& b = catalog[i];
        size_t p = 0;
        while (p < palettes.size() && b.palette != palettes[p].name)
            ++p;
        if (p == palettes.size() || b.name.size() >= NAME_SIZE || i >= ARCHIVE_MAX_BITMAPS) {
            std::fprintf(stderr, "mkdata: bad art row %s\n", b.name.c_str());
            ReleaseArtFonts();
            return {};
        }
        const Rgb theme{palettes[p].red, palettes[p].green, palettes[p].blue};
        const std::vector<uint8_t> pixels = DrawArtBitmap(b, colours[p], theme);
        const size_t row = (static_cast<size_t>(b.width) + 3) & ~size_t{3};
        const size_t at = out.size();
        out.resize(at + row * b.height, 0);
        for (int32_t y = 0; y < b.height; ++y) {  // bottom-up
            std::memcpy(&out[at + (b.height - 1 - y) * row], &pixels[static_cast<size_t>(y) * b.width],
                        b.width);
        }
        const size_t record = HEADER_SIZE + PALETTE_RECORDS * PALETTE_RECORD_SIZE + i * BITMAP_RECORD_SIZE;
        PutName(out, record, b.name);
        Put32(out, record + 10, static_cast<uint32_t>(b.width));
        Put32(out, record + 14, static_cast<uint32_t>(b.height));
        Put32(out, record + 18, static_cast<uint32_t>(at));
        Put32(out, record + 22, static_cast<uint32_t>(row * b.height));
        Put16(out, record + 26, static_cast<uint32_t>(p));
    }
    ReleaseArtFonts();
    return out;
}

}  // namespace mkdata
