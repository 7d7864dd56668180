// Where the sound layer's notices go: posted to the window its owner named.
#pragma once

#include <cstdint>

// Stand-in for the platform's window handle until the window layer is merged.
using NoticeWindow = void*;

constexpr uint32_t MSG_SOUND_ERROR = 1690;
constexpr uint32_t MSG_SOUND_ENDED = 1691;
constexpr uint32_t MSG_MUSIC_ERROR = 1692;
constexpr uint32_t MSG_MUSIC_DONE = 1693;

// Posts msg to window; safe from any thread; nothing for a null window.
void PostSoundNotice(NoticeWindow window, uint32_t msg, intptr_t wParam, intptr_t lParam);
