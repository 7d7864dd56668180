#include "quest/quest_records.h"

namespace {

// Nested records are written in place inside their parent's image.
void PutWeapon(RecordWriter& w, const WeaponRecord& r) {
    w.I16(r.firing);
    w.I16(r.owned);
    w.I16(r.frameCount);
    w.I16(r.frame);
    w.I16(r.power);
    w.I16(r.ammo);
    w.I16(r.ammoPerPickup);
    w.Chars(r.textureFile, sizeof r.textureFile);
    w.Chars(r.shotModelFile, sizeof r.shotModelFile);
    w.Unused(14);
    w.Handle(r.shotModel);
    w.Handle(r.texture);
}

void GetWeapon(RecordReader& rd, WeaponRecord& r) {
    r.firing = rd.I16();
    r.owned = rd.I16();
    r.frameCount = rd.I16();
    r.frame = rd.I16();
    r.power = rd.I16();
    r.ammo = rd.I16();
    r.ammoPerPickup = rd.I16();
    rd.Chars(r.textureFile, sizeof r.textureFile);
    rd.Chars(r.shotModelFile, sizeof r.shotModelFile);
    rd.Skip(14);
    rd.Handle(r.shotModel);
    rd.Handle(r.texture);
}

void PutStingerKind(RecordWriter& w, const StingerKind& k) {
    w.Unused(2);
    w.I16(k.wanderTicks);
    w.I16(k.hitPoints);
    w.Chars(k.modelFile, sizeof k.modelFile);
    w.Handle(k.model);
}

void GetStingerKind(RecordReader& r, StingerKind& k) {
    r.Skip(2);
    k.wanderTicks = r.I16();
    k.hitPoints = r.I16();
    r.Chars(k.modelFile, sizeof k.modelFile);
    r.Handle(k.model);
}

void PutGhostKind(RecordWriter& w, const GhostKind& k) {
    w.I16(k.damage);
    w.I16(k.hitPoints);
    w.Unused(2);
    w.I16(k.respawnTicks);
    w.I16(k.attackRange);
    w.Chars(k.textureFile, sizeof k.textureFile);
    w.Chars(k.soundFile, sizeof k.soundFile);
    w.Handle(k.texture);
}

void GetGhostKind(RecordReader& r, GhostKind& k) {
    k.damage = r.I16();
    k.hitPoints = r.I16();
    r.Skip(2);
    k.respawnTicks = r.I16();
    k.attackRange = r.I16();
    r.Chars(k.textureFile, sizeof k.textureFile);
    r.Chars(k.soundFile, sizeof k.soundFile);
    r.Handle(k.texture);
}

void PutFlameKind(RecordWriter& w, const FlameKind& k) {
    w.I16(k.axis);
    w.I16(k.damage);
    w.Chars(k.textureFile, sizeof k.textureFile);
    w.Handle(k.texture);
}

void GetFlameKind(RecordReader& r, FlameKind& k) {
    k.axis = r.I16();
    k.damage = r.I16();
    r.Chars(k.textureFile, sizeof k.textureFile);
    r.Handle(k.texture);
}

void PutPickupTexture(RecordWriter& w, const PickupTexture& t) {
    w.Chars(t.textureFile, sizeof t.textureFile);
    w.Handle(t.texture);
}

void GetPickupTexture(RecordReader& r, PickupTexture& t) {
    r.Chars(t.textureFile, sizeof t.textureFile);
    r.Handle(t.texture);
}

}  // namespace

void EncodeWeaponRecord(const WeaponRecord& r, std::span<uint8_t, WEAPON_RECORD_SIZE> out) {
    RecordWriter w(out);
    PutWeapon(w, r);
    w.Finish();
}

void DecodeWeaponRecord(std::span<const uint8_t, WEAPON_RECORD_SIZE> in, WeaponRecord& r) {
    RecordReader rd(in);
    GetWeapon(rd, r);
    rd.Finish();
}

