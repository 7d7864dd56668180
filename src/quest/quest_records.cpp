/*
 * Converts quest records between their structs and fixed-size byte images. Each record's layout is
 * written once, as a field template that takes any IO object. Encode runs it with a RecordWriter
 * over the output span, Decode with a RecordReader over the input span, and the Describe functions
 * hand it to DescribeRecord to list the fields, so all three follow one order. Arrays and nested
 * records go through ArrayFields with a lambda per element. Two checkers test a robot record and
 * the global kind tables against range rules.
 */
#include "quest/quest_records.h"

namespace {

// Nested records are written in place inside their parent's image.
template <class IO, class Record>
void WeaponFields(IO& io, Record& r) {
    // The order of these calls is the byte order of the image. Writing, reading and describing
    // share it, so adding, moving or removing a call shifts every later field for all three and no
    // longer matches images already stored.
    io.I16(r.firing);
    io.I16(r.owned);
    io.I16(r.frameCount);
    io.I16(r.frame);
    io.I16(r.power);
    io.I16(r.ammo);
    io.I16(r.ammoPerPickup);
    io.Chars(r.textureFile, sizeof r.textureFile);
    io.Chars(r.shotModelFile, sizeof r.shotModelFile);
    io.Gap(14);
    io.Handle(r.shotModel);
    io.Handle(r.texture);
}

template <class IO, class Record>
void StingerKindFields(IO& io, Record& k) {
    io.Gap(2);
    io.I16(k.wanderTicks);
    io.I16(k.hitPoints);
    io.Chars(k.modelFile, sizeof k.modelFile);
    io.Handle(k.model);
}

template <class IO, class Record>
void GhostKindFields(IO& io, Record& k) {
    io.I16(k.damage);
    io.I16(k.hitPoints);
    io.Gap(2);
    io.I16(k.respawnTicks);
    io.I16(k.attackRange);
    io.Chars(k.textureFile, sizeof k.textureFile);
    io.Chars(k.soundFile, sizeof k.soundFile);
    io.Handle(k.texture);
}

template <class IO, class Record>
void FlameKindFields(IO& io, Record& k) {
    io.I16(k.axis);
    io.I16(k.damage);
    io.Chars(k.textureFile, sizeof k.textureFile);
    io.Handle(k.texture);
}

template <class IO, class Record>
void PickupTextureFields(IO& io, Record& t) {
    io.Chars(t.textureFile, sizeof t.textureFile);
    io.Handle(t.texture);
}

// Nested weapon records, the item list and the part flags are written inside this record's image
// through ArrayFields. The array's name is passed as text for the description.
template <class IO, class Record>
void RobotRecordFields(IO& io, Record& r) {
    io.I16(r.robotType);
    io.I16(r.cellX);
    io.I16(r.cellZ);
    io.I16(r.savedCellByte);
    io.Vector(r.position);
    io.Vector(r.lookAt);
    io.I16(r.shieldOn);
    io.I32(r.shieldTicks);
    io.I32(r.shieldDuration);
    io.I16(r.battery);
    io.I16(r.drainStep);
    io.F32(r.drainAccumulator);
    io.I16(r.itemCount);
    ArrayFields(io, "items", r.items, [](auto& o, auto& item) { o.I16(item); });
    io.I16(r.inventoryTopRow);
    io.I16(r.inventorySelected);
    io.I16(r.partCount);
    io.Chars(r.modelFile, sizeof r.modelFile);
    ArrayFields(io, "partPresent", r.partPresent, [](auto& o, auto& present) { o.I16(present); });
    ArrayFields(io, "weapons", r.weapons, [](auto& o, auto& weapon) { WeaponFields(o, weapon); });
    io.I16(r.currentWeapon);
    io.I32(r.energy);
    io.I32(r.score);
    io.I16(r.pointsGhostHit);
    io.I16(r.pointsGhostKill);
    io.I16(r.pointsStingerHit);
    io.I16(r.pointsStingerKill);
    io.I16(r.pointsBossHit);
    io.I16(r.pointsBossKill);
    io.I16(r.pointsPickup);
    io.I16(r.pointsItemUse);
    io.Handle(r.model);
    io.Handle(r.camera);
    io.Gap(4);
    io.Handle(r.gunHolderModel);
    io.Handle(r.gunHolderMaterial);
    io.Handle(r.gunHolderMatrix);
    io.Handle(r.shotTexture);
    io.Vector(r.pickPoint);
    io.I16(r.pickKind);
    io.I16(r.pickIndex);
}

// The four kind tables follow one another, each entry in its own layout function, and the scene
// handle comes last.
template <class IO, class Record>
void GlobalTablesFields(IO& io, Record& g) {
    io.Gap(2);
    ArrayFields(io, "stingerKinds", g.stingerKinds, [](auto& o, auto& k) { StingerKindFields(o, k); });
    ArrayFields(io, "ghostKinds", g.ghostKinds, [](auto& o, auto& k) { GhostKindFields(o, k); });
    ArrayFields(io, "flameKinds", g.flameKinds, [](auto& o, auto& k) { FlameKindFields(o, k); });
    ArrayFields(io, "pickupTextures", g.pickupTextures, [](auto& o, auto& t) { PickupTextureFields(o, t); });
    io.Handle(g.scene);
}

}  // namespace

