/*
 * Keeps the tray's list in partTray and draws it through the frame's owner-drawn buttons.
 * Appending, removing and scrolling change count and firstVisible; PaintPartTray then repaints the
 * four slots, whose draw handler finds each slot's type through TraySlotType. The thumb's resting
 * offset follows from firstVisible, and during a drag TrayFirstForPointer maps the pointer's
 * height back to firstVisible. A drag starts when the thumb is drawn pressed, runs on the frame's
 * captured mouse moves and ends on button up.
 */
#include "workshop/part_tray.h"

#include <algorithm>
#include <string>

#include "audio/sound_front_end.h"
#include "shell/resource_archive.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_messages.h"

using namespace plat;

PartTray partTray;

namespace {

// The tray's design-unit places.
constexpr int32_t THUMB_X = 438;
constexpr int32_t THUMB_TOP = 177;
constexpr int32_t THUMB_WIDTH = 13;
constexpr int32_t THUMB_HEIGHT = 23;
constexpr int32_t THUMB_HALF = 11;
constexpr int32_t SLOT_X = 361, SLOT_TOP = 160, SLOT_STEP = 77, SLOT_WIDTH = 69, SLOT_HEIGHT = 77;

struct TrayPictures {
    static constexpr int TABLE_ENTRIES = 50;
    HBITMAP scroll[3][2] = {};  // up, down, thumb; released and pressed
    HBITMAP slotPieces[PART_TRAY_SLOTS] = {};
    HBITMAP parts[TABLE_ENTRIES] = {};  // by part type
    HBITMAP masks[TABLE_ENTRIES] = {};
};
TrayPictures pictures;

// Nulls the handle after deleting it, so the loaders and FreeTrayPictures can run repeatedly
// without deleting a handle twice.
void Forget(HBITMAP& bitmap) {
    if (bitmap) DeleteCountedObject(bitmap);
    bitmap = nullptr;
}

void MoveThumb(int32_t y) {
    HWND thumb = GetDlgItem(GetAssWnd(), ID_TRAY_THUMB);
    if (!thumb) return;
    MoveWindow(thumb, WorkshopX(THUMB_X), y, WorkshopX(THUMB_WIDTH), WorkshopY(THUMB_HEIGHT), true);
    UpdateWindow(GetAssWnd());
}

void PutThumbAtRest() {
    partTray.thumbOffset = TrayRestOffset();
    MoveThumb(WorkshopY(THUMB_TOP) + partTray.thumbOffset);
}

HWND ShownView() {
    return workshopMode == WORKSHOP_SHELF ? GetPartsWindow() : GetAssemblyWindow();
}

}  // namespace

void ClearPartTray() {
    partTray = PartTray{};
    SetTrayTrack();
}

void SetTrayTrack() {
    partTray.trackRect = RECT{WorkshopX(430), WorkshopY(188), WorkshopX(453), WorkshopY(440)};
}

int32_t TrayTrackHeight() {
    return partTray.trackRect.bottom - partTray.trackRect.top;
}

bool IsPartTrayFull() {
    return partTray.count >= PART_TRAY_CAPACITY;
}

int16_t AppendTrayPart(int16_t type) {
    if (IsPartTrayFull()) return 0;
    partTray.entries[partTray.count++] = type;
    // Past four entries the view jumps to the last four and the thumb to the track's bottom. With
    // firstVisible = count - 4, TrayRestOffset gives height * (count - 4) / (count - 4) = height.
    if (partTray.count > PART_TRAY_SLOTS) {
        partTray.firstVisible = static_cast<int16_t>(partTray.count - PART_TRAY_SLOTS);
        partTray.thumbOffset = static_cast<int16_t>(TrayTrackHeight());
    }
    return 1;
}

void RemoveTrayEntry(int16_t index) {
    if (index < 0 || index >= partTray.count) return;
    // Shifts the later entries down one place. With count 6 and firstVisible 2, removing one
    // leaves 5 entries, only 3 of them from firstVisible on, so firstVisible drops to 1 and the
    // slots show entries 1..4.
    std::copy(partTray.entries + index + 1, partTray.entries + partTray.count, partTray.entries + index);
    --partTray.count;
    // Keep four entries shown while there are four.
    if (partTray.count - partTray.firstVisible < PART_TRAY_SLOTS && partTray.firstVisible > 0)
        --partTray.firstVisible;
}

int16_t RemoveTrayPart(int16_t type) {
    for (int16_t j = 0; j < partTray.count; ++j) {
        if (partTray.entries[j] != type) continue;
        RemoveTrayEntry(j);
        return 1;
    }
    return 0;
}