void EncodeRobotRecord(const RobotRecord& r, std::span<uint8_t, ROBOT_RECORD_SIZE> out) {
    RecordWriter w(out);
    w.I16(r.robotType);
    w.I16(r.cellX);
    w.I16(r.cellZ);
    w.I16(r.savedCellByte);
    w.Vector(r.position);
    w.Vector(r.lookAt);
    w.I16(r.shieldOn);
    w.I32(r.shieldTicks);
    w.I32(r.shieldDuration);
    w.I16(r.battery);
    w.I16(r.drainStep);
    w.F32(r.drainAccumulator);
    w.I16(r.itemCount);
    for (int16_t item : r.items)
        w.I16(item);
    w.I16(r.inventoryTopRow);
    w.I16(r.inventorySelected);
    w.I16(r.partCount);
    w.Chars(r.modelFile, sizeof r.modelFile);
    for (int16_t present : r.partPresent)
        w.I16(present);
    for (const WeaponRecord& weapon : r.weapons)
        PutWeapon(w, weapon);
    w.I16(r.currentWeapon);
    w.I32(r.energy);
    w.I32(r.score);
    w.I16(r.pointsGhostHit);
    w.I16(r.pointsGhostKill);
    w.I16(r.pointsStingerHit);
    w.I16(r.pointsStingerKill);
    w.I16(r.pointsBossHit);
    w.I16(r.pointsBossKill);
    w.I16(r.pointsPickup);
    w.I16(r.pointsItemUse);
    w.Handle(r.model);
    w.Handle(r.camera);
    w.Unused(4);
    w.Handle(r.gunHolderModel);
    w.Handle(r.gunHolderMaterial);
    w.Handle(r.gunHolderMatrix);
    w.Handle(r.shotTexture);
    w.Vector(r.pickPoint);
    w.I16(r.pickKind);
    w.I16(r.pickIndex);
    w.Finish();
}

void DecodeRobotRecord(std::span<const uint8_t, ROBOT_RECORD_SIZE> in, RobotRecord& r) {
    RecordReader rd(in);
    r.robotType = rd.I16();
    r.cellX = rd.I16();
    r.cellZ = rd.I16();
    r.savedCellByte = rd.I16();
    r.position = rd.Vector();
    r.lookAt = rd.Vector();
    r.shieldOn = rd.I16();
    r.shieldTicks = rd.I32();
    r.shieldDuration = rd.I32();
    r.battery = rd.I16();
    r.drainStep = rd.I16();
    r.drainAccumulator = rd.F32();
    r.itemCount = rd.I16();
    for (int16_t& item : r.items)
        item = rd.I16();
    r.inventoryTopRow = rd.I16();
    r.inventorySelected = rd.I16();
    r.partCount = rd.I16();
    rd.Chars(r.modelFile, sizeof r.modelFile);
    for (int16_t& present : r.partPresent)
        present = rd.I16();
    for (WeaponRecord& weapon : r.weapons)
        GetWeapon(rd, weapon);
    r.currentWeapon = rd.I16();
    r.energy = rd.I32();
    r.score = rd.I32();
    r.pointsGhostHit = rd.I16();
    r.pointsGhostKill = rd.I16();
    r.pointsStingerHit = rd.I16();
    r.pointsStingerKill = rd.I16();
    r.pointsBossHit = rd.I16();
    r.pointsBossKill = rd.I16();
    r.pointsPickup = rd.I16();
    r.pointsItemUse = rd.I16();
    rd.Handle(r.model);
    rd.Handle(r.camera);
    rd.Skip(4);
    rd.Handle(r.gunHolderModel);
    rd.Handle(r.gunHolderMaterial);
    rd.Handle(r.gunHolderMatrix);
    rd.Handle(r.shotTexture);
    r.pickPoint = rd.Vector();
    r.pickKind = rd.I16();
    r.pickIndex = rd.I16();
    rd.Finish();
}

