// The kind tables and the robot records of the stage sources, and the reading of a whole level.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "source_text.h"
#include "stage_source.h"

namespace mkdata {

namespace {

bool ReadStingerKind(const SourceLine& line, GlobalTables& tables) {
    int i = 0;
    std::string model;
    // Field 0 is the table index; it is range-checked before it indexes stingerKinds, so a bad
    // index fails the line instead of writing outside the table.
    if (!line.Int(0, i) || !CheckRange(line, "stinger kind", i, 0, STINGER_KIND_COUNT - 1)) return false;
    StingerKind& k = tables.stingerKinds[i];
    // The && chain stops at the first failure, but fields read before it are already written into
    // the entry. A later line with the same index overwrites the earlier one.
    return line.NeedI16("wander", k.wanderTicks) && line.NeedI16("hit-points", k.hitPoints) &&
           line.NeedText("model", model) && CopyName(line, model, k.modelFile, sizeof k.modelFile);
}

bool ReadGhostKind(const SourceLine& line, GlobalTables& tables) {
    int i = 0;
    std::string texture, sound;
    if (!line.Int(0, i) || !CheckRange(line, "ghost kind", i, 0, GHOST_KIND_COUNT - 1)) return false;
    GhostKind& k = tables.ghostKinds[i];
    // Damage and range are checked right after each is read: damage against 0..KIND_DAMAGE_MAX and
    // range against 0..GHOST_RANGE_MAX. The texture and sound names are copied only after both
    // texts are read.
    return line.NeedI16("damage", k.damage) && CheckRange(line, "damage", k.damage, 0, KIND_DAMAGE_MAX) &&
           line.NeedI16("hit-points", k.hitPoints) && line.NeedI16("respawn", k.respawnTicks) &&
           line.NeedI16("range", k.attackRange) &&
           CheckRange(line, "range", k.attackRange, 0, GHOST_RANGE_MAX) &&
           line.NeedText("texture", texture) && line.NeedText("sound", sound) &&
           CopyName(line, texture, k.textureFile, sizeof k.textureFile) &&
           CopyName(line, sound, k.soundFile, sizeof k.soundFile);
}

bool ReadFlameKind(const SourceLine& line, GlobalTables& tables) {
    int i = 0;
    std::string texture;
    if (!line.Int(0, i) || !CheckRange(line, "flame kind", i, 0, FLAME_KIND_COUNT - 1)) return false;
    FlameKind& k = tables.flameKinds[i];
    // Axis is stored as read, with no range check, unlike damage.
    if (!line.NeedI16("axis", k.axis) || !line.NeedI16("damage", k.damage) ||
        !CheckRange(line, "damage", k.damage, 0, KIND_DAMAGE_MAX) || !line.NeedText("texture", texture))
        return false;
    // Masked textures are loaded as "<name>.bmp" and "<name>m.bmp": keep the name as short as
    // the other texture names.
    if (texture.size() > 13) return line.Fail("flame texture '" + texture + "' is longer than 13 characters");
    return CopyName(line, texture, k.textureFile, sizeof k.textureFile);
}

bool ReadPickupTexture(const SourceLine& line, GlobalTables& tables) {
    int code = 0;
    std::string texture;
    if (!line.Int(0, code) || !CheckRange(line, "pick-up code", code, 0, PICKUP_CODE_COUNT - 1) ||
        !line.Text(1, texture))
        return false;
    // The pick-up code picks the slot. The texture comes from the second positional field, not
    // from a keyed one.
    PickupTexture& t = tables.pickupTextures[code];
    return CopyName(line, texture, t.textureFile, sizeof t.textureFile);
}

// Fills robots[i] from one robot line and marks seen[i]; ReadRobotsSource fails afterwards if any
// index was never marked.
bool ReadRobot(const SourceLine& line, RobotRecord (&robots)[ROBOT_TYPE_COUNT],
               bool (&seen)[ROBOT_TYPE_COUNT]) {
    int i = 0;
    if (!line.Int(0, i) || !CheckRange(line, "robot", i, 0, ROBOT_TYPE_COUNT - 1)) return false;
    RobotRecord& r = robots[i];
    // The record carries its own index as its type.
    r.robotType = static_cast<int16_t>(i);
    std::string model;
    int parts = 0, shield = 0, current = -1;
    // These are the starting values of energy (1.0) and look (0, 0, -1); current likewise starts
    // at -1, which the range check below accepts.
    std::vector<double> energy{1.0}, look{0, 0, -1};
    if (!line.NeedText("model", model) || !CopyName(line, model, r.modelFile, sizeof r.modelFile))
        return false;
    if (!line.NeedInt("parts", parts) || !CheckRange(line, "parts", parts, 1, MAX_ROBOT_PARTS)) return false;
    if (!line.NeedI16("battery", r.battery) || !line.NeedI16("drain", r.drainStep) ||
        !line.NeedInt("shield", shield) || !line.GetInt("current-weapon", current) ||
        !CheckRange(line, "current-weapon", current, -1, WEAPON_COUNT - 1))
        return false;
    if (!line.GetReals("energy", energy, 1) || !line.GetReals("look", look, 3)) return false;
    // A look with neither an x nor a z part is rejected: (0, 1, 0) fails, while (0.5, 0, 0)
    // passes.
    if (look[0] == 0 && look[2] == 0) return line.Fail("look= needs an x or z part");

    // Pairs each score key with a pointer to its int16_t member, so one loop reads all eight keys.
    struct Points {
        const char* key;
        int16_t RobotRecord::*field;
    };
    const Points points[] = {
        {"ghost-hit", &RobotRecord::pointsGhostHit},     {"ghost-kill", &RobotRecord::pointsGhostKill},
        {"stinger-hit", &RobotRecord::pointsStingerHit}, {"stinger-kill", &RobotRecord::pointsStingerKill},
        {"boss-hit", &RobotRecord::pointsBossHit},       {"boss-kill", &RobotRecord::pointsBossKill},
        {"pickup", &RobotRecord::pointsPickup},          {"item-use", &RobotRecord::pointsItemUse},
    };
    for (const Points& p : points) {
        int value = 0;
        // Each score is read as int and checked against 0..INT16_MAX before the narrowing cast, so
        // 40000 fails here instead of wrapping.
        if (!line.NeedInt(p.key, value) || !CheckRange(line, p.key, value, 0, INT16_MAX)) return false;
        r.*p.field = static_cast<int16_t>(value);
    }
    r.partCount = static_cast<int16_t>(parts);
    // Marks the first parts parts as present: parts = 3 sets partPresent[0], [1] and [2]. Parts is
    // already limited to 1..MAX_ROBOT_PARTS.
    for (int p = 0; p < parts; ++p)
        r.partPresent[p] = 1;
    r.shieldDuration = shield;
    r.currentWeapon = static_cast<int16_t>(current);
    // A full energy is 1; a robot starts with 0 to 1.
    if (!(energy[0] >= GfxFixedToReal(ROBOT_ENERGY_MIN) && energy[0] <= GfxFixedToReal(ROBOT_ENERGY_MAX)))
        return line.Fail("energy " + std::to_string(energy[0]) + " is outside 0..1");
    r.energy = GfxRealToFixed(energy[0]);
    r.lookAt = GfxVector{GfxRealToFixed(look[0]), GfxRealToFixed(look[1]), GfxRealToFixed(look[2])};
    // No item selected and no pick-up, whatever the source line says.
    r.inventorySelected = -1;
    r.pickKind = PICK_NONE;
    seen[i] = true;
    return true;
}

// Field 0 names the robot and field 1 the weapon slot. ReadRobot never writes weapons, so a weapon
// line may come before or after its robot line.
bool ReadWeapon(const SourceLine& line, RobotRecord (&robots)[ROBOT_TYPE_COUNT]) {
    int robot = 0, w = 0;
    std::string texture, shot;
    if (!line.Int(0, robot) || !CheckRange(line, "robot", robot, 0, ROBOT_TYPE_COUNT - 1) ||
        !line.Int(1, w) || !CheckRange(line, "weapon", w, 0, WEAPON_COUNT - 1))
        return false;
    WeaponRecord& weapon = robots[robot].weapons[w];
    return line.NeedI16("frames", weapon.frameCount) && line.NeedI16("power", weapon.power) &&
           line.NeedI16("ammo", weapon.ammo) && line.NeedI16("per-pickup", weapon.ammoPerPickup) &&
           line.GetI16("owned", weapon.owned) && line.NeedText("texture", texture) &&
           line.NeedText("shot", shot) &&
           CopyName(line, texture, weapon.textureFile, sizeof weapon.textureFile) &&
           CopyName(line, shot, weapon.shotModelFile, sizeof weapon.shotModelFile);
}

}  // namespace

std::filesystem::path StageSourceDir() {
    // The folder is fixed at build time by MKDATA_SOURCE_DIR.
    return std::filesystem::path(MKDATA_SOURCE_DIR) / "stages";
}

bool ReadGlobalsSource(const std::filesystem::path& path, GlobalTables& tables) {
    std::vector<SourceLine> lines;
    if (!ReadSourceFile(path, {}, lines)) return false;
    // Tables start value-initialised, so kinds absent from the file stay zero. If a later line
    // fails, the tables are left partly filled.
    tables = GlobalTables{};
    for (const SourceLine& line : lines) {
        bool ok = false;
        // An unknown keyword fails the whole file at once.
        if (line.keyword == "stinger-kind")
            ok = ReadStingerKind(line, tables);
        else if (line.keyword == "ghost-kind")
            ok = ReadGhostKind(line, tables);
        else if (line.keyword == "flame-kind")
            ok = ReadFlameKind(line, tables);
        else if (line.keyword == "pickup-texture")
            ok = ReadPickupTexture(line, tables);
        else
            return line.Fail("unknown keyword " + line.keyword);
        // A line passes only if its reader succeeds and CheckAllUsed also passes.
        if (!ok || !line.CheckAllUsed()) return false;
    }
    return true;
}

bool ReadRobotsSource(const std::filesystem::path& path, RobotRecord (&robots)[ROBOT_TYPE_COUNT]) {
    std::vector<SourceLine> lines;
    if (!ReadSourceFile(path, {}, lines)) return false;
    // Local to one read, so a robot is counted only when this file names it.
    bool seen[ROBOT_TYPE_COUNT] = {};
    for (const SourceLine& line : lines) {
        bool ok = false;
        if (line.keyword == "robot")
            ok = ReadRobot(line, robots, seen);
        else if (line.keyword == "weapon")
            ok = ReadWeapon(line, robots);
        else
            return line.Fail("unknown keyword " + line.keyword);
        if (!ok || !line.CheckAllUsed()) return false;
    }
    // Each robot index must have had a robot line; only the first missing index is reported.
    for (int i = 0; i < ROBOT_TYPE_COUNT; ++i) {
        if (!seen[i]) {
            std::fprintf(stderr, "mkdata: %s: robot %d is missing\n", path.filename().c_str(), i);
            return false;
        }
    }
    return true;
}

bool ReadStageSource(int level, StageSource& stage) {
    const std::filesystem::path dir = StageSourceDir();
    if (!ReadGlobalsSource(dir / "globals.txt", stage.tables)) return false;
    // ReadRobotsSource does not clear the records, so they are reset here. Weapon slots that no
    // line names then stay zero.
    for (RobotRecord& r : stage.robots)
        r = RobotRecord{};
    if (!ReadRobotsSource(dir / "robots.txt", stage.robots)) return false;
    // The smallest part count over all robots, passed to every floor so that a part pick-up names
    // a part every robot has. With robots of 4, 3 and 5 parts it is 3.
    int partCount = MAX_ROBOT_PARTS;
    for (const RobotRecord& r : stage.robots)
        partCount = std::min<int>(partCount, r.partCount);
    for (int n = 1; n <= FLOOR_COUNT; ++n) {
        const std::string name = "floor" + std::to_string(n) + ".txt";
        std::filesystem::path path = dir / ("level" + std::to_string(level)) / name;
        // The level's own floor file wins over the shared one. For level 2, floor 3 is
        // level2/floor3.txt if that file exists, otherwise floor3.txt.
        if (!std::filesystem::exists(path)) path = dir / name;
        // Floor n fills slot n - 1; the first floor that fails stops the read, and the floors
        // before it stay filled.
        if (!ReadFloorSource(path, n, partCount, stage.floors[n - 1], stage.looks[n - 1])) return false;
    }
    return true;
}

}  // namespace mkdata
