// Messages to the cockpit are sent where it must show the value before the quest goes on, and
// posted where the report may wait (the integrity, a game over).
#include "quest/robot_status.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "shell/game_random.h"
#include "shell/gfx/model_helpers.h"

namespace {

// The battery report is capped at this value.
constexpr int32_t FULL_BATTERY = 100;
// The gauge's full scale: energy 1.0 fills all 12 steps.
constexpr int32_t ENERGY_GAUGE_TOP = 12;

plat::HWND Cockpit() {
    return questView.cockpitWindow;
}

int16_t PartCount() {
    // A count outside 1..MAX_ROBOT_PARTS, as a damaged save could hold, reads as no parts, so the
    // loops never index past partPresent.
    const int16_t n = robotRecord.partCount;
    return n < 1 || n > MAX_ROBOT_PARTS ? 0 : n;
}

GfxPolygon SetPolygonOpacity(GfxPolygon polygon, void* value) {
    // value points to one GfxFixed that every polygon's material takes as its opacity.
    GfxSetMaterialOpacity(GfxGetPolygonMaterial(polygon), *static_cast<const GfxFixed*>(value));
    return polygon;
}

GfxModel ApplyOpacityToModel(GfxModel model, void* value) {
    GfxForEachPolygonWithPointer(model, SetPolygonOpacity, value);
    return model;
}

}  // namespace

int32_t EnergyGaugeLevel(GfxFixed energy) {
    // Multiplies in 16.16 and keeps the integer part; for example, energy 0.5 (32768) gives 6.0
    // and so level 6.
    return GfxFixedMultiply(ENERGY_GAUGE_TOP * GFX_ONE, energy) >> 16;
}

void AddScore(int32_t points) {
    RobotRecord& r = robotRecord;
    // Signed throughout: a negative award takes points away rather than wrapping to billions.
    const double award = std::trunc(static_cast<double>(GetQuestLevel()) * points * 1.5 + points);
    // For example, at quest level 2 an award of 10 points becomes trunc(2 × 10 × 1.5 + 10) = 40,
    // while at level 0 it stays 10.
    const double total = static_cast<double>(r.score) + award;
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    // The total is clamped to the int32 range before the conversion, so an overflowing sum sticks
    // at the limit.
    r.score = static_cast<int32_t>(total < low ? low : total > high ? high : total);
    // Sent rather than posted, so the cockpit shows the new score before the quest goes on.
    plat::SendMessage(Cockpit(), MSG_SET_SCORE, 0, r.score);
}

void RefreshQuestStatus() {
    RobotRecord& r = robotRecord;
    // The battery can hold more than 100, but the cockpit never gets more than 100.
    plat::SendMessage(Cockpit(), MSG_SET_BATTERY, r.battery >= FULL_BATTERY ? FULL_BATTERY : r.battery, 0);
    plat::SendMessage(Cockpit(), MSG_SET_ENERGY, static_cast<plat::WPARAM>(EnergyGaugeLevel(r.energy)), 0);
    // Awards nothing and only sends the current score.
    AddScore(0);
    // A weapon index outside the weapon table shows 0 ammunition instead of reading outside it.
    const bool armed = r.currentWeapon >= 0 && r.currentWeapon < WEAPON_COUNT;
    plat::SendMessage(Cockpit(), MSG_SET_AMMO, 0, armed ? r.weapons[r.currentWeapon].ammo : 0);
    ReportIntegrity();
}

void ReportIntegrity() {
    const RobotRecord& r = robotRecord;
    const int16_t count = PartCount();
    int32_t present = 0;
    for (int16_t i = 0; i < count; ++i)
        if (r.partPresent[i]) ++present;
    // A robot without parts reads as broken, not as a division by zero.
    const auto percent =
        count == 0 ? int16_t{0} : static_cast<int16_t>(static_cast<double>(present) / count * 100);
    plat::PostMessage(Cockpit(), MSG_SET_INTEGRITY, static_cast<plat::WPARAM>(percent), 0);
}

int16_t LoseRandomPart() {
    RobotRecord& r = robotRecord;
    const int16_t count = PartCount();
    if (count == 0) return -1;
    // Scales the random draw onto 0..count; a draw equal to GAME_RAND_MAX lands exactly on count,
    // which the next line turns into 0.
    auto i = static_cast<int16_t>(GameRand() * (count / static_cast<double>(GAME_RAND_MAX)));
    if (i >= count) i = 0;
    // Walks forward from the random start and wraps at the end; once all count slots have been
    // looked at without finding a present part, it returns -1.
    for (int16_t tries = 1; !r.partPresent[i]; ++tries) {
        if (tries >= count) return -1;
        i = static_cast<int16_t>(i + 1 == count ? 0 : i + 1);
    }
    r.partPresent[i] = 0;
    // The integrity is reported before the game-over check, so the cockpit gets the new share
    // either way.
    ReportIntegrity();
    bool anyLeft = false;
    for (int16_t k = 0; k < count; ++k)
        if (r.partPresent[k]) anyLeft = true;
    // The last part lost ends the game; the message is posted, so the current tick finishes first.
    if (!anyLeft) plat::PostMessage(Cockpit(), MSG_GAME_OVER, 0, 0);
    return i;
}

void ApplyRobotOpacity(GfxFixed value) {
    // The callbacks run during this call, so pointing them at the local value is enough.
    GfxForEachChildModelWithPointer(robotRecord.model, ApplyOpacityToModel, &value);
}

void ShowRobotPart(int16_t part) {
    // Part i is the child tagged i + 2; drawing its polygons filled makes it visible.
    SetModelPolygonMode(GfxFindChildModel(robotRecord.model, part + PART_TAG_FIRST), GFX_POLYGON_FILLED);
}

void StartShield() {
    robotRecord.shieldOn = 1;
    // The count starts again from zero at each start.
    robotRecord.shieldTicks = 0;
}

void TickShield() {
    RobotRecord& r = robotRecord;
    if (!r.shieldOn) return;
    // t is the count before this tick's increment.
    const int32_t t = r.shieldTicks;
    // A save may hold any count: the largest one stays as it is.
    if (t < std::numeric_limits<int32_t>::max()) ++r.shieldTicks;
    // With a duration of 3 the checks see 0, 1 and 2 and return, and the tick that sees 3 turns
    // the shield off and plays the sound.
    if (t < r.shieldDuration) return;
    r.shieldOn = 0;
    PlayEffect("welcome.wav");
}
