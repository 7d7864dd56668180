// Seeds for the fuzz targets, taken from the generated data set: make_seeds <data> <seeds>
// writes <seeds>/<target>/ for each target. Large files are cut down to small ones of the same
// kind, so that the fuzzer spends its time on the readers rather than on copying: the bitmap
// archive keeps its palettes and six small bitmaps (once as stored, once run-length encoded),
// the animation archive one animation of three frames.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool Write(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

// Little-endian read of n bytes: bytes 0x34 0x12 with n 2 give 0x1234; at() throws when the field
// runs past the end.
uint32_t Get(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint32_t{b.at(at + i)} << (8 * i);
    return v;
}

// Little-endian write over bytes already present; unlike Append it never grows the buffer.
void Put(Bytes& b, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

void Append(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Rows of 8-bit pixels as RLE8: runs of one value, an end of line after each row, the end mark.
Bytes EncodeRle8(const Bytes& block, size_t offset, int32_t width, int32_t height) {
    // Stored rows are padded to a multiple of four bytes: a width of 5 reads rows 8 bytes apart.
    const size_t rowBytes = (static_cast<size_t>(width) + 3) & ~size_t{3};
    Bytes out;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = block.data() + offset + y * rowBytes;
        for (int32_t x = 0; x < width;) {
            int32_t run = 1;
            // A count is one byte, so runs stop at 255; the row 7 7 7 2 becomes the pairs (3, 7)
            // and (1, 2).
            while (x + run < width && run < 255 && row[x + run] == row[x])
                ++run;
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[x]);
            x += run;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

// The archive's palettes and its six smallest bitmaps stored upright, in a file of their own.
Bytes SmallBitmapArchive(const Bytes& full, bool rle) {
    // The output begins with the first INDEX_END bytes of the original, and each palette block
    // copied is PALETTE_BLOCK bytes long.
    constexpr size_t INDEX_END = 24220, PALETTE_BLOCK = 1064;
    const uint16_t bitmaps = static_cast<uint16_t>(Get(full, 0, 2));
    const uint16_t palettes = static_cast<uint16_t>(Get(full, 2, 2));
    std::vector<int> chosen;
    // Index entries are 30 bytes each from offset 220; only entries whose height (at +14, read as
    // signed) is positive and whose size (at +22) is non-zero are kept.
    for (int i = 0; i < bitmaps; ++i) {
        const size_t r = 220 + i * 30;
        if (static_cast<int32_t>(Get(full, r + 14, 4)) > 0 && Get(full, r + 22, 4) > 0) chosen.push_back(i);
    }
    // Ordered by stored size, so the six kept are the smallest.
    std::sort(chosen.begin(), chosen.end(), [&](int a, int b) {
        return Get(full, 220 + a * 30 + 22, 4) < Get(full, 220 + b * 30 + 22, 4);
    });
    if (chosen.size() > 6) chosen.resize(6);
    Bytes out(full.begin(), full.begin() + INDEX_END);
    // The whole bitmap index is cleared, so the slots past the chosen ones hold zeros.
    std::fill(out.begin() + 220, out.end(), 0);
    Put(out, 0, static_cast<uint32_t>(chosen.size()), 2);
    // Palette entries are 14 bytes each from offset 10; each block is appended and its entry's
    // offset at +10 repointed, so the first palette lands at 24220.
    for (int p = 0; p < palettes; ++p) {
        const size_t r = 10 + p * 14;
        const uint32_t from = Get(full, r + 10, 4);
        Put(out, r + 10, static_cast<uint32_t>(out.size()), 4);
        out.insert(out.end(), full.begin() + from, full.begin() + from + PALETTE_BLOCK);
        if (rle) Put(out, out.size() - PALETTE_BLOCK + 16, 1, 4);  // BI_RLE8
    }
    // Entry k is copied into slot k, its pixels appended after the palettes, and its offset (+18)
    // and size (+22) rewritten; the RLE path reads the width at +10 and the height at +14.
    for (size_t k = 0; k < chosen.size(); ++k) {
        const size_t from = 220 + chosen[k] * 30, to = 220 + k * 30;
        std::copy(full.begin() + from, full.begin() + from + 30, out.begin() + to);
        const uint32_t offset = Get(full, from + 18, 4), size = Get(full, from + 22, 4);
        const Bytes block = rle ? EncodeRle8(full, offset, static_cast<int32_t>(Get(full, from + 10, 4)),
                                             static_cast<int32_t>(Get(full, from + 14, 4)))
                                : Bytes(full.begin() + offset, full.begin() + offset + size);
        Put(out, to + 18, static_cast<uint32_t>(out.size()), 4);
        Put(out, to + 22, static_cast<uint32_t>(block.size()), 4);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// The animation archive's first animation, cut to three frames.
Bytes SmallAnimationArchive(const Bytes& full) {
    // The source's header gives the record offset at 2, the name length at 10 and the name from
    // 12.
    const uint32_t offset = Get(full, 2, 4);
    const uint16_t length = static_cast<uint16_t>(Get(full, 10, 2));
    const std::string name(full.begin() + 12, full.begin() + 12 + length);
    const int16_t frames = std::min<int16_t>(static_cast<int16_t>(Get(full, offset, 2)), 3);
    const int16_t parts = static_cast<int16_t>(Get(full, offset + 2, 2));
    Bytes out;
    Append(out, 1, 2);
    // The record follows the 12 header bytes and the name: a name of 5 bytes puts it at 17, just
    // where it is appended.
    Append(out, 2 + 10 + length, 4);
    Append(out, 0, 4);
    Append(out, length, 2);
    out.insert(out.end(), name.begin(), name.end());
    Append(out, static_cast<uint32_t>(frames), 2);
    Append(out, static_cast<uint32_t>(parts), 2);
    // Each frame holds one 48-byte block per part: 3 frames of 4 parts copy 576 bytes.
    const size_t matrices = static_cast<size_t>(frames) * parts * 48;
    out.insert(out.end(), full.begin() + offset + 4, full.begin() + offset + 4 + matrices);
    return out;
}

// The count smallest files of the folder with the extension.
std::vector<fs::path> Smallest(const fs::path& folder, const std::string& extension, size_t count) {
    // Only the folder itself is scanned, and the extension compared includes its dot.
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == extension) found.push_back(e.path());
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return fs::file_size(a) < fs::file_size(b); });
    if (found.size() > count) found.resize(count);
    return found;
}

}  // namespace

// Exits with 2 on wrong usage, 1 when any seed came out empty or could not be written, 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds <data folder> <seeds folder>\n");
        return 2;
    }
    const fs::path data = argv[1], seeds = argv[2];
    bool ok = true;
    auto seed = [&](const char* target, const std::string& name, const Bytes& bytes) {
        fs::create_directories(seeds / target);
        // ok is tested last, so every later seed is still written after a failure; an empty seed
        // counts as a failure.
        ok = Write(seeds / target / name, bytes) && !bytes.empty() && ok;
    };
    auto copy = [&](const char* target, const fs::path& from) {
        // A source that cannot be opened reads as no bytes, so it shows up as a failed seed.
        seed(target, from.filename().string(), Read(from));
    };

    copy("settings_file_fuzz", data / "zandrel.ini");
    const Bytes archive = Read(data / "RESOURCE/resource.000");
    seed("bitmap_archive_fuzz", "small.000", SmallBitmapArchive(archive, false));
    seed("bitmap_archive_fuzz", "small-rle8.000", SmallBitmapArchive(archive, true));
    copy("parts_database_fuzz", data / "RESOURCE/resource.002");
    seed("animation_archive_fuzz", "small.006", SmallAnimationArchive(Read(data / "RESOURCE/resource.006")));
    for (const char* stage : {"resource.008", "resource.009", "resource.010"})
        copy("stage_file_fuzz", data / "RESOURCE" / stage);
    for (const fs::path& p : Smallest(data / "TEXTURES", ".rwx", 40))
        copy("rwx_model_fuzz", p);
    copy("rwx_model_fuzz", data / "FLOORS/watern.rwx");
    const Bytes bmp = Read(data / "FLOORS/water.bmp");
    seed("bmp_file_fuzz", "water.bmp", bmp);
    seed("bmp_raster_fuzz", "water.bmp", bmp);
    Bytes pair;
    // Two-byte little-endian length, then the texture, then the same bitmap as its mask, matching
    // how bmp_texture_fuzz splits its input.
    Append(pair, static_cast<uint32_t>(bmp.size()), 2);
    pair.insert(pair.end(), bmp.begin(), bmp.end());
    pair.insert(pair.end(), bmp.begin(), bmp.end());
    seed("bmp_texture_fuzz", "water-and-mask", pair);
    for (const fs::path& p : Smallest(data / "SOUNDS", ".wav", 6))
        copy("wave_file_fuzz", p);
    for (const fs::path& p : Smallest(data / "SOUNDS", ".mid", 5))
        copy("midi_file_fuzz", p);
    for (const fs::path& p : Smallest(data / "MOVIES", ".avi", 1))
        copy("avi_movie_fuzz", p);
    if (!ok) std::fprintf(stderr, "make_seeds: a seed could not be made from %s\n", argv[1]);
    return ok ? 0 : 1;
}
