// What follows every move or turn of the held part: a snap into an empty slot of its fit group,
// or, failing that, the collision test against the filled slots and the step taken back. Also
// the slots filled without the player (the auto-place key and a restored save), the stage the
// stage picture shows, and the list of filled slots in the order they were filled.
//
// A slot is filled exactly when the robot model's child with its tag is shown.
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"

constexpr double PART_FIT_TOLERANCE = 0.02;
constexpr int16_t STAGE_STEP_NEXT = 4;
constexpr int16_t STAGE_UNCHANGED = -2;
constexpr int16_t STAGE_COMPLETE = -1;

struct PlacementUndo {
    int16_t tags[50] = {};
    int16_t count = 0;
};

extern PlacementUndo placementUndo;

// Mode 0 after a move of the held part, 1 after a turn; other modes do nothing. Gives
// FIT_MOVED, FIT_SNAPPED or FIT_BLOCKED (assembly_scene.h).
int16_t FitLoosePart(int16_t mode);
// 1 and the tag of the first empty slot in fitRow's fit group that the held part matches.
int FindFittingSlot(GfxModel robot, GfxModel loose, const float placement[16], int16_t fitRow, int16_t* tag);
// The slot's tag into *tag when the two world bounding boxes agree within PART_FIT_TOLERANCE.
void PartMatchesSlot(GfxModel slot, GfxModel loose, GfxMatrix placement, int16_t* tag);
// The held part used up in the slot: slot shown, its mesh enabled, its tag listed.
void AttachPart(GfxModel robot, int16_t tag, plat::HWND window);
// Fills the given slot, or with tag 0 the next one, without the player (mode 1).
void PlaceNextPart(int16_t mode, int16_t tag);

// The stage holding the first empty slot; -1 when every slot is filled.
int16_t GetCurrentStage();
// The stage the picture should show, STAGE_UNCHANGED, or STAGE_COMPLETE.
int16_t StepStageDisplay(int16_t command);
// Both stage counters back to 0 (a new assembly view).
void ResetStageDisplay();
// Direction 1: the first empty slot tag 2..P; otherwise the last filled one; 0 when none.
int16_t FindSlot(int16_t direction);
// The first slot tag of the current stage for the part type, filled or not; 0 when none.
int16_t FindStageSlotOfType(int16_t type);
int16_t GetSlotPartType(int16_t tag);
// Whether filling slot tag just made the robot complete.
bool IsRobotCompleteAfter(int16_t tag);
// Takes the part for a slot filled by PlaceNextPart: from the tray if it holds one of the
// slot's type, else from the shelf.
void ConsumeSlotPart(int16_t mode, int16_t tag);
// Op 1 pushes (ignored beyond P) and gives tag; op 0 pops and gives the last tag, or tag when
// the list is empty.
int16_t UpdatePlacementUndo(int16_t op, int16_t tag);
