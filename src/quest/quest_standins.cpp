/*
 * Weak definitions, so a strong one linked elsewhere replaces each.
 */
#include "quest/quest_standins.h"

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN int32_t GetWorkshopScore() {
    return 0;
}
