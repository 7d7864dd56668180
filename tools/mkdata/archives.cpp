// The bitmap and palette archive "resource.000", written empty but well-formed here; its contents
// come with the screens' art. The animation archive "resource.006" is robot_dances.cpp's.
#include <cstdint>
#include <vector>

#include "data_tree.h"

namespace mkdata {

bool WriteArchives(const DataTree& tree) {
    // Header (10 bytes) and the full index of 15 palette and 800 bitmap records, all unused.
    std::vector<uint8_t> resource(10 + 15 * 14 + 800 * 30, 0);
    return WriteFileBytes(tree.resource() / "resource.000", resource.data(), resource.size());
}

}  // namespace mkdata
