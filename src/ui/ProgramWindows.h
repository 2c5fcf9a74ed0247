#pragma once
// The program's top-level windows: they get the dialog keyboard interface (Tab, arrows,
// Enter, Escape), and the program ends when the last of them is gone.
#include <windows.h>

// A window's own keyboard shortcuts, given every WM_KEYDOWN and WM_SYSKEYDOWN: true when the key
// press has been acted on (or is to be ignored).
using ShortcutHandler = bool (*)(const MSG &keyDown);

void WindowOpened(HWND window, ShortcutHandler shortcuts = nullptr);
// Posts the quit message when no window of the program is left.
void WindowClosed(HWND window);

// True when the message was for one of the windows and IsDialogMessage has dispatched it;
// that takes every message of those windows, not only the keys.
bool RouteDialogKeys(MSG &message);

int RunMessageLoop();
