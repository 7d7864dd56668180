// The effect files of game events: picked-up items, weapons, traps and the floor boss. The
// argument is taken as a signed 16-bit value; every other value gives the row "other".
#pragma once

#include <cstdint>

const char* GetPickupSoundName(int32_t itemCode);
const char* GetWeaponHitSoundName(int32_t weaponKind);
const char* GetWeaponShotSoundName(int32_t weaponKind);
const char* GetTrapSoundName(int32_t trapCode);
const char* GetEnemyShotSoundName(int32_t bossType);
const char* GetEnemyStepSoundName(int32_t bossType);
