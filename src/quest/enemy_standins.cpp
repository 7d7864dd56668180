/*
 * Weak default definitions of the integrity report and the part loss; a strong definition linked
 * in replaces each one.
 */
#include "quest/enemy_standins.h"

#include "quest/stage_data.h"

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN void ReportIntegrity() {}

VELKOR_STANDIN int16_t LoseRandomPart() {
    for (int16_t i = 0; i < robotRecord.partCount && i < MAX_ROBOT_PARTS; ++i) {
        if (!robotRecord.partPresent[i]) continue;
        robotRecord.partPresent[i] = 0;
        return i;
    }
    return -1;
}
