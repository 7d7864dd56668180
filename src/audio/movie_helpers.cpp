/*
 * Sends media control commands for the movie windows, each with MCI_WAIT so it returns only when
 * the command is done, except a play called with wait 0. Every function passes its error through
 * Keep, which records the full code in lastMciError and returns only its low 16 bits.
 */
#include "audio/movie_helpers.h"

using namespace plat;

uint32_t lastMciError = 0;

namespace {

// A code above 65535 reads differently in the return value than in lastMciError, which keeps all
// 32 bits.
uint16_t Keep(MCIERROR error) {
    lastMciError = error;
    return static_cast<uint16_t>(error);
}

}  // namespace

uint16_t OpenMciElement(const char* path, HWND window, uint32_t* deviceId) {
    MciOpenParams open;
    open.callback = window;
    open.elementName = path;
    MCIERROR error = SendMciCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &open);
    // A failed open yields 0 rather than whatever the parameter block happened to hold.
    if (deviceId) *deviceId = error == MCIERR_NONE ? open.deviceId : 0;
    return Keep(error);
}

uint16_t PlayMciDevice(HWND window, uint32_t deviceId, int wait) {
    MciPlayParams play;
    uint32_t flags = 0;
    if (window) {
        play.callback = window;
        flags |= MCI_NOTIFY;
    }
    if (wait) flags |= MCI_WAIT;
    MCIERROR error = SendMciCommand(deviceId, MCI_PLAY, flags, &play);
    if (window) ValidateRect(window, nullptr);
    return Keep(error);
}

uint16_t PlaceMciWindow(HWND window, uint32_t deviceId, int32_t showState, const char* text, int32_t x,
                        int32_t y, int32_t width, int32_t height) {
    MciRectParams put;
    put.callback = window;
    put.rc = RECT{x, y, width, height};
    MCIERROR putError =
        SendMciCommand(deviceId, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT, &put);
    MciWindowParams show;
    show.callback = window;
    show.hwnd = window;
    // Only the low 16 bits of showState travel, so 0x00010005 sends 5.
    show.nCmdShow = static_cast<int16_t>(showState & 0xFFFF);
    show.text = text;
    MCIERROR windowError =
        SendMciCommand(deviceId, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_DGV_WINDOW_STATE | MCI_WAIT, &show);
    // A failed placement is reported even when showing the window worked.
    return Keep(putError != MCIERR_NONE ? putError : windowError);
}

uint16_t CloseMciDevice(HWND window, uint32_t* deviceId) {
    // With a null deviceId both commands go to device 0.
    uint32_t id = deviceId ? *deviceId : 0;
    MciGenericParams params;
    params.callback = window;
    // The stop's result is dropped; only the close's error is kept and returned.
    SendMciCommand(id, MCI_STOP, MCI_WAIT, &params);
    MCIERROR error = SendMciCommand(id, MCI_CLOSE, MCI_WAIT, &params);
    if (deviceId) *deviceId = 0;
    return Keep(error);
}

uint16_t StopMciDevice(HWND window, uint32_t deviceId) {
    MciGenericParams params;
    params.callback = window;
    return Keep(SendMciCommand(deviceId, MCI_STOP, MCI_WAIT, &params));
}

uint16_t SeekMciStart(HWND window, uint32_t deviceId) {
    MciSeekParams params;
    params.callback = window;
    return Keep(SendMciCommand(deviceId, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, &params));
}
