// The model script reader's core, for the fuzz target: a script held in memory.
#pragma once

#include <string>

#include "gfx3d/gfx_types.h"

GfxModel GfxReadModelText(const std::string& text);
