/*
 * Checks the byte layout of the floor's records: for each record type a table gives every listed
 * field its offset and width in the encoded bytes, and CheckLayout runs that table against the
 * record's encode and decode pair. A separate test encodes a header holding live lists and
 * pointers, then reads the raw bytes to see that only counts and capacities are written and that
 * decoding brings no list back. Name fields also pass through CheckNameTerminated, and a stinger's
 * double heading is round-tripped bit for bit.
 */
#include "quest/floor_records.h"

#include "quest/record_layout.h"

namespace {

TEST(FloorRecordLayout, FloorHeaderFieldsSitAtTheirOffsets) {
    using H = FloorHeader;
    // Array fields list only their first and last slots, which pins the stride: cardDoors[0] at 8
    // and cardDoors[9] at 26 give 8 + 9 × 2 = 26, two bytes a slot. The boss entries are written
    // as 92 plus their offset in BossRecord, so the embedded boss must keep the standalone layout
    // checked below.
    const std::vector<Field<H>> fields = {
        FIELD(H, 0, 2, floorNumber),
        FIELD(H, 2, 2, width),
        FIELD(H, 4, 2, height),
        FIELD(H, 6, 2, elevatorDoor),
        FIELD(H, 8, 2, cardDoors[0]),
        FIELD(H, 26, 2, cardDoors[9]),
        FIELD(H, 28, 2, roomCount),
        FIELD(H, 30, 2, doorCount),
        FIELD(H, 32, 2, textureAnimCount),
        FIELD(H, 34, 2, stingerCount),
        FIELD(H, 36, 2, ghostCount),
        FIELD(H, 38, 2, flameCount),
        FIELD(H, 40, 2, pickupCount),
        FIELD(H, 42, 2, currentRoom),
        FIELD(H, 44, 2, startCellX),
        FIELD(H, 46, 2, startCellZ),
        FIELD(H, 48, 14, floorModelFile),
        FIELD(H, 62, 14, musicFile),
        FIELD(H, 92, 2, boss.cellX),
        FIELD(H, 92 + 48, 4, boss.deathsNeeded),
        HANDLE(H, 92 + 130, boss.sprite),
        HANDLE(H, 92 + 150, boss.material),
        FIELD(H, 262, 2, waterDirection),
        FIELD(H, 264, 2, waterLevel),
        HANDLE(H, 266, waterModel),
        FIELD(H, 270, 2, lightsOff),
        FIELD(H, 272, 2, lightsOffTicks),
        FIELD(H, 274, 4, savedFrameCount),
        FIELD(H, 278, 2, ceilingDirection),
        FIELD(H, 280, 2, ceilingSteps),
    };
    CheckLayout(fields, EncodeFloorHeader, DecodeFloorHeader);
    // The two 14-byte names fill 48 to 75, ending right where the first pointer slot at 76 begins.
    CheckNameTerminated(FindField(fields, "floorModelFile"), DecodeFloorHeader);
    CheckNameTerminated(FindField(fields, "musicFile"), DecodeFloorHeader);
}

TEST(FloorRecordLayout, FloorHeaderWritesListsAndNoPointers) {
    FloorHeader h;
    h.map.assign(9, MapCell{});
    h.rooms.resize(2);
    // Both lists point at a live int, so every pointer is nonzero; a zero in a pointer slot of the
    // bytes then shows the encoder wrote no address there.
    int dummy = 0;
    void* items[2] = {&dummy, &dummy};
    h.stingers.items = items;
    h.stingers.capacity = 2;
    h.stingers.count = 1;
    h.pickups.items = items;
    h.pickups.capacity = 256;
    h.pickups.count = 2;
    std::array<uint8_t, FLOOR_HEADER_SIZE> bytes{};
    EncodeFloorHeader(h, bytes);
    // Assembles the bytes lowest first, the order the expectations below take the encoder to use.
    auto u32 = [&](int at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
    };
    auto i16 = [&](int at) { return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8); };
    // Four bytes each: 76 to 88 sit back to back after musicFile, and 246 follows the boss's
    // material handle at 92 + 150 = 242, which ends at 246.
    for (int slot : {76, 80, 84, 88, 246, 250, 254, 286})
        EXPECT_EQ(u32(slot), 0) << "pointer slot at " << slot;
    // Capacity then count for each list: the stingers' 2 and 1 at 258 and 260, the pickups' 256
    // and 2 at 290 and 292; the 256 tells the two lists apart.
    EXPECT_EQ(i16(258), 2);
    EXPECT_EQ(i16(260), 1);
    EXPECT_EQ(i16(290), 256);
    EXPECT_EQ(i16(292), 2);

