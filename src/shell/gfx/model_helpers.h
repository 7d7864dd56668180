// Small model operations shared by the quest and the workshop.
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"

// The model's first polygon, or null when it has none.
GfxPolygon GetFirstPolygon(GfxModel model);
// Sets the mode of every polygon of the model: 4 a part that is present, 2 one that is missing.
void SetModelPolygonMode(GfxModel model, int32_t mode);
// Sets the state of every model of the scene: 1 hides, 2 shows.
void SetSceneModelsState(GfxScene scene, int16_t state);
// The highlighted or the normal look of the polygons of the model's children; 0, or -1 when the
// walk over the children fails.
int16_t SetModelHighlight(GfxModel model, int16_t on);
// The mean of the model's vertices into out (zero for a model without vertices); gives out.
GfxVector* GetModelVertexCentre(GfxModel model, GfxVector* out);
// Every polygon of the quest robot's model made opaque, or fully clear.
void SetQuestRobotOpaque();
void SetQuestRobotClear();
