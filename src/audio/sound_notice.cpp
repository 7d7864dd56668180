/*
 * Takes a notice for a window and discards every argument unposted.
 */
#include "audio/sound_notice.h"

void PostSoundNotice(NoticeWindow window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
    (void)window;
    (void)msg;
    (void)wParam;
    (void)lParam;
}