// The span's static extent ties the buffer to ROBOT_RECORD_SIZE-style constants per record type,
// so a fixed array of another length does not convert to it.
void EncodeWeaponRecord(const WeaponRecord& r, std::span<uint8_t, WEAPON_RECORD_SIZE> out) {
    RecordWriter writer(out);
    WeaponFields(writer, r);
    writer.Finish();
}

// Each Decode fills only the fields its layout function names.
void DecodeWeaponRecord(std::span<const uint8_t, WEAPON_RECORD_SIZE> in, WeaponRecord& r) {
    RecordReader reader(in);
    WeaponFields(reader, r);
    reader.Finish();
}

void EncodeRobotRecord(const RobotRecord& r, std::span<uint8_t, ROBOT_RECORD_SIZE> out) {
    RecordWriter writer(out);
    RobotRecordFields(writer, r);
    writer.Finish();
}

void DecodeRobotRecord(std::span<const uint8_t, ROBOT_RECORD_SIZE> in, RobotRecord& r) {
    RecordReader reader(in);
    RobotRecordFields(reader, r);
    reader.Finish();
}

void EncodeStingerKind(const StingerKind& k, std::span<uint8_t, STINGER_KIND_SIZE> out) {
    RecordWriter writer(out);
    StingerKindFields(writer, k);
    writer.Finish();
}

void DecodeStingerKind(std::span<const uint8_t, STINGER_KIND_SIZE> in, StingerKind& k) {
    RecordReader reader(in);
    StingerKindFields(reader, k);
    reader.Finish();
}

void EncodeGhostKind(const GhostKind& k, std::span<uint8_t, GHOST_KIND_SIZE> out) {
    RecordWriter writer(out);
    GhostKindFields(writer, k);
    writer.Finish();
}

void DecodeGhostKind(std::span<const uint8_t, GHOST_KIND_SIZE> in, GhostKind& k) {
    RecordReader reader(in);
    GhostKindFields(reader, k);
    reader.Finish();
}

void EncodeFlameKind(const FlameKind& k, std::span<uint8_t, FLAME_KIND_SIZE> out) {
    RecordWriter writer(out);
    FlameKindFields(writer, k);
    writer.Finish();
}

void DecodeFlameKind(std::span<const uint8_t, FLAME_KIND_SIZE> in, FlameKind& k) {
    RecordReader reader(in);
    FlameKindFields(reader, k);
    reader.Finish();
}

void EncodePickupTexture(const PickupTexture& t, std::span<uint8_t, PICKUP_TEXTURE_SIZE> out) {
    RecordWriter writer(out);
    PickupTextureFields(writer, t);
    writer.Finish();
}

