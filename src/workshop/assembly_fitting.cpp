/*
 * Decides the outcome of each move or turn of the held part, and fills slots without the player.
 * FitLoosePart turns the part's placement into 16 floats and asks FindFittingSlot for a match.
 * FindFittingSlot tries PartMatchesSlot on each empty member of fitRow's fit group. On a snap,
 * AttachPart shows the slot child; otherwise, when TestPartCollision gives 0, the last step is
 * reversed. Filled slots exist only as shown children of the robot model. FindSlot,
 * GetCurrentStage and StepStageDisplay derive the stage from them, and placementUndo lists filled
 * tags in fill order.
 */
#include "workshop/assembly_fitting.h"

#include <cstdio>
#include <cstdlib>

#include "audio/sound_front_end.h"
#include "quest/quest_view.h"
#include "shell/gfx/view_layer.h"
#include "shell/shell_state.h"
#include "workshop/assembly_scene.h"
#include "workshop/assembly_window.h"
#include "workshop/collision_test.h"
#include "workshop/part_inventory.h"
#include "workshop/parts_database.h"
#include "workshop/parts_shelf.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_messages.h"
#include "workshop/workshop_mode.h"

PlacementUndo placementUndo;

namespace {

int16_t shownStage = 0;
// The last value StepStageDisplay returned. Repeating it yields STAGE_UNCHANGED, so after
// ResetStageDisplay a first request for stage 0 is not sent.
int16_t lastSentStage = 0;

const AssemblyTables& Tables() {
    return partsDatabase.tables;
}

// Slot tags run from 2 to the slot count, so tag 1 and below are never slots.
bool IsSlotTag(int32_t tag) {
    return tag >= 2 && tag <= GetPartSlotCount();
}

GfxModel SlotChild(int32_t tag) {
    return GfxFindChildModel(assemblyView.robotModel, tag);
}

bool IsSlotEmpty(int32_t tag) {
    return GfxGetModelState(SlotChild(tag)) == GFX_HIDDEN;
}

// Row-major copy: value i goes to row i/4, column i%4. For example, values[13] lands in m[3][1].
PlacementMatrix PlacementFromFloats(const float values[16]) {
    PlacementMatrix placement;
    for (int i = 0; i < 16; ++i)
        placement.m[i / 4][i % 4] = values[i];
    return placement;
}

// Negative results, STAGE_UNCHANGED and STAGE_COMPLETE, send nothing.
void SendStage(int16_t stage) {
    if (stage >= 0) plat::SendMessage(GetStagesWindow(), MSG_SHOW_STAGE, static_cast<plat::WPARAM>(stage), 0);
}

// The finished robot stands without its base frame.
void HideBaseFrame() {
    GfxSetModelState(SlotChild(BASE_FRAME_TAG), GFX_HIDDEN);
}

// Once the frame has been told: the robot is complete, framed again, and dances.
void StartCompletionDance() {
    assemblyView.complete = 1;
    char name[32];
    std::snprintf(name, sizeof name, "r%danim", GetRobotIndex() + 1);
    ResetAssemblyCamera();
    StartDance(name);
}

}  // namespace

int16_t FitLoosePart(int16_t mode) {
    // MoveSelection and RotateSelection pass 2 and 3 when the whole robot is selected. A robot
    // move therefore never snaps or collides.
    if (mode != 0 && mode != 1) return FIT_MOVED;
    const GfxModel loose = assemblyView.looseModel;
    const GfxMatrix translation = GetScratchMatrixA();
    const GfxMatrix rotation = GetScratchMatrixB();
    GfxGetModelJointMatrix(loose, rotation);
    GfxGetModelMatrix(loose, translation);
    float placement[16];
    // The placement is the joint matrix's rows, with row 3 replaced by the model's translation
    // row.
    GetMatrixFloats(rotation, translation, placement);

    int16_t tag = 0;
    // A fitRow of 0 means HoldLoosePart found no slot of the held type in the current stage, so no
    // snap is tried.
    if (assemblyView.fitRow != 0 &&
        FindFittingSlot(assemblyView.robotModel, loose, placement, assemblyView.fitRow, &tag)) {
        PlayEffect("match.wav");
        plat::PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        AttachPart(assemblyView.robotModel, tag, GetView(VIEW_ASSEMBLY).window);
        // Runs after AttachPart so that GetCurrentStage already sees the new slot as filled.
        SendStage(StepStageDisplay(STAGE_STEP_NEXT));
        if (IsRobotCompleteAfter(tag)) {
            HideBaseFrame();
            plat::PostMessage(GetAssWnd(), MSG_ADD_SCORE, 1, 0);
            StartCompletionDance();
        }
        return FIT_SNAPPED;
    }
    if (TestPartCollision(PlacementFromFloats(placement)) == 0) {
        const GfxMatrix back = GetScratchMatrixA();
        // Scratch matrix C still holds the step that MoveSelection or RotateSelection just
        // applied. Its inverse, placed in A, takes the step back. Mode 0 undoes a model move and
        // mode 1 a joint turn, matching how each step was applied.
        GfxInvertMatrix(GetScratchMatrixC(), back);
        if (mode == 0)
            GfxTransformModel(loose, back, GFX_AFTER);
        else
            GfxTransformModelJoint(loose, back, GFX_AFTER);
        return FIT_BLOCKED;
    }
    return FIT_MOVED;
}

