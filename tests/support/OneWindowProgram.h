#pragma once
// A program of one top-level window that ends when the window is closed: the benchmarks'
// baseline programs and the test session's keeper are such programs.
#include <windows.h>

namespace OneWindowProgram {

inline LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Opens the window, lets `fill` add its controls, shows it when `show`, and runs the message
// loop. 1 when the window could not be made.
template <typename Fill>
int Run(HINSTANCE instance, const char *className, const char *caption, DWORD style, SIZE size, bool show,
        Fill fill) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    if (!RegisterClassA(&wc))
        return 1;
    HWND hwnd =
        CreateWindowA(className, caption, style, 0, 0, size.cx, size.cy, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    fill(hwnd);
    if (show)
        ShowWindow(hwnd, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

} // namespace OneWindowProgram
