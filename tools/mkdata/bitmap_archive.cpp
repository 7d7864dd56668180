#include "bitmap_archive.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "art_catalog.h"
#include "art_pictures.h"
#include "shell/resource_archive.h"
#include "texture_colours.h"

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

void PutPaletteColours(std::vector<uint8_t>& out, size_t at, const std::array<Rgb, 256>& colours) {
    for (size_t i = 0; i < 256; ++i) {
        out[at + 40 + i * 4] = colours[i].b;
        out[at + 40 + i * 4 + 1] = colours[i].g;
        out[at + 40 + i * 4 + 2] = colours[i].r;
    }
}

// The palette block: a 40-byte 8-bit bitmap header and 256 colours (blue, green, red, 0).
void AppendPaletteBlock(std::vector<uint8_t>& out, const std::array<Rgb, 256>& colours) {
    const size_t at = out.size();
    out.resize(at + 40 + 256 * 4, 0);
    Put32(out, at, 40);        // header size
    Put16(out, at + 12, 1);    // planes
    Put16(out, at + 14, 8);    // bits per pixel; compression 0 (none); width and height per bitmap
    Put32(out, at + 32, 256);  // colours used
    PutPaletteColours(out, at, colours);
}

// The light levels at which the rooms show their textures: from the darkest corner of an unlit
// room to full light, each a step brighter than the one before; the finer steps for the colours
// that cover the rooms, the coarser ones for the lines and trims.
constexpr double VIEW_LIGHT_FIRST = 0.04, SURFACE_LIGHT_STEP = 1.15, DETAIL_LIGHT_STEP = 1.4;

// A colour's distance from another as the eye tells them apart: on the square roots of the
// channels, which spreads the dark shades out; green weighs most and blue least.
int32_t SeenDistance(Rgb a, Rgb b) {
    static const std::array<int32_t, 256> roots = [] {
        std::array<int32_t, 256> r{};
        for (int v = 0; v < 256; ++v)
            r[v] = static_cast<int32_t>(std::lround(std::sqrt(v * 255.0)));
        return r;
    }();
    const auto seen = [](uint8_t v) { return roots[v]; };
    const int32_t dr = seen(a.r) - seen(b.r), dg = seen(a.g) - seen(b.g), db = seen(a.b) - seen(b.b);
    return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// On a 256-colour screen the quest's view is drawn through its palette, and a colour cube has
// only a few dark levels: a dim room would show its walls in the cube's few dark colours. So the
// entries of 10-245 that none of the palette's bitmaps uses are chosen afresh, one at a time,
// each time the candidate farthest from every colour the palette holds: first, for up to
// VIEW_TEXTURE_SHARE of them, the floor textures' colours at the rooms' light levels; then the
// colours the palette held there (the cube and its greys), for the robots, the enemies and
// everything else the view shows.
constexpr double VIEW_TEXTURE_SHARE = 3.0 / 4;

void AddViewColours(std::array<Rgb, 256>& colours, const std::array<bool, 256>& used) {
    std::vector<Rgb> textures, others;
    const auto shades = [&textures](const std::vector<Rgb>& bases, double step) {
        for (const Rgb c : bases)
            for (double f = VIEW_LIGHT_FIRST; f <= 1.0; f *= step)
                textures.push_back(Shade(c, f));
    };
    shades(FloorSurfaceColours(), SURFACE_LIGHT_STEP);
    shades(FloorDetailColours(), DETAIL_LIGHT_STEP);
    std::vector<int> free;
    for (int i = 10; i < 246; ++i) {
        if (used[i]) continue;
        free.push_back(i);
        others.push_back(colours[i]);
    }
    std::vector<Rgb> held;
    for (int i = 0; i < 256; ++i)
        if (used[i] || i < 10 || i >= 246) held.push_back(colours[i]);
    const auto farthest = [&held](const std::vector<Rgb>& candidates) {
        size_t far = 0;
        int32_t farGap = -1;
        for (size_t k = 0; k < candidates.size(); ++k) {
            int32_t gap = INT32_MAX;
            for (const Rgb h : held)
                gap = std::min(gap, SeenDistance(candidates[k], h));
            if (gap > farGap) {
                farGap = gap;
                far = k;
            }
        }
        return candidates[far];
    };
    const size_t textureEntries = static_cast<size_t>(static_cast<double>(free.size()) * VIEW_TEXTURE_SHARE);
    for (size_t n = 0; n < free.size(); ++n) {
        held.push_back(farthest(n < textureEntries ? textures : others));
        colours[free[n]] = held.back();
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
    std::vector<size_t> blocks;
    std::vector<std::array<bool, 256>> used(palettes.size());
    for (size_t p = 0; p < palettes.size(); ++p) {
        const Rgb theme{palettes[p].red, palettes[p].green, palettes[p].blue};
        colours.push_back(MakeArtPalette(theme));
        const size_t record = HEADER_SIZE + p * PALETTE_RECORD_SIZE;
        PutName(out, record, palettes[p].name);
        blocks.push_back(out.size());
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
        for (const uint8_t index : pixels)
            used[p][index] = true;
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
    // The bitmaps are drawn with the palettes as designed; the quest's view colours go where
    // none of them looks.
    for (size_t p = 0; p < palettes.size(); ++p) {
        if (!palettes[p].questView) continue;
        AddViewColours(colours[p], used[p]);
        PutPaletteColours(out, blocks[p], colours[p]);
    }
    return out;
}

}  // namespace mkdata
