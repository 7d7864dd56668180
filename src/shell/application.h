// The program's entry and frame: start-up, the main window, the message loop and shut-down.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

// The program's entry. Exit status 0 after a normal quit, 1 when start-up failed or the run
// was ended by QuitProgramAfterFailure.
int WinMain(plat::HINSTANCE instance, plat::HINSTANCE previous, const char* commandLine, int32_t show);
// Registers the classes, makes the main window, opens the bitmap archive and runs the message
// loop. The low 16 bits of the quit code after a normal run (0); 1 when start-up failed.
int16_t RunApplication(plat::HINSTANCE instance, plat::HINSTANCE previous);
// The last steps: the animation archive closed, every tracked block freed, the leak report.
int ExitProgram(int code);
// Ends the run from any screen: destroys window (when not null) and the main window, then
// posts the quit.
void QuitProgram(plat::HWND window);
// QuitProgram after a failure the player has been told of in a box (a screen that could not
// be set up, a file missing or damaged): the program then ends with status 1, so that a script
// or a launcher can tell it from a quit.
void QuitProgramAfterFailure(plat::HWND window);
plat::LRESULT BlackWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
// The window classes of the program, in registration order.
constexpr int WINDOW_CLASS_COUNT = 22;
const char* GetWindowClassName(int index);
