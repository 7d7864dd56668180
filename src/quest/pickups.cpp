// A pick-up is taken only when its whole effect can be had: a part code past the robot's own
// parts, an item for a full inventory and energy at full stay lying, so nothing picked up is
// lost.
#include "quest/pickups.h"

#include <cstdlib>

#include "audio/effect_names.h"
#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "quest/attack_effects.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_hazards.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "quest/weapons.h"
#include "shell/gfx/model_helpers.h"

namespace {

// The frame range SetBossFrame plays when the vanish item kills the boss.
constexpr int16_t BOSS_DYING_RANGE = 2;
// The damage given to a stinger the vanish item hits.
constexpr int16_t STINGER_VANISH_DAMAGE = 10000;
constexpr GfxFixed VANISHED_OPACITY = 0x8000;
// The gauge is never sent more than this, though the stored battery can go above it.
constexpr int16_t FULL_BATTERY = 100;

plat::HWND Cockpit() {
    return questView.cockpitWindow;
}

bool IsPartCode(int16_t code) {
    return code >= PICKUP_PART_FIRST && code <= PICKUP_PART_LAST;
}

// A part pick-up names a part of this robot only below its part count; others would write past
// the robot's parts.
bool IsOwnPartCode(int16_t code) {
    // Computed before the range is checked, but only read once IsPartCode holds. E.g. with
    // partCount 2, code PICKUP_PART_FIRST + 2 gives part 2, which is not below 2, so it is
    // refused.
    const int16_t part = static_cast<int16_t>(code - PICKUP_PART_FIRST);
    return IsPartCode(code) && part < robotRecord.partCount && part < MAX_ROBOT_PARTS;
}

// Items need a free inventory slot; codes from the first weapon through the battery are always
// taken; parts need IsOwnPartCode; energy is taken only below GFX_ONE; any other code returns
// false and stays on its cell.
bool IsTaken(int16_t code) {
    const RobotRecord& r = robotRecord;
    if (code >= ITEM_AIR && code <= ITEM_ELEVATOR_KEY) return r.itemCount < MAX_INVENTORY_ITEMS;
    if (code >= PICKUP_WEAPON_FIRST && code <= PICKUP_BATTERY) return true;
    if (IsPartCode(code)) return IsOwnPartCode(code);
    return code == PICKUP_ENERGY && r.energy != GFX_ONE;
}

// The part index is not checked here; callers pass only codes that IsOwnPartCode accepted.
void TakePart(int16_t code) {
    const auto part = static_cast<int16_t>(code - PICKUP_PART_FIRST);
    robotRecord.partPresent[part] = 1;
    ShowRobotPart(part);
}

void ApplyPickup(int16_t code) {
    RobotRecord& r = robotRecord;
    if (code >= ITEM_AIR && code <= ITEM_ELEVATOR_KEY) {
        // Posted, so the cockpit adds the item later; the code is sent one higher than the item
        // code.
        plat::PostMessage(Cockpit(), MSG_ADD_ITEM, static_cast<plat::WPARAM>(code + 1), 0);
    } else if (code >= PICKUP_WEAPON_FIRST && code <= PICKUP_WEAPON_LAST) {
        WeaponRecord& w = r.weapons[code - PICKUP_WEAPON_FIRST];
        // Owned even when the change must wait for the current weapon's shot to end.
        w.owned = 1;
        SwitchWeapon(static_cast<int16_t>(code - PICKUP_WEAPON_FIRST));
        // A weapon pick-up gives WEAPON_PICKUP_AMMO_FACTOR times the ammo of a plain ammo pick-up.
        w.ammo = static_cast<int16_t>(w.ammo + WEAPON_PICKUP_AMMO_FACTOR * w.ammoPerPickup);
        RefreshQuestStatus();
    } else if (code >= PICKUP_AMMO_FIRST && code <= PICKUP_AMMO_LAST) {
        const auto index = static_cast<int16_t>(code - PICKUP_AMMO_FIRST);
        WeaponRecord& w = r.weapons[index];
        w.ammo = static_cast<int16_t>(w.ammo + w.ammoPerPickup);
        // The cockpit's ammo display is updated only when this weapon is the current one.
        if (index == r.currentWeapon) plat::SendMessage(Cockpit(), MSG_SET_AMMO, 0, w.ammo);
    } else if (code == PICKUP_BATTERY) {
        r.battery = static_cast<int16_t>(r.battery + BATTERY_PICKUP);
        plat::PostMessage(Cockpit(), MSG_SET_BATTERY, r.battery >= FULL_BATTERY ? FULL_BATTERY : r.battery,
                          0);
    } else if (IsOwnPartCode(code)) {
        TakePart(code);
        ReportIntegrity();
    } else if (code == PICKUP_ENERGY) {
        // Clamped to GFX_ONE: an energy already near full rises only to full.
        r.energy = r.energy + ENERGY_PICKUP > GFX_ONE ? GFX_ONE : r.energy + ENERGY_PICKUP;
        ApplyRobotOpacity(r.energy);
        // A negative energy still changes opacity but does not reach the gauge.
        if (r.energy >= 0)
            plat::SendMessage(Cockpit(), MSG_SET_ENERGY,
                              static_cast<plat::WPARAM>(EnergyGaugeLevel(r.energy)), 0);
    }
}

// Callback for ForEachPointer; it always returns 0. Stingers out of the scene or already dead are
// skipped; the rest score, are marked hit with the timer restarted, and take the vanish damage.
int16_t HitStingerIfVisible(void* item, intptr_t) {
    auto* s = static_cast<StingerRecord*>(item);
    if (!IsModelInScene(s->model) || s->state == STINGER_DEAD) return 0;
    AddScore(robotRecord.pointsStingerHit);
    s->state = STINGER_HIT;
    s->timer = 0;
    s->damageTaken = STINGER_VANISH_DAMAGE;
    return 0;
}

// A part index outside the robot's parts is not restored, yet the carried model is still destroyed
// and the stinger cleared.
int16_t CollectStolenPart(void* item, intptr_t) {
    auto* s = static_cast<StingerRecord*>(item);
    if (s->carriedPart == -1) return 0;
    if (s->carriedPart >= 0 && s->carriedPart < robotRecord.partCount && s->carriedPart < MAX_ROBOT_PARTS) {
        robotRecord.partPresent[s->carriedPart] = 1;
        ShowRobotPart(s->carriedPart);
    }
    s->carriedPart = -1;
    GfxRemoveChildModel(s->carriedPartModel);
    GfxDestroyModel(s->carriedPartModel);
    s->carriedPartModel = {};
    return 0;
}

// Callback for RemovePointersIf: returning 1 removes the record. Only the robot's own parts are
// taken; their model, cell code and floor count go with them.
int16_t CollectLyingPart(void* item, intptr_t) {
    auto* p = static_cast<PickupRecord*>(item);
    if (!IsOwnPartCode(p->code)) return 0;
    GfxDestroyModel(p->model);
    p->model = {};
    if (MapCell* cell = GetMapCell(floorHeader, p->cellX, p->cellZ)) cell->pickupCode = NO_PICKUP;
    --floorHeader.pickupCount;
    TakePart(p->code);
    return 1;
}

}  // namespace

