#pragma once
// The main window's replacement procedure, which answers the play list's drag notifications
// and hands every other message to the window's own procedure.
#include <windows.h>

#include <cstdint>

extern UINT DragListMessage;
extern WNDPROC OldWindowProc;
// The play-list entry under the cursor when the current drag began; -1 for none.
extern int32_t DragIndex;
// From the start of a drag to its drop or its cancel. The mouse capture is no sign of it: the
// drag list may lose the capture and still report the drop.
extern bool Dragging;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
