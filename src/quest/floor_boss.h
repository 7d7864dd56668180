// The floor's boss: a sprite that wakes when its room first comes into view, walks after the
// robot with sidesteps, looks for it along its line of sight and attacks (knocking parts off,
// then its attack effect and camera reaction), is knocked back and hurt by shots, goes down,
// fades in again where it fell, and after going down often enough leaves the elevator key.
#pragma once

#include <cstdint>

#include "quest/floor_records.h"

constexpr int16_t BOSS_ACTIVE = 0;  // phases
constexpr int16_t BOSS_DOWN = 1;
constexpr int16_t BOSS_FADING_IN = 2;
constexpr int16_t BOSS_IDLE = 0;  // animation states
constexpr int16_t BOSS_ATTACKING = 1;
constexpr int16_t BOSS_HIT = 2;
constexpr int16_t BOSS_FALLEN = 3;
constexpr int16_t ELEVATOR_KEY_CODE = 10;  // the prize's pick-up code; item number 11

// Flips on every call of TickBoss; the boss acts on the calls that leave it 0.
extern int32_t bossTickToggle;

// Every quest tick.
void TickBoss();
// A fired shot: the boss under the sight is knocked back and hurt, or brought down.
void ApplyShotToBoss();
// 1 when an attack hits: one chance in four, or the robot looking nearly at or away from the
// boss, or its last step short.
int16_t IsPlayerHit(BossRecord* boss);
// 1 when (GfxRandom() & 100) is at most p.
int16_t RandomChance(int32_t p);
// The sprite's texture on the first (end 0) or last (end 1) frame of frame range `range`.
void SetBossFrame(BossRecord* boss, int16_t range, int16_t end);
// The sprite as the boss lies while down: the last frame of the dying animation of the current
// weapon. The frame is not saved, so a floor built from a save shows its downed boss with it.
void ShowBossDown(BossRecord* boss);

// The steps of the boss's tick.
void MoveBossTowardPlayer(BossRecord* boss);
void AddBossSidestep(BossRecord* boss, GfxVector* step);
int16_t IsBossNearRobot(const BossRecord* boss);
void CheckBossAttack(BossRecord* boss);
void KnockOffRobotPart();
void PlayBossStepSound(BossRecord* boss);
void AnimateBoss(BossRecord* boss);
void TickBossGone(BossRecord* boss);
void FadeInBoss(BossRecord* boss);
void DropBossPrize();
void KnockBackBoss(BossRecord* boss);
// The boss's sprite at (x, z) of its room, its height scaled by h.
void PlaceBossSprite(BossRecord* boss, GfxFixed x, GfxFixed z, GfxFixed h);