void DecodePickupTexture(std::span<const uint8_t, PICKUP_TEXTURE_SIZE> in, PickupTexture& t) {
    RecordReader reader(in);
    PickupTextureFields(reader, t);
    reader.Finish();
}

void EncodeGlobalTables(const GlobalTables& g, std::span<uint8_t, GLOBAL_TABLES_SIZE> out) {
    RecordWriter writer(out);
    GlobalTablesFields(writer, g);
    writer.Finish();
}

void DecodeGlobalTables(std::span<const uint8_t, GLOBAL_TABLES_SIZE> in, GlobalTables& g) {
    RecordReader reader(in);
    GlobalTablesFields(reader, g);
    reader.Finish();
}

// The field list comes from the same RobotRecordFields used for encoding, so it cannot drift from
// the image.
std::vector<RecordField> DescribeRobotRecord() {
    return DescribeRecord<ROBOT_RECORD_SIZE, RobotRecord>(
        [](auto& io, auto& r) { RobotRecordFields(io, r); });
}

std::vector<RecordField> DescribeGlobalTables() {
    return DescribeRecord<GLOBAL_TABLES_SIZE, GlobalTables>(
        [](auto& io, auto& g) { GlobalTablesFields(io, g); });
}

// Returns false at the first broken rule and true when all of them hold.
bool IsRobotRecordValid(const RobotRecord& r) {
    if (r.robotType < 0 || r.robotType >= ROBOT_TYPE_COUNT) return false;
    // -1 is accepted as well as 0..WEAPON_COUNT - 1.
    if (r.currentWeapon < -1 || r.currentWeapon >= WEAPON_COUNT) return false;
    if (r.itemCount < 0 || r.itemCount > MAX_INVENTORY_ITEMS) return false;
    // Only the first itemCount entries are checked, and each must be 1..ITEM_NUMBER_MAX. Slots
    // beyond the count may hold any value.
    for (int i = 0; i < r.itemCount; ++i) {
        if (r.items[i] < 1 || r.items[i] > ITEM_NUMBER_MAX) return false;
    }
    // The top row is checked against the inventory's capacity, not against itemCount.
    if (r.inventoryTopRow < 0 || r.inventoryTopRow >= MAX_INVENTORY_ITEMS) return false;
    if (r.inventorySelected < -1 || r.inventorySelected >= MAX_INVENTORY_ITEMS) return false;
    // The integrity gauge divides by the part count.
    if (r.partCount < 1 || r.partCount > MAX_ROBOT_PARTS) return false;
    if (r.pickKind < PICK_NONE || r.pickKind > PICK_GHOST) return false;
    // Every award is multiplied by the quest level: a negative one would take points away.
    for (int16_t points : {r.pointsGhostHit, r.pointsGhostKill, r.pointsStingerHit, r.pointsStingerKill,
                           r.pointsBossHit, r.pointsBossKill, r.pointsPickup, r.pointsItemUse})
        if (points < 0) return false;
    // Pick-ups add to it and hurts take from it without a check.
    if (r.energy < ROBOT_ENERGY_MIN || r.energy > ROBOT_ENERGY_MAX) return false;
    return true;
}

// Returns the message for the first out-of-range ghost or flame, or nullptr when every entry
// passes. Stinger kinds and pick-up textures are not checked.
const char* CheckGlobalTables(const GlobalTables& g) {
    for (const GhostKind& k : g.ghostKinds) {
        if (k.damage < 0 || k.damage > KIND_DAMAGE_MAX) return "a ghost's damage is out of range";
        if (k.attackRange < 0 || k.attackRange > GHOST_RANGE_MAX) return "a ghost's reach is out of range";
    }
    for (const FlameKind& k : g.flameKinds) {
        if (k.damage < 0 || k.damage > KIND_DAMAGE_MAX) return "a flame's damage is out of range";
    }
    return nullptr;
}
