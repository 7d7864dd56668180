// "resource.000": the palettes and every bitmap of the art catalogue, in the archive's layout.
#pragma once

#include <cstdint>
#include <vector>

namespace mkdata {

// The whole file. Bitmaps are 8-bit, rows bottom-up, padded to 4 bytes. The quest's palettes
// also hold the colours of its 3D view on a 256-colour screen, in the entries their bitmaps
// leave free.
std::vector<uint8_t> BuildBitmapArchive();

}  // namespace mkdata
