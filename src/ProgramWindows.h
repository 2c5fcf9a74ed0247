#pragma once
// The program's top-level windows: they get the dialog keyboard interface (Tab, arrows,
// Enter, Escape), and the program ends when the last of them is gone.
#include <windows.h>

void WindowOpened(HWND window);
// Posts the quit message when no window of the program is left.
void WindowClosed(HWND window);

// True when the message was a keyboard message for one of the windows and has been handled.
bool RouteDialogKeys(MSG &message);

int RunMessageLoop();
