/*
 * Lookups and record changes that the boss and the stingers share, all made against the global
 * floorHeader and robotRecord. Room bounds-checks a room index before any room is read, and
 * out-of-range rooms read as out of scene with an empty model. LayPickup places the model first
 * and then checks the two steps that can fail, hanging it under the room and pushing its record.
 * Only when both succeed does it fill the record, mark the map cell and raise the count.
 */
#include "quest/enemy_helpers.h"

#include <cstdlib>

#include "gfx3d/gfx3d.h"
#include "quest/floor_file.h"
#include "quest/floor_scene.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "shell/gfx/model_helpers.h"

namespace {

const RoomRecord* Room(int16_t room) {
    // The index is checked against both roomCount and the vector's size, since either may be the
    // smaller.
    if (room < 0 || room >= floorHeader.roomCount || static_cast<size_t>(room) >= floorHeader.rooms.size())
        return nullptr;
    return &floorHeader.rooms[static_cast<size_t>(room)];
}

}  // namespace

GfxVector QuestCameraPosition() {
    GfxVector p{};
    GfxGetCameraPosition(robotRecord.camera, &p);
    return p;
}

int16_t IsRoomInScene(int16_t room) {
    const RoomRecord* r = Room(room);
    return r && r->inScene ? 1 : 0;
}

GfxModel GetRoomModel(int16_t room) {
    const RoomRecord* r = Room(room);
    return r ? r->model : GfxModel{};
}

int16_t CurrentWeaponPower() {
    const int16_t w = robotRecord.currentWeapon;
    return w >= 0 && w < WEAPON_COUNT ? robotRecord.weapons[w].power : 0;
}

void GiveBackPart(int16_t part) {
    if (part < 0 || part >= MAX_ROBOT_PARTS) return;
    robotRecord.partPresent[part] = 1;
    // Filled polygons show the part as present again; KnockOffRobotPart draws a lost part in
    // outline.
    SetModelPolygonMode(GfxFindChildModel(robotRecord.model, part + ROBOT_PART_TAG_BASE), GFX_POLYGON_FILLED);
    ReportIntegrity();
}

bool HasPickupRoom() {
    return floorHeader.pickups.count < floorHeader.pickups.capacity;
}

bool LayPickup(GfxModel model, int16_t code, int16_t room, int16_t column, int16_t row, GfxFixed height,
               GfxFixed scaleXZ, GfxFixed scaleY) {
    MapCell* cell = GetMapCell(floorHeader, column, row);
    if (!cell || !HasPickupRoom()) return false;
    // The record is zeroed now and filled only after every step that can fail has passed, so a
    // failure frees a record that holds nothing.
    auto* pickup = static_cast<PickupRecord*>(std::calloc(1, sizeof(PickupRecord)));
    if (!pickup) return false;
    const GfxMatrix m = GfxGetCurrentMatrix();
    GfxScaleMatrix(m, scaleXZ, scaleY, scaleXZ, GFX_REPLACE);
    // The model stands at the centre of its cell, with rows running toward negative z; for
    // example, column 2 and row 3 give x 2.5 and z -3.5.
    GfxTranslateMatrix(m, column * GFX_ONE + GFX_ONE / 2, height, -(row * GFX_ONE + GFX_ONE / 2), GFX_AFTER);
    GfxTransformModel(model, m, GFX_REPLACE);
    if (!HangModelUnderRoom(model, room) || PushPointer(&floorHeader.pickups, pickup) == -1) {
        std::free(pickup);
        return false;
    }
    *pickup = PickupRecord{code, room, column, row, model};
    // The map cell, the list and the count change together, and only here.
    cell->pickupCode = static_cast<uint8_t>(code);
    ++floorHeader.pickupCount;
    return true;
}