void EncodeStingerKind(const StingerKind& k, std::span<uint8_t, STINGER_KIND_SIZE> out) {
    RecordWriter w(out);
    PutStingerKind(w, k);
    w.Finish();
}

void DecodeStingerKind(std::span<const uint8_t, STINGER_KIND_SIZE> in, StingerKind& k) {
    RecordReader r(in);
    GetStingerKind(r, k);
    r.Finish();
}

void EncodeGhostKind(const GhostKind& k, std::span<uint8_t, GHOST_KIND_SIZE> out) {
    RecordWriter w(out);
    PutGhostKind(w, k);
    w.Finish();
}

void DecodeGhostKind(std::span<const uint8_t, GHOST_KIND_SIZE> in, GhostKind& k) {
    RecordReader r(in);
    GetGhostKind(r, k);
    r.Finish();
}

void EncodeFlameKind(const FlameKind& k, std::span<uint8_t, FLAME_KIND_SIZE> out) {
    RecordWriter w(out);
    PutFlameKind(w, k);
    w.Finish();
}

void DecodeFlameKind(std::span<const uint8_t, FLAME_KIND_SIZE> in, FlameKind& k) {
    RecordReader r(in);
    GetFlameKind(r, k);
    r.Finish();
}

void EncodePickupTexture(const PickupTexture& t, std::span<uint8_t, PICKUP_TEXTURE_SIZE> out) {
    RecordWriter w(out);
    PutPickupTexture(w, t);
    w.Finish();
}

void DecodePickupTexture(std::span<const uint8_t, PICKUP_TEXTURE_SIZE> in, PickupTexture& t) {
    RecordReader r(in);
    GetPickupTexture(r, t);
    r.Finish();
}

void EncodeGlobalTables(const GlobalTables& g, std::span<uint8_t, GLOBAL_TABLES_SIZE> out) {
    RecordWriter w(out);
    w.Unused(2);
    for (const StingerKind& k : g.stingerKinds)
        PutStingerKind(w, k);
    for (const GhostKind& k : g.ghostKinds)
        PutGhostKind(w, k);
    for (const FlameKind& k : g.flameKinds)
        PutFlameKind(w, k);
    for (const PickupTexture& t : g.pickupTextures)
        PutPickupTexture(w, t);
    w.Handle(g.scene);
    w.Finish();
}

void DecodeGlobalTables(std::span<const uint8_t, GLOBAL_TABLES_SIZE> in, GlobalTables& g) {
    RecordReader r(in);
    r.Skip(2);
    for (StingerKind& k : g.stingerKinds)
        GetStingerKind(r, k);
    for (GhostKind& k : g.ghostKinds)
        GetGhostKind(r, k);
    for (FlameKind& k : g.flameKinds)
        GetFlameKind(r, k);
    for (PickupTexture& t : g.pickupTextures)
        GetPickupTexture(r, t);
    r.Handle(g.scene);
    r.Finish();
}

bool IsRobotRecordValid(const RobotRecord& r) {
    if (r.robotType < 0 || r.robotType >= ROBOT_TYPE_COUNT) return false;
    if (r.currentWeapon < -1 || r.currentWeapon >= WEAPON_COUNT) return false;
    if (r.itemCount < 0 || r.itemCount > MAX_INVENTORY_ITEMS) return false;
    for (int i = 0; i < r.itemCount; ++i) {
        if (r.items[i] < 1 || r.items[i] > ITEM_NUMBER_MAX) return false;
    }
    if (r.inventoryTopRow < 0 || r.inventoryTopRow >= MAX_INVENTORY_ITEMS) return false;
    if (r.inventorySelected < -1 || r.inventorySelected >= MAX_INVENTORY_ITEMS) return false;
    // The integrity gauge divides by the part count.
    if (r.partCount < 1 || r.partCount > MAX_ROBOT_PARTS) return false;
    if (r.pickKind < PICK_NONE || r.pickKind > PICK_GHOST) return false;
    return true;
}
