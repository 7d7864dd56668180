/*
 * Maps game event codes to effect file names through small constant tables, one for each kind of
 * event. Each public function scans its table with Lookup and falls back to its own default name
 * when no row matches.
 */
#include "audio/effect_names.h"

#include <iterator>

namespace {

struct NameRow {
    int16_t code;
    const char* name;
};

// The value is cut to 16 bits before matching, so 65537 finds the row for 1. The first matching
// row wins, and the name returned is a string literal that lives as long as the program.
template <size_t N>
const char* Lookup(const NameRow (&rows)[N], const char* other, int32_t value) {
    const auto code = static_cast<int16_t>(value);
    for (const NameRow& row : rows) {
        if (row.code == code) return row.name;
    }
    return other;
}

// "ammo.wav" is shipped too, though no item code reaches it.
constexpr NameRow PICKUPS[] = {{0, "air.wav"},    {1, "space.wav"}, {2, "light.wav"},    {3, "vanish.wav"},
                               {4, "life.wav"},   {5, "heal.wav"},  {6, "strength.wav"}, {7, "power.wav"},
                               {8, "immort.wav"}, {9, "open.wav"},  {10, "open.wav"}};
constexpr NameRow WEAPON_HITS[] = {{0, "melt.wav"}, {1, "blow.wav"}, {2, "shrink.wav"}};
constexpr NameRow WEAPON_SHOTS[] = {{0, "shotmelt.wav"}, {1, "shotexpl.wav"}, {2, "shotshri.wav"}};
// Trap codes start at 30. Any other trap code falls back to "match.wav", as an unknown pickup
// does.
constexpr NameRow TRAPS[] = {{30, "watrfall.wav"}, {31, "blindn.wav"}, {32, "crush.wav"}};
constexpr NameRow ENEMY_SHOTS[] = {
    {0, "conshoot.wav"}, {1, "cycshoot.wav"}, {2, "drumshoo.wav"}, {3, "fshoot.wav"}};
constexpr NameRow ENEMY_STEPS[] = {
    {0, "conwalk.wav"}, {1, "cycwalk.wav"}, {2, "drumwalk.wav"}, {3, "fwalk.wav"}};

}  // namespace

const char* GetPickupSoundName(int32_t itemCode) {
    return Lookup(PICKUPS, "match.wav", itemCode);
}
const char* GetWeaponHitSoundName(int32_t weaponKind) {
    return Lookup(WEAPON_HITS, "morphing.wav", weaponKind);
}
const char* GetWeaponShotSoundName(int32_t weaponKind) {
    return Lookup(WEAPON_SHOTS, "shotmorp.wav", weaponKind);
}
const char* GetTrapSoundName(int32_t trapCode) {
    return Lookup(TRAPS, "match.wav", trapCode);
}
const char* GetEnemyShotSoundName(int32_t bossType) {
    return Lookup(ENEMY_SHOTS, "mystshoo.wav", bossType);
}
const char* GetEnemyStepSoundName(int32_t bossType) {
    return Lookup(ENEMY_STEPS, "mystwalk.wav", bossType);
}
