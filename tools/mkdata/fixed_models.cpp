// The fixed models of the quest, kept as readable model scripts in models/ and copied into the
// data set, and the texture they name: the gun holder, the flash overlay plane and the map
// marker into TEXTURES, the water surface and its "water" texture into FLOORS.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "data_tree.h"
#include "texture_painter.h"

namespace mkdata {

namespace {

std::filesystem::path ModelSourceFolder() {
    return std::filesystem::path(MKDATA_SOURCE_DIR) / "models";
}

bool CopyModel(const char* name, const std::filesystem::path& folder) {
    std::ifstream in(ModelSourceFolder() / name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkdata: cannot read the model source %s\n", name);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return WriteFileText(folder / name, text.str());
}

// "water": four 16 x 16 frames of blue ripples, each frame the ripples moved on by a quarter.
bool WriteWaterTexture(const std::filesystem::path& folder) {
    constexpr int32_t SIZE = 16;
    constexpr int32_t FRAMES = 4;
    std::vector<uint8_t> rgb;
    for (int32_t f = 0; f < FRAMES; ++f) {
        for (int32_t y = 0; y < SIZE; ++y) {
            for (int32_t x = 0; x < SIZE; ++x) {
                const int32_t wave = (x + y + f * SIZE / FRAMES) % SIZE;
                const int32_t crest = wave < SIZE / 2 ? wave : SIZE - wave;  // 0..8
                rgb.push_back(static_cast<uint8_t>(20 + crest * 6));
                rgb.push_back(static_cast<uint8_t>(60 + crest * 10));
                rgb.push_back(static_cast<uint8_t>(150 + crest * 12));
            }
        }
    }
    const std::vector<uint8_t> bytes = Bmp24(SIZE, SIZE * FRAMES, rgb);
    return WriteFileBytes(folder / "water.bmp", bytes.data(), bytes.size());
}

}  // namespace

bool WriteFixedModels(const DataTree& tree) {
    for (const char* name : {"gun.rwx", "p2d.rwx", "arrow.rwx"})
        if (!CopyModel(name, tree.textures())) return false;
    return CopyModel("watern.rwx", tree.floors()) && WriteWaterTexture(tree.floors());
}

}  // namespace mkdata