int16_t TraySlotType(int16_t k) {
    const int32_t index = partTray.firstVisible + k;
    // Slots past the end of the list, as when there are fewer than four entries, read as 0
    // (empty).
    if (k < 0 || k >= PART_TRAY_SLOTS || index >= partTray.count) return 0;
    return partTray.entries[index];
}

int16_t TrayRestOffset() {
    if (partTray.count <= PART_TRAY_SLOTS) return 0;
    // The offset is linear in firstVisible: a track 240 pixels high with 10 entries (6 hidden) and
    // firstVisible 3 rests at 240 * 3 / 6 = 120.
    return static_cast<int16_t>(TrayTrackHeight() * partTray.firstVisible /
                                (partTray.count - PART_TRAY_SLOTS));
}

int16_t TrayFirstForPointer(int32_t y) {
    if (partTray.count < PART_TRAY_SLOTS + 1) return 0;
    const int32_t top = partTray.trackRect.top;
    const int32_t height = TrayTrackHeight();
    y = std::clamp(y, top, static_cast<int32_t>(partTray.trackRect.bottom));
    const int32_t hidden = partTray.count - PART_TRAY_SLOTS;
    // Adding half a step rounds to the nearest entry. With 6 hidden and a 240-pixel track the step
    // is 40, and a pointer 100 pixels below the top gives (20 + 100) * 6 / 240 = 3; the min stops
    // the bottom end at 6.
    const int32_t step = height / hidden;
    if (height <= 0) return 0;
    // The entry nearest to the pointer's place on the track.
    return static_cast<int16_t>(std::min((step / 2 + y - top) * hidden / height, hidden));
}

bool IsInTrayTrack(int32_t x, int32_t y) {
    const RECT& t = partTray.trackRect;
    return x >= t.left && x < t.right && y >= t.top - TRAY_DRAG_SLACK && y < t.bottom + TRAY_DRAG_SLACK;
}

void PaintPartTray() {
    HWND frame = GetAssWnd();
    for (int32_t k = 0; k < PART_TRAY_SLOTS; ++k) {
        HWND slot = GetDlgItem(frame, ID_TRAY_SLOT + k);
        InvalidateRect(slot, nullptr, false);
        UpdateWindow(slot);
    }
    if (partTray.thumbDrag == 1 || partTray.count <= PART_TRAY_SLOTS) return;
    PutThumbAtRest();
}

void OnTrayAdd(WPARAM wParam) {
    // The sender passes a zero-based type. The tray stores types from 1, because 0 means an empty
    // slot.
    if (!AppendTrayPart(static_cast<int16_t>(wParam + 1))) return;
    PaintPartTray();
}

LRESULT OnTrayRemove(WPARAM wParam) {
    if (!RemoveTrayPart(static_cast<int16_t>(wParam))) return 0;
    PaintPartTray();
    return 1;
}

void OnTraySlotDoubleClick(int32_t id) {
    const int16_t k = static_cast<int16_t>(id - ID_TRAY_SLOT);
    const int16_t type = TraySlotType(k);
    if (type == 0) return;
    PlayEffect("match.wav");
    // The index firstVisible + k removes exactly the entry shown in the clicked slot; the view
    // gets the type back zero-based.
    RemoveTrayEntry(static_cast<int16_t>(partTray.firstVisible + k));
    PaintPartTray();
    SendMessage(workshopMode == WORKSHOP_ASSEMBLY ? GetAssemblyWindow() : GetPartsWindow(),
                MSG_TAKE_FROM_TRAY, static_cast<WPARAM>(type - 1), 0);
}

void ScrollPartTray(int32_t id) {
    if (id == ID_TRAY_UP && partTray.firstVisible > 0) --partTray.firstVisible;
    if (id == ID_TRAY_DOWN && partTray.count - partTray.firstVisible > PART_TRAY_SLOTS)
        ++partTray.firstVisible;
    PaintPartTray();
}