    // Decoding restores no list: the pointers stay null, the pickup count stays zero although its
    // bytes say 2, and the map stays empty.
    FloorHeader back;
    DecodeFloorHeader(bytes, back);
    EXPECT_EQ(back.stingers.items, nullptr);
    EXPECT_EQ(back.pickups.count, 0);
    EXPECT_TRUE(back.map.empty());
}

TEST(FloorRecordLayout, BossRecordFieldsSitAtTheirOffsets) {
    using B = BossRecord;
    // frameRanges is checked at slots 0 and 5 only: 54 + 5 × 4 = 74, four bytes per range of two
    // shorts. Each HANDLE takes four bytes, as sprite at 130 is followed by polygon at 134.
    const std::vector<Field<B>> fields = {
        FIELD(B, 0, 2, cellX),
        FIELD(B, 2, 2, cellZ),
        FIELD(B, 4, 2, savedCellByte),
        FIELD(B, 6, 2, bossType),
        FIELD(B, 8, 2, phase),
        FIELD(B, 10, 2, animState),
        FIELD(B, 12, 2, awake),
        FIELD(B, 14, 2, partsPerAttack),
        FIELD(B, 16, 2, hitPoints),
        FIELD(B, 18, 2, damageTaken),
        FIELD(B, 20, 4, respawnTicks),
        FIELD(B, 24, 4, downSince),
        FIELD(B, 28, 4, attackInterval),
        FIELD(B, 32, 4, lastActionAt),
        FIELD(B, 36, 4, lastWalkSoundAt),
        FIELD(B, 40, 4, walkSoundInterval),
        FIELD(B, 44, 4, deaths),
        FIELD(B, 48, 4, deathsNeeded),
        FIELD(B, 54, 2, frameRanges[0].first),
        FIELD(B, 56, 2, frameRanges[0].last),
        FIELD(B, 74, 2, frameRanges[5].first),
        FIELD(B, 76, 2, frameRanges[5].last),
        FIELD(B, 78, 14, spriteTextureFile),
        HANDLE(B, 92, spriteTexture),
        FIELD(B, 96, 14, flashTextureFile),
        HANDLE(B, 110, flashTexture),
        FIELD(B, 114, 2, flashFrames),
        FIELD(B, 116, 12, position),
        FIELD(B, 128, 2, room),
        HANDLE(B, 130, sprite),
        HANDLE(B, 134, polygon),
        FIELD(B, 138, 12, toPlayer),
        HANDLE(B, 150, material),
    };
    // spriteTextureFile runs 14 bytes from 78 to 92, exactly where the spriteTexture handle
    // begins.
    CheckLayout(fields, EncodeBossRecord, DecodeBossRecord);
    CheckNameTerminated(FindField(fields, "spriteTextureFile"), DecodeBossRecord);
}

