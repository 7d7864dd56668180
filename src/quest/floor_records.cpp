/*
 * Maps each floor record type to a fixed-size byte image. Each type has one field list, written as
 * a template over an IO object. A RecordWriter runs it to encode, a RecordReader to decode and
 * DescribeRecord to describe, so all three follow the same order and widths. Each Encode or Decode
 * wraps the fixed-extent span, runs the list, and then calls Finish after the last field. The
 * floor header runs the boss list in place, and it writes its pointer lists as images that reading
 * skips.
 */
#include "quest/floor_records.h"

namespace {

// The boss is written in place inside the header's image.
template <class IO, class Record>
void BossFields(IO& io, Record& b) {
    // The order of these calls is the byte layout. Moving, adding or widening a field changes
    // every saved floor. The result must still fill BOSS_RECORD_SIZE, and FLOOR_HEADER_SIZE too,
    // since the header runs this list in place.
    io.I16(b.cellX);
    io.I16(b.cellZ);
    io.I16(b.savedCellByte);
    io.I16(b.bossType);
    io.I16(b.phase);
    io.I16(b.animState);
    io.I16(b.awake);
    io.I16(b.partsPerAttack);
    io.I16(b.hitPoints);
    io.I16(b.damageTaken);
    io.I32(b.respawnTicks);
    io.I32(b.downSince);
    io.I32(b.attackInterval);
    io.I32(b.lastActionAt);
    io.I32(b.lastWalkSoundAt);
    io.I32(b.walkSoundInterval);
    io.I32(b.deaths);
    io.I32(b.deathsNeeded);
    // Two bytes that carry no field, kept so the fields after them stay at their offsets.
    io.Gap(2);
    // Each range takes two 16-bit fields, first then last, for every element of the array.
    ArrayFields(io, "frameRanges", b.frameRanges, [](auto& o, auto& range) {
        o.I16(range.first);
        o.I16(range.last);
    });
    // A fixed-size char field as long as the whole array, so a file name longer than the array
    // cannot be stored.
    io.Chars(b.spriteTextureFile, sizeof b.spriteTextureFile);
    io.Handle(b.spriteTexture);
    io.Chars(b.flashTextureFile, sizeof b.flashTextureFile);
    io.Handle(b.flashTexture);
    io.I16(b.flashFrames);
    io.Vector(b.position);
    io.I16(b.room);
    io.Handle(b.sprite);
    io.Handle(b.polygon);
    io.Vector(b.toPlayer);
    io.Handle(b.material);
}

template <class IO, class Record>
void MapCellFields(IO& io, Record& c) {
    // One byte each: occupancy as floor_grid.h describes it, the trigger code that
    // CheckCellTrigger sets to 255 once fired, and the pick-up code.
    io.U8(c.occupancy);
    io.U8(c.trigger);
    io.U8(c.pickupCode);
}

template <class IO, class Record>
void RoomRecordFields(IO& io, Record& room) {
    io.I16(room.inScene);
    io.I16(room.visited);
    io.I16(room.modelTag);
    io.I16(room.doorCount);
    // The fixed-size doors array is written in full, whatever doorCount holds.
    ArrayFields(io, "doors", room.doors, [](auto& o, auto& door) { o.I16(door); });
    io.Handle(room.model);
}

template <class IO, class Record>
void DoorRecordFields(IO& io, Record& d) {
    io.I16(d.panelTag);
    io.I16(d.frameTag);
    io.I16(d.roomA);
    io.I16(d.roomB);
    io.I16(d.cellX);
    io.I16(d.cellZ);
    // The state and ticks fields are in the image, so a saved floor keeps each door's state and
    // tick count.
    io.I16(d.state);
    io.I16(d.ticks);
    io.Handle(d.panelModel);
    io.Handle(d.frameModel);
}

template <class IO, class Record>
void TextureAnimRecordFields(IO& io, Record& a) {
    io.I16(a.kind);
    io.Chars(a.textureName, sizeof a.textureName);
    // framesPlayed and running are kept, so an animation saved mid-burst is still running when
    // read back.
    io.I16(a.framesPlayed);
    io.I16(a.running);
    io.Handle(a.texture);
}

template <class IO, class Record>
void GhostRecordFields(IO& io, Record& g) {
    io.I16(g.kind);
    io.I16(g.state);
    io.I16(g.damageTaken);
    io.I16(g.frame);
    io.I16(g.bobDirection);
    io.Vector(g.position);
    io.I16(g.vanishedTicks);
    io.Handle(g.sprite);
    io.Handle(g.polygon);
    // Twelve bytes between the polygon and the material that carry no field.
    io.Gap(12);
    io.Handle(g.material);
}

template <class IO, class Record>
void FlameRecordFields(IO& io, Record& f) {
    io.I16(f.kind);
    // The sign of speed is the flame's direction, which MoveFlame flips. The touching flag is
    // kept, so the flame sound is not replayed for a contact already under way.
    io.I16(f.speed);
    io.Vector(f.position);
    io.I16(f.room);
    io.I16(f.touching);
    io.Handle(f.sprite);
    // Twenty trailing bytes that carry no field.
    io.Gap(20);
}

template <class IO, class Record>
void PickupRecordFields(IO& io, Record& p) {
    io.I16(p.code);
    io.I16(p.room);
    io.I16(p.cellX);
    io.I16(p.cellZ);
    io.Handle(p.model);
}

template <class IO, class Record>
void StingerRecordFields(IO& io, Record& s) {
    io.I16(s.flapCount);
    io.I16(s.bobDirection);
    io.I16(s.cellX);
    io.I16(s.cellZ);
    // The map byte the stinger covers, kept so that cell can be restored.
    io.I16(s.savedCellByte);
    io.I16(s.kind);
    io.I16(s.state);
    io.I16(s.room);
    io.I16(s.carriedPart);
    io.I16(s.timer);
    io.I16(s.damageTaken);
    io.Vector(s.position);
    // The heading is an 8-byte float, the only one in these records.
    io.F64(s.heading);
    io.Handle(s.model);
    io.Handle(s.carriedPartModel);
    io.Gap(4);
}

// A pointer list's image: the items pointer (meaningless in a file), capacity, count. On
// reading it is skipped.
void ListImage(RecordWriter& w, const PointerList& list) {
    // The image takes 4 + 2 + 2 bytes, the same 8 that the reading overload skips. As a plain
    // function, this overload wins over the template for a RecordWriter; any other IO takes the
    // template.
    w.U32(0);
    w.I16(list.capacity);
    w.I16(list.count);
}

template <class IO>
void ListImage(IO& r, const PointerList&) {
    r.Gap(8);
}

// The floor header. The pointers of the image mean nothing in a file: they are written as
// zero and skipped on reading, as are the pointer lists, which the floor reader creates.
template <class IO, class Record>
void FloorHeaderFields(IO& io, Record& h) {
    io.I16(h.floorNumber);
    io.I16(h.width);
    io.I16(h.height);
    io.I16(h.elevatorDoor);
    ArrayFields(io, "cardDoors", h.cardDoors, [](auto& o, auto& door) { o.I16(door); });
    io.I16(h.roomCount);
    io.I16(h.doorCount);
    io.I16(h.textureAnimCount);
    io.I16(h.stingerCount);
    io.I16(h.ghostCount);
    io.I16(h.flameCount);
    io.I16(h.pickupCount);
    io.I16(h.currentRoom);
    io.I16(h.startCellX);
    io.I16(h.startCellZ);
    io.Chars(h.floorModelFile, sizeof h.floorModelFile);
    io.Chars(h.musicFile, sizeof h.musicFile);
    // Sixteen bytes make four 4-byte slots, the same width ListImage gives a pointer when writing.
    io.Gap(16);  // map, rooms, doors, textureAnims
    // The boss fills BOSS_RECORD_SIZE bytes inside the header, laid out by the same list that
    // encodes a boss record alone.
    BossFields(io, h.boss);
    io.Gap(8);  // ghosts, flames
    ListImage(io, h.stingers);
    // The water, darkness and ceiling state are in the image. A game saved with rising water at
    // level 30 reads back with waterDirection 1 and waterLevel 30.
    io.I16(h.waterDirection);
    io.I16(h.waterLevel);
    io.Handle(h.waterModel);
    io.I16(h.lightsOff);
    io.I16(h.lightsOffTicks);
    io.U32(h.savedFrameCount);  // a slot the floor leaves unused: older readers pass it over
    io.I16(h.ceilingDirection);
    io.I16(h.ceilingSteps);
    io.Gap(4);
    ListImage(io, h.pickups);
}

}  // namespace

