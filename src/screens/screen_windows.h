// Small window chores the screens share: the full-screen pop-ups centred on the main window,
// picture buttons placed in design units, a window and the menu's palette redrawn at once.
#pragma once

#include <cstdint>

#include "platform/window/window.h"
#include "shell/screen_places.h"

// A visible 640 x 480 pop-up of the class, titled with the product name, centred on the main
// window's rectangle and owned by owner.
plat::HWND CreateCentredScreen(const char* className, plat::HINSTANCE instance, plat::HWND owner);
// A visible pop-up of the class, titled with the product name, owned by owner and placed in its
// owner's window rectangle at a place in design units (the rectangle counting as 640 x 480).
plat::HWND CreatePopupOnOwner(const char* className, plat::HINSTANCE instance, plat::HWND owner,
                              const ScreenPlace& place);
// An owner-drawn OurButton child with the identifier, at a place and size in design units of
// the current LayoutFrame.
plat::HWND CreateDesignButton(plat::HWND parent, int32_t id, int32_t x, int32_t y, int32_t width,
                              int32_t height, plat::HINSTANCE instance);
plat::HWND CreateDesignButton(plat::HWND parent, int32_t id, const ScreenPlace& place,
                              plat::HINSTANCE instance);
// The whole window invalidated without erasing and painted now.
void RedrawAtOnce(plat::HWND hwnd);