int FindFittingSlot(GfxModel robot, GfxModel loose, const float placement[16], int16_t fitRow, int16_t* tag) {
    *tag = 0;
    if (!IsSlotTag(fitRow)) return 0;
    // slotGroup is indexed by tag − 1. The group number then indexes fitGroups directly, within
    // 1..fitGroupCount.
    const int16_t group = Tables().slotGroup[fitRow - 1];
    if (group < 1 || group > Tables().fitGroupCount) return 0;
    // The push and pop bracket the current matrix, which only carries the placement here.
    // PartMatchesSlot ignores it.
    GfxPushMatrix();
    const GfxMatrix current = GfxGetCurrentMatrix();
    FloatsToMatrix(placement, current);
    const FitGroup& members = Tables().fitGroups[group];
    // The loop stops at the first match, because *tag becomes nonzero.
    for (int16_t i = 0; i < members.count && *tag == 0; ++i) {
        const GfxModel child = GfxFindChildModel(robot, members.tags[i]);
        if (child && GfxGetModelState(child) == GFX_HIDDEN) PartMatchesSlot(child, loose, current, tag);
    }
    GfxPopMatrix();
    return *tag != 0 ? 1 : 0;
}

// Compares the low and high corners of the two bounding boxes one coordinate at a time. GfxFixed
// is 16.16, hence the division by 65536. A difference of 1310 (about 0.01999) passes, while 1311
// (about 0.02000) rejects the slot.
void PartMatchesSlot(GfxModel slot, GfxModel loose, GfxMatrix, int16_t* tag) {
    GfxVector slotLow, slotHigh, looseLow, looseHigh;
    GfxGetModelBounds(slot, &slotLow, &slotHigh);
    GfxGetModelBounds(loose, &looseLow, &looseHigh);
    GfxVector low, high;
    GfxSubtractVectors(&low, &looseLow, &slotLow);
    GfxSubtractVectors(&high, &looseHigh, &slotHigh);
    for (GfxFixed d : {low.x, low.y, low.z, high.x, high.y, high.z})
        if (std::abs(static_cast<double>(d)) / 65536.0 > PART_FIT_TOLERANCE) return;
    *tag = static_cast<int16_t>(GfxGetModelTag(slot));
}

void AttachPart(GfxModel robot, int16_t tag, plat::HWND) {
    // The loose model is destroyed and holding is cleared before the slot is shown.
    HoldLoosePart(0, 0);  // used up: it does not go back to the tray
    GfxSetModelState(GfxFindChildModel(robot, tag), GFX_SHOWN);
    // The slot mesh index is tag − 1.
    EnableSlotMesh(static_cast<int16_t>(tag - 1), 1);
    UpdatePlacementUndo(1, tag);
}

void PlaceNextPart(int16_t, int16_t tag) {
    if (assemblyView.complete) return;
    // The value ReturnHeldPart gives is matched against each slot's part type below.
    const int16_t held = ReturnHeldPart(GetView(VIEW_ASSEMBLY).window);
    assemblyView.fitRow = 0;
    const int16_t stage = GetCurrentStage();
    if (stage < 0) return;
    if (tag == 0) {
        // A stage at or past stageCount falls back to stage 0's range. If no empty slot of the
        // held type is found there, FindSlot(1) picks the first empty slot anywhere.
        const AssemblyStage range = Tables().stageRange[stage < Tables().stageCount ? stage : 0];
        for (int16_t t = range.firstTag; t <= range.lastTag && tag == 0; ++t)
            if (IsSlotTag(t) && GetSlotPartType(t) == held && IsSlotEmpty(t)) tag = t;
        if (tag == 0) tag = FindSlot(1);
    }
    if (IsSlotTag(tag)) {  // a tag from elsewhere (a saved game) may name no slot
        GfxSetModelState(SlotChild(tag), GFX_SHOWN);
        EnableSlotMesh(static_cast<int16_t>(tag - 1), 1);
        ConsumeSlotPart(1, tag);
        UpdatePlacementUndo(1, tag);
        if (IsRobotCompleteAfter(tag)) {
            HideBaseFrame();
            plat::SendMessage(GetAssWnd(), MSG_ADD_SCORE, 1, 1);
            StartCompletionDance();
        }
        SendStage(StepStageDisplay(STAGE_STEP_NEXT));
    }
    if (workshopMode == WORKSHOP_ASSEMBLY) RenderView(VIEW_ASSEMBLY);
    LayoutPartsShelf();
    PlayEffect("match.wav");
    WaitForEffectEnd("match.wav");  // only this sound, not the dance's: the dance must run
}

