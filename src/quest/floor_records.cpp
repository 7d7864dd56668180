#include "quest/floor_records.h"

namespace {

// The boss is written in place inside the header's image.
void PutBoss(RecordWriter& w, const BossRecord& b) {
    w.I16(b.cellX);
    w.I16(b.cellZ);
    w.I16(b.savedCellByte);
    w.I16(b.bossType);
    w.I16(b.phase);
    w.I16(b.animState);
    w.I16(b.awake);
    w.I16(b.partsPerAttack);
    w.I16(b.hitPoints);
    w.I16(b.damageTaken);
    w.I32(b.respawnTicks);
    w.I32(b.downSince);
    w.I32(b.attackInterval);
    w.I32(b.lastActionAt);
    w.I32(b.lastWalkSoundAt);
    w.I32(b.walkSoundInterval);
    w.I32(b.deaths);
    w.I32(b.deathsNeeded);
    w.Unused(2);
    for (const BossFrameRange& range : b.frameRanges) {
        w.I16(range.first);
        w.I16(range.last);
    }
    w.Chars(b.spriteTextureFile, sizeof b.spriteTextureFile);
    w.Handle(b.spriteTexture);
    w.Chars(b.flashTextureFile, sizeof b.flashTextureFile);
    w.Handle(b.flashTexture);
    w.I16(b.flashFrames);
    w.Vector(b.position);
    w.I16(b.room);
    w.Handle(b.sprite);
    w.Handle(b.polygon);
    w.Vector(b.toPlayer);
    w.Handle(b.material);
}

void GetBoss(RecordReader& r, BossRecord& b) {
    b.cellX = r.I16();
    b.cellZ = r.I16();
    b.savedCellByte = r.I16();
    b.bossType = r.I16();
    b.phase = r.I16();
    b.animState = r.I16();
    b.awake = r.I16();
    b.partsPerAttack = r.I16();
    b.hitPoints = r.I16();
    b.damageTaken = r.I16();
    b.respawnTicks = r.I32();
    b.downSince = r.I32();
    b.attackInterval = r.I32();
    b.lastActionAt = r.I32();
    b.lastWalkSoundAt = r.I32();
    b.walkSoundInterval = r.I32();
    b.deaths = r.I32();
    b.deathsNeeded = r.I32();
    r.Skip(2);
    for (BossFrameRange& range : b.frameRanges) {
        range.first = r.I16();
        range.last = r.I16();
    }
    r.Chars(b.spriteTextureFile, sizeof b.spriteTextureFile);
    r.Handle(b.spriteTexture);
    r.Chars(b.flashTextureFile, sizeof b.flashTextureFile);
    r.Handle(b.flashTexture);
    b.flashFrames = r.I16();
    b.position = r.Vector();
    b.room = r.I16();
    r.Handle(b.sprite);
    r.Handle(b.polygon);
    b.toPlayer = r.Vector();
    r.Handle(b.material);
}

// A pointer list's image: the items pointer (meaningless in a file), capacity, count.
void PutListImage(RecordWriter& w, const PointerList& list) {
    w.U32(0);
    w.I16(list.capacity);
    w.I16(list.count);
}

}  // namespace

void EncodeBossRecord(const BossRecord& b, std::span<uint8_t, BOSS_RECORD_SIZE> out) {
    RecordWriter w(out);
    PutBoss(w, b);
    w.Finish();
}

void DecodeBossRecord(std::span<const uint8_t, BOSS_RECORD_SIZE> in, BossRecord& b) {
    RecordReader r(in);
    GetBoss(r, b);
    r.Finish();
}

void EncodeMapCell(const MapCell& c, std::span<uint8_t, MAP_CELL_SIZE> out) {
    RecordWriter w(out);
    w.U8(c.occupancy);
    w.U8(c.trigger);
    w.U8(c.pickupCode);
    w.Finish();
}

void DecodeMapCell(std::span<const uint8_t, MAP_CELL_SIZE> in, MapCell& c) {
    RecordReader r(in);
    c.occupancy = r.U8();
    c.trigger = r.U8();
    c.pickupCode = r.U8();
    r.Finish();
}

void EncodeRoomRecord(const RoomRecord& room, std::span<uint8_t, ROOM_RECORD_SIZE> out) {
    RecordWriter w(out);
    w.I16(room.inScene);
    w.I16(room.visited);
    w.I16(room.modelTag);
    w.I16(room.doorCount);
    for (int16_t door : room.doors)
        w.I16(door);
    w.Handle(room.model);
    w.Finish();
}

