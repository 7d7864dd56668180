// The options pop-up "OptionsWindow": the music and sound-effect volumes on two sliders and,
// over the quest cockpit, the quest view's level of detail. Changes take effect at once; OK
// closes it.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

constexpr int32_t OPTIONS_OK = 353;
constexpr int32_t OPTIONS_MUSIC_THUMB = 354;
constexpr int32_t OPTIONS_EFFECT_THUMB = 355;
constexpr int32_t OPTIONS_LOW_DETAIL = 368;
constexpr int32_t OPTIONS_HIGH_DETAIL = 369;

void CreateOptionsWindow(plat::HINSTANCE instance, plat::HWND owner);
plat::LRESULT OptionsWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