TEST(FloorRecordLayout, ArrayRecordsFieldsSitAtTheirOffsets) {
    using M = MapCell;
    const std::vector<Field<M>> cell = {
        FIELD(M, 0, 1, occupancy),
        FIELD(M, 1, 1, trigger),
        FIELD(M, 2, 1, pickupCode),
    };
    CheckLayout(cell, EncodeMapCell, DecodeMapCell);

    using Rm = RoomRecord;
    // doors[0] at 8 and doors[9] at 26 give ten two-byte slots, and the model handle follows at
    // 28.
    const std::vector<Field<Rm>> room = {
        FIELD(Rm, 0, 2, inScene),   FIELD(Rm, 2, 2, visited),  FIELD(Rm, 4, 2, modelTag),
        FIELD(Rm, 6, 2, doorCount), FIELD(Rm, 8, 2, doors[0]), FIELD(Rm, 26, 2, doors[9]),
        HANDLE(Rm, 28, model),
    };
    CheckLayout(room, EncodeRoomRecord, DecodeRoomRecord);

    using D = DoorRecord;
    const std::vector<Field<D>> door = {
        FIELD(D, 0, 2, panelTag),  FIELD(D, 2, 2, frameTag),  FIELD(D, 4, 2, roomA),  FIELD(D, 6, 2, roomB),
        FIELD(D, 8, 2, cellX),     FIELD(D, 10, 2, cellZ),    FIELD(D, 12, 2, state), FIELD(D, 14, 2, ticks),
        HANDLE(D, 16, panelModel), HANDLE(D, 20, frameModel),
    };
    CheckLayout(door, EncodeDoorRecord, DecodeDoorRecord);

    using E = TextureAnimRecord;
    // textureName runs from 2 to 16, where framesPlayed starts, so the name takes all 14 bytes
    // between kind and the counters.
    const std::vector<Field<E>> anim = {
        FIELD(E, 0, 2, kind),     FIELD(E, 2, 14, textureName), FIELD(E, 16, 2, framesPlayed),
        FIELD(E, 18, 2, running), HANDLE(E, 20, texture),
    };
    CheckLayout(anim, EncodeTextureAnimRecord, DecodeTextureAnimRecord);
    CheckNameTerminated(FindField(anim, "textureName"), DecodeTextureAnimRecord);

    using Gh = GhostRecord;
    // position takes 12 bytes from 10, three four-byte coordinates, which puts vanishedTicks at
    // 22.
    const std::vector<Field<Gh>> ghost = {
        FIELD(Gh, 0, 2, kind),           FIELD(Gh, 2, 2, state),        FIELD(Gh, 4, 2, damageTaken),
        FIELD(Gh, 6, 2, frame),          FIELD(Gh, 8, 2, bobDirection), FIELD(Gh, 10, 12, position),
        FIELD(Gh, 22, 2, vanishedTicks), HANDLE(Gh, 24, sprite),        HANDLE(Gh, 28, polygon),
        HANDLE(Gh, 44, material),
    };
    CheckLayout(ghost, EncodeGhostRecord, DecodeGhostRecord);

    using Fl = FlameRecord;
    const std::vector<Field<Fl>> flame = {
        FIELD(Fl, 0, 2, kind),  FIELD(Fl, 2, 2, speed),     FIELD(Fl, 4, 12, position),
        FIELD(Fl, 16, 2, room), FIELD(Fl, 18, 2, touching), HANDLE(Fl, 20, sprite),
    };
    CheckLayout(flame, EncodeFlameRecord, DecodeFlameRecord);
}

TEST(FloorRecordLayout, ListRecordsFieldsSitAtTheirOffsets) {
    using P = PickupRecord;
    const std::vector<Field<P>> pickup = {
        FIELD(P, 0, 2, code),  FIELD(P, 2, 2, room), FIELD(P, 4, 2, cellX),
        FIELD(P, 6, 2, cellZ), HANDLE(P, 8, model),
    };
    CheckLayout(pickup, EncodePickupRecord, DecodePickupRecord);

    using S = StingerRecord;
    // heading sits at 34 for eight bytes, an offset that is not a multiple of eight, right after
    // position's 12 bytes from 22.
    const std::vector<Field<S>> stinger = {
        FIELD(S, 0, 2, flapCount), FIELD(S, 2, 2, bobDirection),  FIELD(S, 4, 2, cellX),
        FIELD(S, 6, 2, cellZ),     FIELD(S, 8, 2, savedCellByte), FIELD(S, 10, 2, kind),
        FIELD(S, 12, 2, state),    FIELD(S, 14, 2, room),         FIELD(S, 16, 2, carriedPart),
        FIELD(S, 18, 2, timer),    FIELD(S, 20, 2, damageTaken),  FIELD(S, 22, 12, position),
        FIELD(S, 34, 8, heading),  HANDLE(S, 42, model),          HANDLE(S, 46, carriedPartModel),
    };
    CheckLayout(stinger, EncodeStingerRecord, DecodeStingerRecord);

    // The unaligned double survives exactly.
    StingerRecord s;
    // Pi to fifteen digits uses nearly every mantissa bit, so any byte mix-up or rounding in the
    // unaligned copy changes the value that EXPECT_EQ compares exactly.
    s.heading = -3.14159265358979;
    std::array<uint8_t, STINGER_RECORD_SIZE> bytes{};
    EncodeStingerRecord(s, bytes);
    StingerRecord back;
    DecodeStingerRecord(bytes, back);
    EXPECT_EQ(back.heading, s.heading);
}

}  // namespace
