#include "shell/gfx/view_standins.h"

#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/gdi/gdi_object.h"
#include "shell/install_settings.h"

#define VELKOR_STANDIN __attribute__((weak))

VELKOR_STANDIN void SetModelSearchPaths() {
    std::string path;
    if (GetTexturesPath(path) != 0) return;
    GfxSetSearchPath(path.c_str(), GFX_PATH_REPLACE);
    if (GetFloorsPath(path) != 0) return;
    GfxSetSearchPath(path.c_str(), GFX_PATH_ADD);
}

VELKOR_STANDIN void PlaceOverlayPlane() {}

VELKOR_STANDIN uint32_t questFrameCount = 0;