// Returns the first stage whose lastTag reaches the first empty slot. With lastTags 5 and 9, empty
// slot 7 gives stage 1, and empty slot 12 gives 2, equal to stageCount.
int16_t GetCurrentStage() {
    const int16_t empty = FindSlot(1);
    if (empty == 0) return -1;
    for (int16_t s = 0; s < Tables().stageCount; ++s)
        if (Tables().stageRange[s].lastTag >= empty) return s;
    return Tables().stageCount;
}

int16_t StepStageDisplay(int16_t command) {
    if (assemblyView.complete) return STAGE_COMPLETE;
    int16_t current = GetCurrentStage();
    // With every slot filled but complete not yet set, the display uses the last stage.
    if (current < 0) current = static_cast<int16_t>(Tables().stageCount - 1);
    int16_t result = STAGE_UNCHANGED;
    // A current stage equal to stageCount, which GetCurrentStage can give, fails this test and
    // yields STAGE_UNCHANGED.
    if (command == STAGE_STEP_NEXT && current + 1 <= Tables().stageCount) {
        shownStage = current;
        result = current;
    }
    if (result == lastSentStage) return STAGE_UNCHANGED;
    lastSentStage = result;
    return result;
}

void ResetStageDisplay() {
    shownStage = 0;
    lastSentStage = 0;
}

int16_t FindSlot(int16_t direction) {
    const int16_t count = GetPartSlotCount();
    if (direction == 1) {
        for (int16_t tag = 2; tag <= count; ++tag)
            if (IsSlotEmpty(tag)) return tag;
        return 0;
    }
    // Any direction other than 1 scans downward for the last shown slot.
    for (int16_t tag = count; tag >= 2; --tag)
        if (GfxGetModelState(SlotChild(tag)) == GFX_SHOWN) return tag;
    return 0;
}

int16_t FindStageSlotOfType(int16_t type) {
    const int16_t stage = GetCurrentStage();
    if (stage < 0 || stage >= Tables().stageCount) return 0;
    const AssemblyStage range = Tables().stageRange[stage];
    for (int16_t tag = range.firstTag; tag <= range.lastTag; ++tag)
        if (IsSlotTag(tag) && GetSlotPartType(tag) == type) return tag;
    return 0;
}

int16_t GetSlotPartType(int16_t tag) {
    // Tags outside 1..MAX_SLOT_TAGS give type 0 rather than reading past the table.
    if (tag < 1 || tag > MAX_SLOT_TAGS) return 0;
    return Tables().slotPartType[tag - 1];
}

bool IsRobotCompleteAfter(int16_t) {
    // Complete when no slot is left empty: the same as "the last slot was just filled" for data
    // that fills it last, and never complete with a slot still empty otherwise.
    return GetPartSlotCount() >= 2 && FindSlot(1) == 0;
}

// A reply of 1 to MSG_TRAY_REMOVE means the tray gave the part, so the tray count changes;
// otherwise one is taken from stock.
void ConsumeSlotPart(int16_t, int16_t tag) {
    const int16_t type = GetSlotPartType(tag);
    if (plat::SendMessage(GetAssWnd(), MSG_TRAY_REMOVE, static_cast<plat::WPARAM>(type), 0) == 1)
        CountTrayPart(0, type);
    else
        AddStock(type, -1);
}

int16_t UpdatePlacementUndo(int16_t op, int16_t tag) {
    if (op == 1) {
        // Pushes are capped both at the slot count and at the array's 50 entries.
        if (placementUndo.count < GetPartSlotCount() && placementUndo.count < 50)
            placementUndo.tags[placementUndo.count++] = tag;
        return tag;
    }
    if (op == 0) {
        if (placementUndo.count == 0) return tag;
        // Pops the most recently filled tag.
        return placementUndo.tags[--placementUndo.count];
    }
    return tag;
}
