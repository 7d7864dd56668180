// The two archives of the RESOURCE folder: the bitmap and palette archive "resource.000" with all
// the screens' art (bitmap_archive.cpp), and the keyframe animation archive "resource.006",
// written empty but well-formed here; its contents come with the robots' dances.
#include <cstdint>
#include <vector>

#include "bitmap_archive.h"
#include "data_tree.h"

namespace mkdata {

bool WriteArchives(const DataTree& tree) {
    const std::vector<uint8_t> resource = BuildBitmapArchive();
    if (resource.empty() ||
        !WriteFileBytes(tree.resource() / "resource.000", resource.data(), resource.size()))
        return false;
    // No animations: the count alone.
    const uint8_t animations[2] = {0, 0};
    return WriteFileBytes(tree.resource() / "resource.006", animations, sizeof animations);
}

}  // namespace mkdata
