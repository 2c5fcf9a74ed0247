/*
 * Registers a window class with the program's icon at 32 and 16 pixels, the arrow cursor, and the
 * given procedure and background.
 */
#include "FormClass.h"

#include "../res/resource.h"

namespace {
HICON ProgramIcon(HINSTANCE instance, int size) {
    // Shared images belong to the system, which frees them; they must not be destroyed.
    return static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDI_VARNOCK), IMAGE_ICON, size, size, LR_SHARED));
}
} // namespace

bool RegisterFormClass(const char *className, WNDPROC procedure, HBRUSH background) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // A class already registered under the name returns true unchanged, so a second call with
    // other arguments keeps the first procedure and background.
    if (GetClassInfoExA(instance, className, &wc))
        return true;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = ProgramIcon(instance, 32);
    wc.hIconSm = ProgramIcon(instance, 16);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return RegisterClassExA(&wc) != 0;
}
