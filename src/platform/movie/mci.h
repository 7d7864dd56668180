// The media control interface for movies: a command interface over open devices, each an AVI
// file shown in a rectangle of a window with its sound through the mixer. Window thread only.
//
// A play runs on the platform clock: frames are drawn when they come due (on the virtual clock
// as the clock is advanced, on the real clock from a thread timer of the window thread), the
// sound is pulled by the mixer. A play with MCI_NOTIFY posts MM_MCINOTIFY to its callback window
// when it ends (MCI_NOTIFY_SUCCESSFUL), fails (MCI_NOTIFY_FAILURE), is stopped or closed
// (MCI_NOTIFY_ABORTED) or is replaced by another play (MCI_NOTIFY_SUPERSEDED); wParam holds the
// notice, lParam the device id. A play with MCI_WAIT returns when the movie has ended, drawing
// frames meanwhile, and posts its notice after.
//
// Device ids are nonzero and never used twice in a run, so that a notice still queued from a
// closed device never matches a device opened later. Commands to an id that is not open fail
// with MCIERR_INVALID_DEVICE_ID and post nothing.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window/window.h"

namespace plat {

using MCIDEVICEID = uint32_t;
using MCIERROR = uint32_t;

constexpr uint32_t MM_MCINOTIFY = 953;

// MM_MCINOTIFY wParam.
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 2;
constexpr WPARAM MCI_NOTIFY_ABORTED = 3;
constexpr WPARAM MCI_NOTIFY_FAILURE = 4;

// Commands.
constexpr uint32_t MCI_OPEN = 1;
constexpr uint32_t MCI_CLOSE = 2;
constexpr uint32_t MCI_PLAY = 3;
constexpr uint32_t MCI_STOP = 4;
constexpr uint32_t MCI_SEEK = 5;
constexpr uint32_t MCI_PUT = 6;
constexpr uint32_t MCI_WINDOW = 7;

// Flags every command takes.
constexpr uint32_t MCI_WAIT = 0x0001;
constexpr uint32_t MCI_NOTIFY = 0x0002;
// Flags of one command each.
constexpr uint32_t MCI_OPEN_ELEMENT = 0x0100;         // MCI_OPEN: elementName is a file
constexpr uint32_t MCI_SEEK_TO_START = 0x0100;        // MCI_SEEK
constexpr uint32_t MCI_DGV_PUT_DESTINATION = 0x0100;  // MCI_PUT: where the video is drawn
constexpr uint32_t MCI_DGV_RECT = 0x0200;             // MCI_PUT: rc is given
constexpr uint32_t MCI_DGV_WINDOW_HWND = 0x0100;      // MCI_WINDOW: hwnd is the display window
constexpr uint32_t MCI_DGV_WINDOW_STATE = 0x0200;     // MCI_WINDOW: nCmdShow is the show state

// Error codes (0 = success).
constexpr MCIERROR MCIERR_NONE = 0;
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 1;     // id 0 or not open
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 2;  // not a command of this device
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 3;     // no parameter block, or a flag's value missing
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 4;  // flags the command does not take
constexpr MCIERROR MCIERR_EXTENSION_NOT_FOUND = 5;   // no device for the file's extension
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 6;
constexpr MCIERROR MCIERR_INVALID_FILE = 7;        // not a movie, damaged, or cut short
constexpr MCIERROR MCIERR_UNSUPPORTED_FORMAT = 8;  // no decoder for its picture or sound
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = 9;
constexpr MCIERROR MCIERR_OUTOFRANGE = 10;  // a destination rectangle of no size or too large

// Parameter blocks. callback is the window that gets MM_MCINOTIFY for MCI_NOTIFY.
struct MciGenericParams {
    HWND callback = nullptr;
};
struct MciOpenParams {
    HWND callback = nullptr;
    MCIDEVICEID deviceId = 0;  // out
    const char* elementName = nullptr;
};
// Plays from the current position to the end.
struct MciPlayParams {
    HWND callback = nullptr;
};
struct MciSeekParams {
    HWND callback = nullptr;
};
// rc holds left, top, width and height (not right and bottom) in the display window's client
// coordinates; the video is stretched to it, each axis on its own.
struct MciRectParams {
    HWND callback = nullptr;
    RECT rc{0, 0, 0, 0};
};
// The video is drawn only in a display window given here (a null hwnd: nowhere), at the
// destination rectangle of MCI_PUT (by default the movie's own size at the client origin). Any
// show state but SW_HIDE shows it; placing or showing draws the current frame at once. The text
// is carried for callers that pass one; no flag uses it.
struct MciWindowParams {
    HWND callback = nullptr;
    HWND hwnd = nullptr;
    int32_t nCmdShow = 0;
    const char* text = nullptr;
};

// Sends a command; params points to the command's parameter block (MCI_OPEN: MciOpenParams,
// MCI_PLAY: MciPlayParams, MCI_SEEK: MciSeekParams, MCI_PUT: MciRectParams, MCI_WINDOW:
// MciWindowParams, MCI_STOP and MCI_CLOSE: MciGenericParams or null). The id is ignored
// by MCI_OPEN. MCI_OPEN chooses the device by the extension ".avi" and finds the file without
// regard to case. Commands other than MCI_PLAY complete at once; with MCI_NOTIFY they post
// MCI_NOTIFY_SUCCESSFUL when they succeed.
MCIERROR SendMciCommand(MCIDEVICEID id, uint32_t command, uint32_t flags, void* params);

// For tests: the number of devices open, and closing them all (pending notices are aborted).
int OpenMciDeviceCount();
void CloseAllMciDevices();

}  // namespace plat
