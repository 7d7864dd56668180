// The robot's bookkeeping during the quest and its report to the cockpit: the score with its
// level factor, the whole status, the integrity (the share of its parts still on it), the loss of
// a random part, the opacity that follows its energy, and the immortality shield.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"

constexpr int16_t PART_TAG_FIRST = 2;  // robot part i is the robot model's child tagged i + 2

// Adds points with the quest level's factor and reports the new total; AddScore(0) only reports.
void AddScore(int32_t points);
// The battery, energy, score, ammunition and integrity, in that order.
void RefreshQuestStatus();
void ReportIntegrity();
// The lost part's index, or -1 when the robot had no part left.
int16_t LoseRandomPart();
// Every polygon of the robot model's children takes value as its opacity.
void ApplyRobotOpacity(GfxFixed value);
// The energy gauge's level for an energy: trunc(12 x energy).
int32_t EnergyGaugeLevel(GfxFixed energy);
// Shows robot part `part` as present on the robot model.
void ShowRobotPart(int16_t part);

void StartShield();
// Every tick: the shield lasts shieldDuration ticks and ends on the next one.
void TickShield();