// The span's extent is fixed at compile time, so a buffer of another fixed size does not convert
// to it.
void EncodeBossRecord(const BossRecord& b, std::span<uint8_t, BOSS_RECORD_SIZE> out) {
    RecordWriter writer(out);
    BossFields(writer, b);
    writer.Finish();
}

// Only members named in the field list are assigned; the rest of b keeps its values.
void DecodeBossRecord(std::span<const uint8_t, BOSS_RECORD_SIZE> in, BossRecord& b) {
    RecordReader reader(in);
    BossFields(reader, b);
    reader.Finish();
}

void EncodeMapCell(const MapCell& c, std::span<uint8_t, MAP_CELL_SIZE> out) {
    RecordWriter writer(out);
    MapCellFields(writer, c);
    writer.Finish();
}

void DecodeMapCell(std::span<const uint8_t, MAP_CELL_SIZE> in, MapCell& c) {
    RecordReader reader(in);
    MapCellFields(reader, c);
    reader.Finish();
}

void EncodeRoomRecord(const RoomRecord& room, std::span<uint8_t, ROOM_RECORD_SIZE> out) {
    RecordWriter writer(out);
    RoomRecordFields(writer, room);
    writer.Finish();
}

void DecodeRoomRecord(std::span<const uint8_t, ROOM_RECORD_SIZE> in, RoomRecord& room) {
    RecordReader reader(in);
    RoomRecordFields(reader, room);
    reader.Finish();
}

