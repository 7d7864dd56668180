// The notices the sound and music players post to the window their owner named.
#pragma once

#include <cstdint>

constexpr uint32_t MSG_SOUND_ERROR = 1690;  // wParam -1, lParam 0
constexpr uint32_t MSG_SOUND_ENDED = 1691;  // wParam 0, lParam 0
constexpr uint32_t MSG_MUSIC_ERROR = 1692;  // wParam -1, lParam 0
constexpr uint32_t MSG_MUSIC_DONE = 1693;   // wParam 0, lParam 0
