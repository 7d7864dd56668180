// The look and the manners shared by the pop-ups that open over more than one screen (options,
// load, save, quit, and the save window's confirmations). A pop-up dresses itself in the skin
// of the screen beneath it, told apart by the palette that screen realised: the main menu's, the
// workshop's, or the quest cockpit's in the colours of the chosen robot. The pop-ups also share
// their frame, owner, palette, cursor and close rules, given here once.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window/window.h"
#include "shell/shell_state.h"

// The screen whose look a pop-up takes; SKIN_NONE when the current palette is none of theirs.
enum PopupSkin : int16_t { SKIN_NONE = -1, SKIN_MAIN_MENU = 0, SKIN_WORKSHOP = 1, SKIN_QUEST = 2 };

enum SkinnedPopup : int16_t {
    POPUP_OPTIONS,
    POPUP_LOAD,
    POPUP_SAVE,
    POPUP_OVERWRITE,  // the save window's "replace this save?" dialog
    POPUP_DELETE,     // the save window's "delete this save?" dialog
    POPUP_SLOTS_FULL,
    POPUP_QUIT,
    POPUP_KIND_COUNT
};

// The roles of the bitmaps; a pop-up uses those its skin table gives it.
enum SkinRole : int16_t {
    SKIN_BACKGROUND,
    SKIN_OK_NORMAL,
    SKIN_OK_PRESSED,
    SKIN_CANCEL_NORMAL,
    SKIN_CANCEL_PRESSED,
    SKIN_YES_NORMAL,
    SKIN_YES_PRESSED,
    SKIN_NO_NORMAL,
    SKIN_NO_PRESSED,
    SKIN_THUMB_NORMAL,  // the options window's volume thumb
    SKIN_THUMB_PRESSED,
    SKIN_LOW_DETAIL_CHOSEN,  // the options window's detail buttons, quest skin only
    SKIN_LOW_DETAIL_NOT_CHOSEN,
    SKIN_HIGH_DETAIL_CHOSEN,
    SKIN_HIGH_DETAIL_NOT_CHOSEN,
    SKIN_ROLE_COUNT
};

// Compares the current palette with "main", "ass" and the chosen robot's quest palette, in this
// order. The load window alone takes any of the three quest palettes for the quest skin.
PopupSkin ChoosePopupSkin(SkinnedPopup popup);

// The archive name of a role's bitmap in a skin, without the robot digit that quest bitmaps
// take; null when the pop-up has no such bitmap there (or does not open over that screen).
const char* GetSkinBitmapName(SkinnedPopup popup, SkinRole role, PopupSkin skin);

// A pop-up's bitmaps, stretched into the LayoutFrame of the moment they are loaded.
struct SkinBitmaps {
    plat::HBITMAP bitmaps[SKIN_ROLE_COUNT] = {};
    plat::HBITMAP operator[](SkinRole role) const { return bitmaps[role]; }
};

// Loads every bitmap the skin gives the pop-up: quest bitmaps numbered with robot ("cspok1" as
// "cspok10" for robot 0). Roles without a bitmap, and names missing from the archive, stay null.
void LoadSkinBitmaps(SkinnedPopup popup, PopupSkin skin, int16_t robot, SkinBitmaps* out);
// Frees them (DeleteCountedObject) and clears the record.
void FreeSkinBitmaps(SkinBitmaps* bitmaps);

// ---- Shared behaviours ---------------------------------------------------------------------

// The frame of save, load and help: the 640 x 480 design itself.
LayoutFrame DesignLayoutFrame();
// The frame of options and quit: the owner's window rectangle.
LayoutFrame WindowLayoutFrame(plat::HWND owner);

// Keeps the LayoutFrame in *saved and puts frame in its place (options and quit do so when they
// are created); RestoreLayoutFrame puts the copy back when the pop-up is destroyed.
void ReplaceLayoutFrame(const LayoutFrame& frame, LayoutFrame* saved);
void RestoreLayoutFrame(const LayoutFrame& saved);

// Creates a visible pop-up titled with the product name at (x, y), width x height, owned by the
// owner, after replacing the LayoutFrame as above (save, load and help change it before they
// exist). When the creation fails the frame is put back here, so a pop-up that never came
// leaves the screen beneath as it was.
plat::HWND CreatePopupInFrame(const char* className, const LayoutFrame& frame, LayoutFrame* saved, int32_t x,
                              int32_t y, int32_t width, int32_t height, plat::HWND owner,
                              plat::HINSTANCE instance);

// The left or top edge that centres size on the span from low to high: (low + high - size) / 2.
int32_t CentreOn(int32_t low, int32_t high, int32_t size);

// The owner takes no input while its pop-up is up (a disabled cockpit pauses the quest).
void DisablePopupOwner(plat::HWND popup);
void EnablePopupOwner(plat::HWND popup);

// The messages every pop-up answers alike: WM_QUERYNEWPALETTE (the current palette selected
// into the pop-up's own context and realised; 1), WM_SETCURSOR over a child (the hand cursor;
// 1) and WM_SYSCOMMAND SC_CLOSE (ignored; 0). True, with the answer in *result, when msg was
// one of them; everything else is the caller's.
bool HandlePopupMessage(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam,
                        plat::LRESULT* result);
// WM_SETCURSOR: the hand cursor when the mouse is over a child (wParam is not the window
// itself); true when it was set.
bool SetHandOverChild(plat::HWND window, plat::WPARAM wParam);
// Selects and realises the current palette in the window's own context.
void RealizeCurrentPalette(plat::HWND hwnd);
// WM_PAINT of a pop-up: the painted area copied from its background.
void PaintPopupBackground(plat::HWND hwnd, plat::HBITMAP background);