void DecodeRoomRecord(std::span<const uint8_t, ROOM_RECORD_SIZE> in, RoomRecord& room) {
    RecordReader r(in);
    room.inScene = r.I16();
    room.visited = r.I16();
    room.modelTag = r.I16();
    room.doorCount = r.I16();
    for (int16_t& door : room.doors)
        door = r.I16();
    r.Handle(room.model);
    r.Finish();
}

void EncodeDoorRecord(const DoorRecord& d, std::span<uint8_t, DOOR_RECORD_SIZE> out) {
    RecordWriter w(out);
    w.I16(d.panelTag);
    w.I16(d.frameTag);
    w.I16(d.roomA);
    w.I16(d.roomB);
    w.I16(d.cellX);
    w.I16(d.cellZ);
    w.I16(d.state);
    w.I16(d.ticks);
    w.Handle(d.panelModel);
    w.Handle(d.frameModel);
    w.Finish();
}

void DecodeDoorRecord(std::span<const uint8_t, DOOR_RECORD_SIZE> in, DoorRecord& d) {
    RecordReader r(in);
    d.panelTag = r.I16();
    d.frameTag = r.I16();
    d.roomA = r.I16();
    d.roomB = r.I16();
    d.cellX = r.I16();
    d.cellZ = r.I16();
    d.state = r.I16();
    d.ticks = r.I16();
    r.Handle(d.panelModel);
    r.Handle(d.frameModel);
    r.Finish();
}

void EncodeTextureAnimRecord(const TextureAnimRecord& a, std::span<uint8_t, TEXTURE_ANIM_RECORD_SIZE> out) {
    RecordWriter w(out);
    w.I16(a.kind);
    w.Chars(a.textureName, sizeof a.textureName);
    w.I16(a.framesPlayed);
    w.I16(a.running);
    w.Handle(a.texture);
    w.Finish();
}

void DecodeTextureAnimRecord(std::span<const uint8_t, TEXTURE_ANIM_RECORD_SIZE> in, TextureAnimRecord& a) {
    RecordReader r(in);
    a.kind = r.I16();
    r.Chars(a.textureName, sizeof a.textureName);
    a.framesPlayed = r.I16();
    a.running = r.I16();
    r.Handle(a.texture);
    r.Finish();
}

void EncodeGhostRecord(const GhostRecord& g, std::span<uint8_t, GHOST_RECORD_SIZE> out) {
    RecordWriter w(out);
    w.I16(g.kind);
    w.I16(g.state);
    w.I16(g.damageTaken);
    w.I16(g.frame);
    w.I16(g.bobDirection);
    w.Vector(g.position);
    w.I16(g.vanishedTicks);
    w.Handle(g.sprite);
    w.Handle(g.polygon);
    w.Unused(12);
    w.Handle(g.material);
    w.Finish();
}

void DecodeGhostRecord(std::span<const uint8_t, GHOST_RECORD_SIZE> in, GhostRecord& g) {
    RecordReader r(in);
    g.kind = r.I16();
    g.state = r.I16();
    g.damageTaken = r.I16();
    g.frame = r.I16();
    g.bobDirection = r.I16();
    g.position = r.Vector();
    g.vanishedTicks = r.I16();
    r.Handle(g.sprite);
    r.Handle(g.polygon);
    r.Skip(12);
    r.Handle(g.material);
    r.Finish();
}

void EncodeFlameRecord(const FlameRecord& f, std::span<uint8_t, FLAME_RECORD_SIZE> out) {
    RecordWriter w(out);
    w.I16(f.kind);
    w.I16(f.speed);
    w.Vector(f.position);
    w.I16(f.room);
    w.I16(f.touching);
    w.Handle(f.sprite);
    w.Unused(20);
    w.Finish();
}

void DecodeFlameRecord(std::span<const uint8_t, FLAME_RECORD_SIZE> in, FlameRecord& f) {
    RecordReader r(in);
    f.kind = r.I16();
    f.speed = r.I16();
    f.position = r.Vector();
    f.room = r.I16();
    f.touching = r.I16();
    r.Handle(f.sprite);
    r.Skip(20);
    r.Finish();
}

void EncodePickupRecord(const PickupRecord& p, std::span<uint8_t, PICKUP_RECORD_SIZE> out) {
    RecordWriter w(out);
    w.I16(p.code);
    w.I16(p.room);
    w.I16(p.cellX);
    w.I16(p.cellZ);
    w.Handle(p.model);
    w.Finish();
}

void DecodePickupRecord(std::span<const uint8_t, PICKUP_RECORD_SIZE> in, PickupRecord& p) {
    RecordReader r(in);
    p.code = r.I16();
    p.room = r.I16();
    p.cellX = r.I16();
    p.cellZ = r.I16();
    r.Handle(p.model);
    r.Finish();
}

