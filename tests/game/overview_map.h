// What the overview map of key Q must show: for each room cell of the floor, the pixel of the
// view at the middle of the cell's floor, which shows the room when the room has been visited
// and the camera's background when it has not. The view is the quest view at full size over the
// whole cockpit, its top left corner at (0, 0) of the desktop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_objects.h"
#include "gfx3d/gfx_view.h"
#include "quest/floor_file.h"
#include "quest/stage_data.h"
#include "support/platform_harness.h"

namespace overview_map {

struct MapCount {
    int visitedCells = 0, visitedShown = 0;  // cells of visited rooms, and those showing them
    int otherCells = 0, otherShown = 0;      // the same for rooms not visited
    float smallestCell = 1e9f;               // the shortest side of a cell in the picture, pixels
};

// The cells of the floor's rooms as the map shows them, against the background's colour.
inline MapCount CountMapCells(const testing_support::PlatformHarness& harness, plat::COLORREF background) {
    MapCount count;
    const GfxView view = GfxMakeView(GfxLookup<GfxCameraObj>(robotRecord.camera));
    const FloorHeader& f = floorHeader;
    for (int32_t z = 0; z < f.height; ++z) {
        for (int32_t x = 0; x < f.width; ++x) {
            const uint8_t room = f.map[static_cast<size_t>(z * f.width + x)].occupancy;
            if (room >= f.roomCount || room >= f.rooms.size()) continue;
            const auto at = [&](float wx, float wz) {
                const GfxVec3 c = GfxAffinePoint(view.worldToCamera, {wx, 0.0f, wz});
                return GfxVec3{GfxScreenX(view, c.x, c.z), GfxScreenY(view, c.y, c.z), c.z};
            };
            const GfxVec3 c = at(x + 0.5f, -(z + 0.5f));
            const GfxVec3 corner = at(x, -z), acrossX = at(x + 1.0f, -z), acrossZ = at(x, -(z + 1.0f));
            count.smallestCell =
                std::min({count.smallestCell, std::hypot(acrossX.x - corner.x, acrossX.y - corner.y),
                          std::hypot(acrossZ.x - corner.x, acrossZ.y - corner.y)});
            const auto px = static_cast<int32_t>(std::floor(c.x));
            const auto py = static_cast<int32_t>(std::floor(c.y));
            EXPECT_TRUE(c.z > 0 && px >= 0 && py >= 0 && px < view.width && py < view.height)
                << "cell " << x << "," << z << " lies outside the map's picture";
            const bool shown = harness.Pixel(px, py) != background;
            if (f.rooms[room].visited == 1) {
                ++count.visitedCells;
                count.visitedShown += shown;
            } else {
                ++count.otherCells;
                count.otherShown += shown;
            }
        }
    }
    return count;
}

// Every cell of a visited room shows on the map (the arrow or a pick-up may stand on it), and
// no cell of a room not yet visited; the cells are large enough to read the rooms' shapes.
inline void ExpectVisitedRoomsOnMap(const testing_support::PlatformHarness& harness,
                                    plat::COLORREF background) {
    const MapCount c = CountMapCells(harness, background);
    EXPECT_GT(c.visitedCells, 0) << "no room visited";
    EXPECT_EQ(c.visitedShown, c.visitedCells) << "cells of visited rooms missing from the map";
    EXPECT_EQ(c.otherShown, 0) << "cells of rooms not visited on the map";
    EXPECT_GE(c.smallestCell, 12.0f) << "the map is too small to read";
}

}  // namespace overview_map
