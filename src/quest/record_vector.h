// The 3D library's vector value as the quest records hold it: three 16.16 numbers x, y, z.
// Stand-in: once the library's own header declares GfxVector, this header includes it instead.
#pragma once

#include "gfx3d/gfx_fixed.h"

struct GfxVector {
    GfxFixed x, y, z;
};