void EncodeStingerRecord(const StingerRecord& s, std::span<uint8_t, STINGER_RECORD_SIZE> out) {
    RecordWriter w(out);
    w.I16(s.flapCount);
    w.I16(s.bobDirection);
    w.I16(s.cellX);
    w.I16(s.cellZ);
    w.I16(s.savedCellByte);
    w.I16(s.kind);
    w.I16(s.state);
    w.I16(s.room);
    w.I16(s.carriedPart);
    w.I16(s.timer);
    w.I16(s.damageTaken);
    w.Vector(s.position);
    w.F64(s.heading);
    w.Handle(s.model);
    w.Handle(s.carriedPartModel);
    w.Unused(4);
    w.Finish();
}

void DecodeStingerRecord(std::span<const uint8_t, STINGER_RECORD_SIZE> in, StingerRecord& s) {
    RecordReader r(in);
    s.flapCount = r.I16();
    s.bobDirection = r.I16();
    s.cellX = r.I16();
    s.cellZ = r.I16();
    s.savedCellByte = r.I16();
    s.kind = r.I16();
    s.state = r.I16();
    s.room = r.I16();
    s.carriedPart = r.I16();
    s.timer = r.I16();
    s.damageTaken = r.I16();
    s.position = r.Vector();
    s.heading = r.F64();
    r.Handle(s.model);
    r.Handle(s.carriedPartModel);
    r.Skip(4);
    r.Finish();
}

void EncodeFloorHeader(const FloorHeader& h, std::span<uint8_t, FLOOR_HEADER_SIZE> out) {
    RecordWriter w(out);
    w.I16(h.floorNumber);
    w.I16(h.width);
    w.I16(h.height);
    w.I16(h.elevatorDoor);
    for (int16_t door : h.cardDoors)
        w.I16(door);
    w.I16(h.roomCount);
    w.I16(h.doorCount);
    w.I16(h.textureAnimCount);
    w.I16(h.stingerCount);
    w.I16(h.ghostCount);
    w.I16(h.flameCount);
    w.I16(h.pickupCount);
    w.I16(h.currentRoom);
    w.I16(h.startCellX);
    w.I16(h.startCellZ);
    w.Chars(h.floorModelFile, sizeof h.floorModelFile);
    w.Chars(h.musicFile, sizeof h.musicFile);
    w.U32(0);  // map
    w.U32(0);  // rooms
    w.U32(0);  // doors
    w.U32(0);  // textureAnims
    PutBoss(w, h.boss);
    w.U32(0);  // ghosts
    w.U32(0);  // flames
    PutListImage(w, h.stingers);
    w.I16(h.waterDirection);
    w.I16(h.waterLevel);
    w.Handle(h.waterModel);
    w.I16(h.lightsOff);
    w.I16(h.lightsOffTicks);
    w.Unused(4);
    w.I16(h.ceilingDirection);
    w.I16(h.ceilingSteps);
    w.Unused(4);
    PutListImage(w, h.pickups);
    w.Finish();
}

void DecodeFloorHeader(std::span<const uint8_t, FLOOR_HEADER_SIZE> in, FloorHeader& h) {
    RecordReader r(in);
    h.floorNumber = r.I16();
    h.width = r.I16();
    h.height = r.I16();
    h.elevatorDoor = r.I16();
    for (int16_t& door : h.cardDoors)
        door = r.I16();
    h.roomCount = r.I16();
    h.doorCount = r.I16();
    h.textureAnimCount = r.I16();
    h.stingerCount = r.I16();
    h.ghostCount = r.I16();
    h.flameCount = r.I16();
    h.pickupCount = r.I16();
    h.currentRoom = r.I16();
    h.startCellX = r.I16();
    h.startCellZ = r.I16();
    r.Chars(h.floorModelFile, sizeof h.floorModelFile);
    r.Chars(h.musicFile, sizeof h.musicFile);
    r.Skip(16);  // map, rooms, doors, textureAnims: built by the floor reader
    GetBoss(r, h.boss);
    r.Skip(8);  // ghosts, flames
    r.Skip(8);  // the stinger list: created by the floor reader
    h.waterDirection = r.I16();
    h.waterLevel = r.I16();
    r.Handle(h.waterModel);
    h.lightsOff = r.I16();
    h.lightsOffTicks = r.I16();
    r.Skip(4);
    h.ceilingDirection = r.I16();
    h.ceilingSteps = r.I16();
    r.Skip(4);
    r.Skip(8);  // the pick-up list: created by the floor reader
    r.Finish();
}