void EncodeDoorRecord(const DoorRecord& d, std::span<uint8_t, DOOR_RECORD_SIZE> out) {
    RecordWriter writer(out);
    DoorRecordFields(writer, d);
    writer.Finish();
}

void DecodeDoorRecord(std::span<const uint8_t, DOOR_RECORD_SIZE> in, DoorRecord& d) {
    RecordReader reader(in);
    DoorRecordFields(reader, d);
    reader.Finish();
}

void EncodeTextureAnimRecord(const TextureAnimRecord& a, std::span<uint8_t, TEXTURE_ANIM_RECORD_SIZE> out) {
    RecordWriter writer(out);
    TextureAnimRecordFields(writer, a);
    writer.Finish();
}

void DecodeTextureAnimRecord(std::span<const uint8_t, TEXTURE_ANIM_RECORD_SIZE> in, TextureAnimRecord& a) {
    RecordReader reader(in);
    TextureAnimRecordFields(reader, a);
    reader.Finish();
}

void EncodeGhostRecord(const GhostRecord& g, std::span<uint8_t, GHOST_RECORD_SIZE> out) {
    RecordWriter writer(out);
    GhostRecordFields(writer, g);
    writer.Finish();
}

void DecodeGhostRecord(std::span<const uint8_t, GHOST_RECORD_SIZE> in, GhostRecord& g) {
    RecordReader reader(in);
    GhostRecordFields(reader, g);
    reader.Finish();
}

void EncodeFlameRecord(const FlameRecord& f, std::span<uint8_t, FLAME_RECORD_SIZE> out) {
    RecordWriter writer(out);
    FlameRecordFields(writer, f);
    writer.Finish();
}