// Matches on code and cell only; room and model are ignored. key carries the address of a
// PickupRecord.
int16_t MatchPickupAtCell(void* record, intptr_t key) {
    const auto* r = static_cast<const PickupRecord*>(record);
    const auto* k = reinterpret_cast<const PickupRecord*>(key);
    return r->code == k->code && r->cellX == k->cellX && r->cellZ == k->cellZ ? 1 : 0;
}

void CollectPickup() {
    RobotRecord& r = robotRecord;
    FloorHeader& f = floorHeader;
    // The cell is the integer part of the fixed-point position, with z negated: x 0x00030000 and z
    // -0x00050000 give cell (3, 5).
    const auto x = static_cast<int16_t>(r.position.x >> 16);
    const auto z = static_cast<int16_t>((-r.position.z) >> 16);
    MapCell* cell = GetMapCell(f, x, z);
    if (!cell) return;
    const int16_t code = cell->pickupCode;
    if (!IsTaken(code)) return;
    const PickupRecord key{code, 0, x, z, {}};
    auto* pickup = static_cast<PickupRecord*>(
        FindPointer(&f.pickups, MatchPickupAtCell, reinterpret_cast<intptr_t>(&key), nullptr));
    // Without a matching record or its model, nothing changes and the code stays on the cell.
    if (!pickup || !pickup->model) return;
    AddScore(r.pointsPickup);
    GfxDestroyModel(pickup->model);
    RemovePointer(&f.pickups, pickup, 1);
    cell->pickupCode = NO_PICKUP;
    PlayEffect(GetPickupSoundName(code));
    --f.pickupCount;
    // The effect is applied last, after the record, cell code and count are gone.
    ApplyPickup(code);
}

