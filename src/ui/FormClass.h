#pragma once
// Window classes of the program's top-level windows, which carry the program's icon.
#include <windows.h>

// True when the class is registered, now or earlier.
bool RegisterFormClass(const char *className, WNDPROC procedure, HBRUSH background);
