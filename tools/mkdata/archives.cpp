// The two archives of the RESOURCE folder. The bitmap and palette archive "resource.000" and the
// keyframe animation archive "resource.006" are written empty but well-formed here; their
// contents come with the screens' art and the robots' dances.
#include <cstdint>
#include <vector>

#include "data_tree.h"

namespace mkdata {

bool WriteArchives(const DataTree& tree) {
    // Header (10 bytes) and the full index of 15 palette and 800 bitmap records, all unused.
    std::vector<uint8_t> resource(10 + 15 * 14 + 800 * 30, 0);
    if (!WriteFileBytes(tree.resource() / "resource.000", resource.data(), resource.size())) return false;
    // No animations: the count alone.
    const uint8_t animations[2] = {0, 0};
    return WriteFileBytes(tree.resource() / "resource.006", animations, sizeof animations);
}

}  // namespace mkdata
