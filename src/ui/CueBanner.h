#pragma once
// The grey hint an empty edit box shows until it has the focus.
#include <windows.h>

// Common controls version 6 draws it itself; with version 5, which the program uses, the edit
// box is the system's own, which has none, so it is drawn here over the empty box.
// `colour` gives the hint's colour whenever it is drawn: the system's grey text colour may be too
// light to read on the box's white.
void SetCueBanner(HWND edit, const char *text, COLORREF (*colour)());