// Returns 1 once the record is listed and the cell marked; returns 0 for a cell off the map or a
// failed allocation or push, and a record that could not be pushed is freed.
int16_t DropPickup(int16_t code, int16_t room, int16_t x, int16_t z, GfxModel model) {
    FloorHeader& f = floorHeader;
    MapCell* cell = GetMapCell(f, x, z);
    if (!cell) return 0;
    auto* pickup = static_cast<PickupRecord*>(std::malloc(sizeof(PickupRecord)));
    if (!pickup) return 0;
    *pickup = PickupRecord{code, room, x, z, model};
    if (PushPointer(&f.pickups, pickup) == -1) {
        std::free(pickup);
        return 0;
    }
    // The cell keeps only the code's low byte.
    cell->pickupCode = static_cast<uint8_t>(code);
    ++f.pickupCount;
    return 1;
}

// Returns 1 when the event took effect. Water and ceiling events act only while their direction is
// 1, which they turn to -1; unknown events return 1.
int32_t DispatchFloorEvent(int16_t event) {
    FloorHeader& f = floorHeader;
    switch (event) {
        case ITEM_AIR:
            if (f.waterDirection != 1) return 0;
            PlayEffect("waterend.wav");
            f.waterDirection = -1;
            return 1;
        case ITEM_SPACE:
            if (f.ceilingDirection != 1) return 0;
            PlayEffect("ceilup.wav");
            f.ceilingDirection = -1;
            return 1;
        case ITEM_LIGHT:
            LightsOn();
            return 1;
        case ITEM_VANISH:
            VanishVisibleEnemies();
            return 1;
        case ITEM_LIFE:
            RestoreRobot();
            return 1;
        case ITEM_HEAL:
            HealRobot();
            return 1;
        case ITEM_STRENGTH:
            RefillAmmo();
            return 1;
        case ITEM_POWER:
            ChargeBattery();
            return 1;
        case ITEM_IMMORTALITY:
            StartShield();
            return 1;
        case ITEM_ACCESS_CARD:
            return UseAccessCard();
        case ITEM_ELEVATOR_KEY:
            return UseElevatorKey();
        default:
            return 1;
    }
}

void VanishVisibleEnemies() {
    RobotRecord& r = robotRecord;
    FloorHeader& f = floorHeader;
    BossRecord& boss = f.boss;
    // The boss counts only when its room index is valid and that room is in the scene.
    const bool bossRoomShown = boss.room >= 0 && static_cast<size_t>(boss.room) < f.rooms.size() &&
                               f.rooms[static_cast<size_t>(boss.room)].inScene != 0;
    if (bossRoomShown && boss.phase != BOSS_DOWN && boss.animState != BOSS_HIT) {
        AddScore(r.pointsBossKill);
        boss.damageTaken = 0;
        boss.animState = BOSS_HIT;
        SetBossFrame(&boss, BOSS_DYING_RANGE, 0);
        // The boss's cell gets back the low byte of its saved occupancy.
        if (MapCell* cell = GetMapCell(f, boss.cellX, boss.cellZ))
            cell->occupancy = static_cast<uint8_t>(boss.savedCellByte & 0xFF);
    }
    ForEachPointer(&f.stingers, HitStingerIfVisible, 0);
    // Only ghosts whose sprite is in the scene vanish; each one scores separately.
    for (int16_t i = 0; i < f.ghostCount && static_cast<size_t>(i) < f.ghosts.size(); ++i) {
        GhostRecord& ghost = f.ghosts[static_cast<size_t>(i)];
        if (!IsModelInScene(ghost.sprite)) continue;
        ghost.damageTaken = 0;
        AddScore(r.pointsGhostKill);
        ghost.state = GHOST_VANISHED;
        ghost.vanishedTicks = 0;
        GfxSetMaterialOpacity(ghost.material, VANISHED_OPACITY);
    }
}

void RestoreRobot() {
    // Each step refreshes the status itself; the final refresh repeats it.
    ChargeBattery();
    HealRobot();
    RefillAmmo();
    RefreshQuestStatus();
}

void HealRobot() {
    RobotRecord& r = robotRecord;
    // Parts carried by stingers and parts lying on the floor are both given back before energy is
    // set to full.
    ForEachPointer(&floorHeader.stingers, CollectStolenPart, 0);
    RemovePointersIf(&floorHeader.pickups, CollectLyingPart, 0, 1);
    r.energy = GFX_ONE;
    ApplyRobotOpacity(r.energy);
    RefreshQuestStatus();
}

void RefillAmmo() {
    // Only owned weapons get ammo, each the same amount a weapon pick-up gives.
    for (WeaponRecord& w : robotRecord.weapons)
        if (w.owned) w.ammo = static_cast<int16_t>(w.ammo + WEAPON_PICKUP_AMMO_FACTOR * w.ammoPerPickup);
    RefreshQuestStatus();
}

void ChargeBattery() {
    RobotRecord& r = robotRecord;
    // Never lowers a battery already at or above full.
    if (r.battery < FULL_BATTERY) r.battery = FULL_BATTERY;
    RefreshQuestStatus();
}
