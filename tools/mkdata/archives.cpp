// The bitmap and palette archive "resource.000" with all the screens' art (bitmap_archive.cpp).
// The animation archive "resource.006" is robot_dances.cpp's.
#include <cstdint>
#include <vector>

#include "bitmap_archive.h"
#include "data_tree.h"

namespace mkdata {

bool WriteArchives(const DataTree& tree) {
    const std::vector<uint8_t> resource = BuildBitmapArchive();
    return !resource.empty() &&
           WriteFileBytes(tree.resource() / "resource.000", resource.data(), resource.size());
}

}  // namespace mkdata
