/*
 * Checks the byte layouts and range checks of the quest records. Each layout test lists members
 * with their offset and size (FIELD) or as handles (HANDLE) and passes the list to CheckLayout
 * with the record's encoder and decoder, and CheckNameTerminated with a file-name field. The
 * validation tests take a record that passes, spoil one value per case and expect rejection, then
 * confirm the largest accepted values still pass. The last test walks the Describe lists, checking
 * each field lies in order inside its record and survives a decode and encode.
 */
#include "quest/quest_records.h"

#include "quest/record_layout.h"

namespace {

using R = RobotRecord;
using W = WeaponRecord;
using G = GlobalTables;

TEST(QuestRecordLayout, RobotRecordFieldsSitAtTheirOffsets) {
    // Weapons follow the 30 part flags at 332, 64 bytes each, so weapons[1].ammo sits at 332 + 64
    // + 10 and the four weapons end at 588, where currentWeapon starts; the 100 items run from 52
    // up to 252.
    const std::vector<Field<R>> fields = {
        FIELD(R, 0, 2, robotType),
        FIELD(R, 2, 2, cellX),
        FIELD(R, 4, 2, cellZ),
        FIELD(R, 6, 2, savedCellByte),
        FIELD(R, 8, 12, position),
        FIELD(R, 20, 12, lookAt),
        FIELD(R, 32, 2, shieldOn),
        FIELD(R, 34, 4, shieldTicks),
        FIELD(R, 38, 4, shieldDuration),
        FIELD(R, 42, 2, battery),
        FIELD(R, 44, 2, drainStep),
        FIELD(R, 46, 4, drainAccumulator),
        FIELD(R, 50, 2, itemCount),
        FIELD(R, 52, 2, items[0]),
        FIELD(R, 250, 2, items[99]),
        FIELD(R, 252, 2, inventoryTopRow),
        FIELD(R, 254, 2, inventorySelected),
        FIELD(R, 256, 2, partCount),
        FIELD(R, 258, 14, modelFile),
        FIELD(R, 272, 2, partPresent[0]),
        FIELD(R, 330, 2, partPresent[29]),
        FIELD(R, 332, 2, weapons[0].firing),
        FIELD(R, 332 + 64 + 10, 2, weapons[1].ammo),
        FIELD(R, 332 + 128 + 28, 14, weapons[2].shotModelFile),
        HANDLE(R, 332 + 192 + 60, weapons[3].texture),
        FIELD(R, 588, 2, currentWeapon),
        FIELD(R, 590, 4, energy),
        FIELD(R, 594, 4, score),
        FIELD(R, 598, 2, pointsGhostHit),
        FIELD(R, 600, 2, pointsGhostKill),
        FIELD(R, 602, 2, pointsStingerHit),
        FIELD(R, 604, 2, pointsStingerKill),
        FIELD(R, 606, 2, pointsBossHit),
        FIELD(R, 608, 2, pointsBossKill),
        FIELD(R, 610, 2, pointsPickup),
        FIELD(R, 612, 2, pointsItemUse),
        HANDLE(R, 614, model),
        HANDLE(R, 618, camera),
        HANDLE(R, 626, gunHolderModel),
        HANDLE(R, 630, gunHolderMaterial),
        HANDLE(R, 634, gunHolderMatrix),
        HANDLE(R, 638, shotTexture),
        FIELD(R, 642, 12, pickPoint),
        FIELD(R, 654, 2, pickKind),
        FIELD(R, 656, 2, pickIndex),
    };
    CheckLayout(fields, EncodeRobotRecord, DecodeRobotRecord);
    CheckNameTerminated(FindField(fields, "modelFile"), DecodeRobotRecord);
}

TEST(QuestRecordLayout, WeaponRecordFieldsSitAtTheirOffsets) {
    const std::vector<Field<W>> fields = {
        FIELD(W, 0, 2, firing),         FIELD(W, 2, 2, owned),         FIELD(W, 4, 2, frameCount),
        FIELD(W, 6, 2, frame),          FIELD(W, 8, 2, power),         FIELD(W, 10, 2, ammo),
        FIELD(W, 12, 2, ammoPerPickup), FIELD(W, 14, 14, textureFile), FIELD(W, 28, 14, shotModelFile),
        HANDLE(W, 56, shotModel),       HANDLE(W, 60, texture),
    };
    CheckLayout(fields, EncodeWeaponRecord, DecodeWeaponRecord);
    CheckNameTerminated(FindField(fields, "textureFile"), DecodeWeaponRecord);
    CheckNameTerminated(FindField(fields, "shotModelFile"), DecodeWeaponRecord);
}

TEST(QuestRecordLayout, KindRecordsFieldsSitAtTheirOffsets) {
    using S = StingerKind;
    const std::vector<Field<S>> stinger = {
        FIELD(S, 2, 2, wanderTicks),
        FIELD(S, 4, 2, hitPoints),
        FIELD(S, 6, 28, modelFile),
        HANDLE(S, 34, model),
    };
    CheckLayout(stinger, EncodeStingerKind, DecodeStingerKind);
    CheckNameTerminated(FindField(stinger, "modelFile"), DecodeStingerKind);

    using H = GhostKind;
    const std::vector<Field<H>> ghost = {
        FIELD(H, 0, 2, damage),      FIELD(H, 2, 2, hitPoints),     FIELD(H, 6, 2, respawnTicks),
        FIELD(H, 8, 2, attackRange), FIELD(H, 10, 14, textureFile), FIELD(H, 24, 14, soundFile),
        HANDLE(H, 38, texture),
    };
    CheckLayout(ghost, EncodeGhostKind, DecodeGhostKind);

    using F = FlameKind;
    const std::vector<Field<F>> flame = {
        FIELD(F, 0, 2, axis),
        FIELD(F, 2, 2, damage),
        FIELD(F, 4, 28, textureFile),
        HANDLE(F, 32, texture),
    };
    CheckLayout(flame, EncodeFlameKind, DecodeFlameKind);

    using P = PickupTexture;
    const std::vector<Field<P>> pickup = {
        FIELD(P, 0, 14, textureFile),
        HANDLE(P, 14, texture),
    };
    CheckLayout(pickup, EncodePickupTexture, DecodePickupTexture);
}

TEST(QuestRecordLayout, GlobalTablesFieldsSitAtTheirOffsets) {
    // Strides from these offsets: 15 stinger kinds of 38 bytes from 2 end at 572, 5 ghost kinds of
    // 42 end at 782, 2 flame kinds of 36 end at 854, and 75 pick-up textures of 18 end at 2204,
    // where the scene handle sits.
    const std::vector<Field<G>> fields = {
        FIELD(G, 2 + 2, 2, stingerKinds[0].wanderTicks),
        FIELD(G, 2 + 38 * 14 + 6, 28, stingerKinds[14].modelFile),
        HANDLE(G, 2 + 38 * 14 + 34, stingerKinds[14].model),
        FIELD(G, 572, 2, ghostKinds[0].damage),
        FIELD(G, 572 + 42 * 4 + 24, 14, ghostKinds[4].soundFile),
        HANDLE(G, 572 + 42 * 4 + 38, ghostKinds[4].texture),
        FIELD(G, 782, 2, flameKinds[0].axis),
        FIELD(G, 782 + 36 + 2, 2, flameKinds[1].damage),
        HANDLE(G, 782 + 36 + 32, flameKinds[1].texture),
        FIELD(G, 854, 14, pickupTextures[0].textureFile),
        FIELD(G, 854 + 18 * 74, 14, pickupTextures[74].textureFile),
        HANDLE(G, 854 + 18 * 74 + 14, pickupTextures[74].texture),
        HANDLE(G, 2204, scene),
    };
    CheckLayout(fields, EncodeGlobalTables, DecodeGlobalTables);
}

TEST(QuestRecordValidation, RobotRecordIndicesAreChecked) {
    RobotRecord good;
    // Zero parts is rejected below, so the passing record needs a part count inside the accepted
    // range.
    good.partCount = 12;
    ASSERT_TRUE(IsRobotRecordValid(good));

    struct Case {
        const char* what;
        void (*spoil)(RobotRecord&);
    };
    // Each case changes one value of the passing record; the rejected bounds bracket accepted
    // values tested after the loop, such as 100 items, 30 parts, weapon 3 and item number 11.
    const Case cases[] = {
        {"robot type 3", [](RobotRecord& r) { r.robotType = 3; }},
        {"robot type -1", [](RobotRecord& r) { r.robotType = -1; }},
        {"current weapon 4", [](RobotRecord& r) { r.currentWeapon = 4; }},
        {"current weapon -2", [](RobotRecord& r) { r.currentWeapon = -2; }},
        {"101 items", [](RobotRecord& r) { r.itemCount = 101; }},
        {"negative item count", [](RobotRecord& r) { r.itemCount = -1; }},
        {"item number 12", [](RobotRecord& r) { r.itemCount = 1, r.items[0] = 12; }},
        {"item number 0", [](RobotRecord& r) { r.itemCount = 1, r.items[0] = 0; }},
        {"no parts", [](RobotRecord& r) { r.partCount = 0; }},
        {"31 parts", [](RobotRecord& r) { r.partCount = 31; }},
        {"top row 100", [](RobotRecord& r) { r.inventoryTopRow = 100; }},
        {"selected 100", [](RobotRecord& r) { r.inventorySelected = 100; }},
        {"pick kind 5", [](RobotRecord& r) { r.pickKind = 5; }},
        {"negative pick-up points", [](RobotRecord& r) { r.pointsPickup = -10; }},
        {"negative boss points", [](RobotRecord& r) { r.pointsBossKill = -1; }},
        {"negative item-use points", [](RobotRecord& r) { r.pointsItemUse = -5; }},
        // A pick-up adds to the energy and a hurt takes from it without a check.
        {"energy past full", [](RobotRecord& r) { r.energy = GFX_ONE + 1; }},
        {"energy INT_MAX", [](RobotRecord& r) { r.energy = INT32_MAX; }},
        // A robot whose energy fell to 0 or below is over and never saved.
        {"energy below 0", [](RobotRecord& r) { r.energy = -1; }},
        {"energy minus full", [](RobotRecord& r) { r.energy = -GFX_ONE; }},
        {"energy INT_MIN", [](RobotRecord& r) { r.energy = INT32_MIN; }},
    };
    for (const Case& c : cases) {
        RobotRecord r = good;
        c.spoil(r);
        EXPECT_FALSE(IsRobotRecordValid(r)) << c.what;
    }
    // The largest values that must still pass: a full inventory of item 11, 30 parts and weapon 3.
    RobotRecord full = good;
    full.itemCount = 100;
    for (int16_t& item : full.items)
        item = 11;
    full.partCount = 30;
    full.currentWeapon = 3;
    EXPECT_TRUE(IsRobotRecordValid(full));
    // Energy from 0 up to full passes, 0 included.
    for (const GfxFixed energy : {GFX_ONE, 1, 0}) {
        RobotRecord r = good;
        r.energy = energy;
        EXPECT_TRUE(IsRobotRecordValid(r)) << energy;
    }
}

TEST(QuestRecordValidation, KindTablesHoldDamageAndReachInTheirRanges) {
    struct Case {
        const char* what;
        void (*spoil)(GlobalTables&);
    };
    const Case cases[] = {
        {"ghost damage -1", [](GlobalTables& g) { g.ghostKinds[0].damage = -1; }},
        {"ghost damage 101", [](GlobalTables& g) { g.ghostKinds[4].damage = 101; }},
        {"ghost damage INT16_MIN", [](GlobalTables& g) { g.ghostKinds[2].damage = INT16_MIN; }},
        {"ghost reach -1", [](GlobalTables& g) { g.ghostKinds[1].attackRange = -1; }},
        {"ghost reach past the widest map", [](GlobalTables& g) { g.ghostKinds[0].attackRange = 10923; }},
        {"ghost reach INT16_MAX", [](GlobalTables& g) { g.ghostKinds[3].attackRange = INT16_MAX; }},
        {"flame damage -1", [](GlobalTables& g) { g.flameKinds[0].damage = -1; }},
        {"flame damage INT16_MAX", [](GlobalTables& g) { g.flameKinds[1].damage = INT16_MAX; }},
    };
    // A null result means the tables pass; each failing case must return something non-null.
    EXPECT_EQ(CheckGlobalTables(GlobalTables{}), nullptr);
    for (const Case& c : cases) {
        GlobalTables g;
        c.spoil(g);
        EXPECT_NE(CheckGlobalTables(g), nullptr) << c.what;
    }
    // The upper bounds themselves pass: every ghost at KIND_DAMAGE_MAX damage and GHOST_RANGE_MAX
    // reach, every flame at KIND_DAMAGE_MAX.
    GlobalTables widest;
    for (GhostKind& k : widest.ghostKinds) {
        k.damage = KIND_DAMAGE_MAX;
        k.attackRange = GHOST_RANGE_MAX;
    }
    for (FlameKind& k : widest.flameKinds)
        k.damage = KIND_DAMAGE_MAX;
    EXPECT_EQ(CheckGlobalTables(widest), nullptr);
}

// The layout that a walk over a save takes, from the same field lists as the writer and the
// reader: each numeric field once, in order, inside the record, each one read and written back
// at its place; the robot's energy, its inventory and the ghost kinds where the tables above
// put them.
TEST(QuestRecordLayout, TheLayoutsListEveryNumericFieldAtItsPlace) {
    struct Kind {
        const char* name;
        size_t size;
        std::vector<RecordField> fields;
        void (*roundTrip)(std::vector<uint8_t>&);
    };
    const Kind kinds[] = {
        {"robot", ROBOT_RECORD_SIZE, DescribeRobotRecord(),
         [](std::vector<uint8_t>& b) {
             RobotRecord r;
             DecodeRobotRecord(std::span<const uint8_t, ROBOT_RECORD_SIZE>(b.data(), ROBOT_RECORD_SIZE), r);
             EncodeRobotRecord(r, std::span<uint8_t, ROBOT_RECORD_SIZE>(b.data(), ROBOT_RECORD_SIZE));
         }},
        {"tables", GLOBAL_TABLES_SIZE, DescribeGlobalTables(),
         [](std::vector<uint8_t>& b) {
             GlobalTables g;
             DecodeGlobalTables(std::span<const uint8_t, GLOBAL_TABLES_SIZE>(b.data(), GLOBAL_TABLES_SIZE),
                                g);
             EncodeGlobalTables(g, std::span<uint8_t, GLOBAL_TABLES_SIZE>(b.data(), GLOBAL_TABLES_SIZE));
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        size_t end = 0;
        for (size_t i = 0; i < k.fields.size(); ++i) {
            const RecordField& f = k.fields[i];
            const size_t size = FieldSize(f.type);
            // Each field must start at or after the previous field's end, so the list is in order
            // with no overlap, and must end inside the record.
            ASSERT_GE(f.offset, end) << "field " << i;
            end = f.offset + size;
            ASSERT_LE(end, k.size) << "field " << i;
            // Only this field's bytes are set, to 0x11, 0x22 and on, so a decode and encode that
            // misplaced or dropped it would change the buffer.
            std::vector<uint8_t> bytes(k.size, 0);
            for (size_t b = 0; b < size; ++b)
                bytes[f.offset + b] = static_cast<uint8_t>(0x11 * (b + 1));
            const std::vector<uint8_t> before = bytes;
            k.roundTrip(bytes);
            EXPECT_EQ(bytes, before) << "field " << i << " at " << f.offset;
        }
    }
    const auto find = [](const std::vector<RecordField>& fields, size_t offset) {
        for (const RecordField& f : fields)
            if (f.offset == offset) return f;
        return RecordField{SIZE_MAX};
    };
    const std::vector<RecordField> robot = DescribeRobotRecord();
    EXPECT_EQ(find(robot, 590).type, FieldType::I32);  // energy
    // 52 + 2 x 7 is items[7], which the list marks as element 7 of the 100-long items array.
    const RecordField item = find(robot, 52 + 2 * 7);
    EXPECT_STREQ(item.array, "items");
    EXPECT_EQ(item.element, 7u);
    EXPECT_EQ(item.length, 100u);
    EXPECT_EQ(find(robot, 588).array, nullptr);  // the current weapon
    // 2 + 15 x 38 skips the stinger kinds, 42 skips one ghost kind and 8 reaches attackRange, so
    // this is ghostKinds[1]'s reach.
    const RecordField reach = find(DescribeGlobalTables(), 2 + 15 * 38 + 42 + 8);
    EXPECT_STREQ(reach.array, "ghostKinds");
    EXPECT_EQ(reach.element, 1u);
}

}  // namespace
