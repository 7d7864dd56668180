// The 3D graphics library: every call.
#pragma once

#include "gfx3d/gfx_camera.h"
#include "gfx3d/gfx_fixed.h"
#include "gfx3d/gfx_library.h"
#include "gfx3d/gfx_math.h"
#include "gfx3d/gfx_model.h"
#include "gfx3d/gfx_scene.h"
#include "gfx3d/gfx_texture.h"
#include "gfx3d/gfx_types.h"
