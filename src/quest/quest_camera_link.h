// The few 3D-library services the quest records need: the quest camera's direction and place,
// and vector normalisation. Stand-ins until the library's calls are wired in: the camera
// functions do nothing and report nothing (the record keeps its own values), and the
// normalisation is computed here in the library's 16.16 form.
#pragma once

#include "quest/record_bytes.h"
#include "quest/record_vector.h"

// Stores the camera's viewing direction in *lookAt; leaves it unchanged for a null camera.
// Stand-in for GfxGetCameraLookAt.
void GetQuestCameraLookAt(RecordHandle camera, GfxVector* lookAt);

// Moves the camera to position, then turns it along lookAt; nothing for a null camera.
// Stand-in for GfxSetCameraPosition followed by GfxSetCameraLookAt.
void PlaceQuestCamera(RecordHandle camera, const GfxVector& position, const GfxVector& lookAt);

// Makes v one unit long. A zero vector cannot be normalised: it becomes (0, 0, -1), straight
// ahead, so that a record with no direction never divides by zero.
void NormaliseQuestVector(GfxVector* v);
