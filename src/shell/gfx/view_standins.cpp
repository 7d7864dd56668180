/*
 * Weak frame counter definition; any strong definition replaces it when linked.
 */
#include "shell/gfx/view_standins.h"

#include "platform/gdi/gdi_object.h"

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN uint32_t questFrameCount = 0;