void DrawTrayButton(const DRAWITEMSTRUCT* item) {
    const int32_t id = static_cast<int32_t>(item->CtlID);
    if (id >= ID_TRAY_SLOT && id < ID_TRAY_SLOT + PART_TRAY_SLOTS) {
        HBITMAP piece = pictures.slotPieces[id - ID_TRAY_SLOT];
        const int16_t type = TraySlotType(static_cast<int16_t>(id - ID_TRAY_SLOT));
        // Empty slots, and types beyond the picture table, show only the slot's background piece.
        if (type == 0 || type >= TrayPictures::TABLE_ENTRIES)
            DrawButtonBitmap(item, piece, piece);
        else
            DrawMaskedButton(item, pictures.parts[type], piece, pictures.masks[type]);
        return;
    }
    if (id < ID_TRAY_UP || id > ID_TRAY_THUMB) return;
    HBITMAP* faces = pictures.scroll[id - ID_TRAY_UP];
    DrawButtonBitmap(item, faces[0], faces[1]);
    if (id == ID_TRAY_THUMB && (item->itemState & ODS_SELECTED) && partTray.thumbDrag == 0) {
        // The frame takes the drag over from the pressed thumb.
        partTray.thumbDrag = 1;
        SetCapture(GetAssWnd());
        // The first visible entry at drag start is kept, so that a drag leaving the track can put
        // the view back.
        partTray.dragStartFirst = partTray.firstVisible;
    }
}

bool DragTrayThumb(int32_t x, int32_t y) {
    if (partTray.thumbDrag == 0) return false;
    // Beyond the slack the view returns to where the drag began. thumbDrag -1 keeps the drag
    // alive, since a return into the track resumes it, and lets PaintPartTray put the thumb at
    // rest.
    if (!IsInTrayTrack(x, y)) {
        partTray.thumbDrag = -1;
        partTray.firstVisible = partTray.dragStartFirst;
        PaintPartTray();
        return true;
    }
    partTray.thumbDrag = 1;
    const int32_t clamped = std::clamp(y, static_cast<int32_t>(partTray.trackRect.top),
                                       static_cast<int32_t>(partTray.trackRect.bottom));
    const int16_t first = TrayFirstForPointer(clamped);
    const bool changed = first != partTray.firstVisible;
    partTray.firstVisible = first;
    MoveThumb(clamped - WorkshopY(THUMB_HALF));
    // The thumb is not moved to rest here, because PaintPartTray skips that while thumbDrag is 1;
    // the thumb keeps following the pointer.
    if (changed) PaintPartTray();
    return true;
}

bool EndTrayThumbDrag() {
    if (partTray.thumbDrag == 0) return false;
    // The thumb snaps to the rest place of the chosen firstVisible before the drag flag is
    // cleared.
    PutThumbAtRest();
    partTray.thumbDrag = 0;
    ReleaseCapture();
    // Focus goes back to whichever view is shown, so after the drag keys reach the shelf or the
    // assembly view.
    SetFocus(ShownView());
    return true;
}

void LoadTrayScrollPictures(int32_t id) {
    static const char* const names[3] = {"LBUp", "LBDown", "LBRect"};
    if (id < ID_TRAY_UP || id > ID_TRAY_THUMB) return;
    // Faces 0 and 1 load pictures 1 and 2 of the button's name, freeing any earlier pair first.
    for (int16_t face = 0; face < 2; ++face) {
        HBITMAP& b = pictures.scroll[id - ID_TRAY_UP][face];
        Forget(b);
        b = LoadNumberedBitmap(names[id - ID_TRAY_UP], static_cast<int16_t>(face + 1));
    }
}

void CutTraySlotPieces(HBITMAP backdrop) {
    for (int16_t k = 0; k < PART_TRAY_SLOTS; ++k) {
        Forget(pictures.slotPieces[k]);
        pictures.slotPieces[k] = CutBitmapPiece(backdrop, static_cast<int16_t>(WorkshopX(SLOT_X)),
                                                static_cast<int16_t>(WorkshopY(SLOT_TOP + SLOT_STEP * k)),
                                                static_cast<int16_t>(WorkshopX(SLOT_WIDTH)),
                                                static_cast<int16_t>(WorkshopY(SLOT_HEIGHT)));
    }
}

void LoadPartPictures(int16_t robot, int16_t typeCount) {
    for (int16_t type = 1; type <= typeCount && type < TrayPictures::TABLE_ENTRIES; ++type) {
        // Names run from robot * 100 + 100 upward: robot 1's type 1 is part200 and its mask is
        // part200m.
        const std::string name = "part" + std::to_string(robot * 100 + 99 + type);
        Forget(pictures.parts[type]);
        Forget(pictures.masks[type]);
        pictures.parts[type] = LoadArchiveBitmap(name.c_str());
        pictures.masks[type] = LoadArchiveBitmap((name + "m").c_str());
    }
}

void FreeTrayPictures() {
    for (auto& pair : pictures.scroll)
        for (HBITMAP& b : pair)
            Forget(b);
    for (HBITMAP& b : pictures.slotPieces)
        Forget(b);
    for (HBITMAP& b : pictures.parts)
        Forget(b);
    for (HBITMAP& b : pictures.masks)
        Forget(b);
}
