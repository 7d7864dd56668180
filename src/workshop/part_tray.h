// The part tray: the column of four picture buttons on the workshop frame in which the parts
// taken from the shelf wait to be fitted, an ordered list shown four at a time with an up
// button, a down button and a thumb dragged along a track. The frame's window procedure hands
// the tray's messages and its buttons' events to the operations below.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window/window.h"
#include "shell/button_drawing.h"

constexpr int16_t PART_TRAY_CAPACITY = 40;
constexpr int16_t PART_TRAY_SLOTS = 4;
constexpr int32_t ID_TRAY_SLOT = 68;  // slot k is 68 + k
constexpr int32_t ID_TRAY_UP = 72;
constexpr int32_t ID_TRAY_DOWN = 73;
constexpr int32_t ID_TRAY_THUMB = 74;
// Room above and below the track within which a thumb drag keeps going.
constexpr int32_t TRAY_DRAG_SLACK = 20;

struct PartTray {
    int16_t entries[PART_TRAY_CAPACITY] = {};  // part types 1..N, in the order they came in
    int16_t count = 0;
    int16_t firstVisible = 0;  // the entry in slot 68; 0 while count <= 4, else 0..count - 4
    int16_t thumbOffset = 0;   // pixels below the thumb's top place
    int32_t thumbDrag = 0;     // 0 none, 1 dragging in the track, -1 dragging outside it
    int16_t dragStartFirst = 0;
    plat::RECT trackRect{};  // the path of the thumb's centre, in the frame's pixels
};
extern PartTray partTray;

// The list itself (no windows).
void ClearPartTray();
void SetTrayTrack();  // from the workshop's layout
int32_t TrayTrackHeight();
bool IsPartTrayFull();
// Appends a part type and scrolls to the end; 0, with nothing changed, when the tray is full.
int16_t AppendTrayPart(int16_t type);
// Removes the first entry of the type; 1 when there was one.
int16_t RemoveTrayPart(int16_t type);
// Removes the entry at index (0..count - 1) and keeps four entries shown while there are four.
void RemoveTrayEntry(int16_t index);
// The type shown in slot k, 0 when the slot is empty.
int16_t TraySlotType(int16_t k);
// The thumb's offset for firstVisible: 0 with four entries or fewer.
int16_t TrayRestOffset();
// The first visible entry for a pointer at y (pixels) during a thumb drag.
int16_t TrayFirstForPointer(int32_t y);
bool IsInTrayTrack(int32_t x, int32_t y);

// The frame's handling. Messages from other windows:
void OnTrayAdd(plat::WPARAM wParam);              // MSG_TRAY_ADD
plat::LRESULT OnTrayRemove(plat::WPARAM wParam);  // MSG_TRAY_REMOVE
void OnTraySlotDoubleClick(int32_t id);           // MSG_BUTTON_DBLCLK from a slot
void ScrollPartTray(int32_t id);                  // WM_COMMAND 72 or 73
// Redraws the four slots now and puts the thumb at rest, unless a drag in the track is under way
// or the tray holds four entries or fewer.
void PaintPartTray();
// WM_DRAWITEM of 68..74; starts the thumb drag when the thumb is drawn pressed.
void DrawTrayButton(const DRAWITEMSTRUCT* item);
// The frame's WM_MOUSEMOVE and WM_LBUTTONUP during a thumb drag; false when no drag is under way.
bool DragTrayThumb(int32_t x, int32_t y);
bool EndTrayThumbDrag();

// The tray's pictures: the scroll buttons' faces, the part pictures and masks of the robot's N
// types, the slots' background pieces. Loaded by the frame at its steps; freed with it.
void LoadTrayScrollPictures(int32_t id);  // "LBUp", "LBDown" or "LBRect" 1 and 2 for id 72..74
void CutTraySlotPieces(plat::HBITMAP backdrop);
void LoadPartPictures(int16_t robot, int16_t typeCount);
void FreeTrayPictures();