void DecodeFlameRecord(std::span<const uint8_t, FLAME_RECORD_SIZE> in, FlameRecord& f) {
    RecordReader reader(in);
    FlameRecordFields(reader, f);
    reader.Finish();
}

void EncodePickupRecord(const PickupRecord& p, std::span<uint8_t, PICKUP_RECORD_SIZE> out) {
    RecordWriter writer(out);
    PickupRecordFields(writer, p);
    writer.Finish();
}

void DecodePickupRecord(std::span<const uint8_t, PICKUP_RECORD_SIZE> in, PickupRecord& p) {
    RecordReader reader(in);
    PickupRecordFields(reader, p);
    reader.Finish();
}

void EncodeStingerRecord(const StingerRecord& s, std::span<uint8_t, STINGER_RECORD_SIZE> out) {
    RecordWriter writer(out);
    StingerRecordFields(writer, s);
    writer.Finish();
}

void DecodeStingerRecord(std::span<const uint8_t, STINGER_RECORD_SIZE> in, StingerRecord& s) {
    RecordReader reader(in);
    StingerRecordFields(reader, s);
    reader.Finish();
}

void EncodeFloorHeader(const FloorHeader& h, std::span<uint8_t, FLOOR_HEADER_SIZE> out) {
    RecordWriter writer(out);
    FloorHeaderFields(writer, h);
    writer.Finish();
}

// Decoding the header leaves the rooms, doors and other vectors as they were, since their slots
// are gaps here.
void DecodeFloorHeader(std::span<const uint8_t, FLOOR_HEADER_SIZE> in, FloorHeader& h) {
    RecordReader reader(in);
    FloorHeaderFields(reader, h);
    reader.Finish();
}

// The generic lambda lets DescribeRecord run the same field list with its own IO object over
// FLOOR_HEADER_SIZE bytes.
std::vector<RecordField> DescribeFloorHeader() {
    return DescribeRecord<FLOOR_HEADER_SIZE, FloorHeader>(
        [](auto& io, auto& h) { FloorHeaderFields(io, h); });
}

std::vector<RecordField> DescribeMapCell() {
    return DescribeRecord<MAP_CELL_SIZE, MapCell>([](auto& io, auto& c) { MapCellFields(io, c); });
}

std::vector<RecordField> DescribeRoomRecord() {
    return DescribeRecord<ROOM_RECORD_SIZE, RoomRecord>([](auto& io, auto& r) { RoomRecordFields(io, r); });
}

std::vector<RecordField> DescribeDoorRecord() {
    return DescribeRecord<DOOR_RECORD_SIZE, DoorRecord>([](auto& io, auto& d) { DoorRecordFields(io, d); });
}

std::vector<RecordField> DescribeTextureAnimRecord() {
    return DescribeRecord<TEXTURE_ANIM_RECORD_SIZE, TextureAnimRecord>(
        [](auto& io, auto& a) { TextureAnimRecordFields(io, a); });
}

std::vector<RecordField> DescribeGhostRecord() {
    return DescribeRecord<GHOST_RECORD_SIZE, GhostRecord>(
        [](auto& io, auto& g) { GhostRecordFields(io, g); });
}

std::vector<RecordField> DescribeFlameRecord() {
    return DescribeRecord<FLAME_RECORD_SIZE, FlameRecord>(
        [](auto& io, auto& f) { FlameRecordFields(io, f); });
}

std::vector<RecordField> DescribePickupRecord() {
    return DescribeRecord<PICKUP_RECORD_SIZE, PickupRecord>(
        [](auto& io, auto& p) { PickupRecordFields(io, p); });
}

// Same pattern as the other Describe functions, for the STINGER_RECORD_SIZE-byte stinger image.
std::vector<RecordField> DescribeStingerRecord() {
    return DescribeRecord<STINGER_RECORD_SIZE, StingerRecord>(
        [](auto& io, auto& s) { StingerRecordFields(io, s); });
}
