/*
 * Keeps a list of the program's open top-level windows: a queued message for any control inside
 * one of them goes through the dialog manager first, and removing the last one posts the quit
 * message that ends RunMessageLoop.
 */
#include "ProgramWindows.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<HWND> OpenWindows;
}

void WindowOpened(HWND window) {
    OpenWindows.push_back(window);
}

void WindowClosed(HWND window) {
    OpenWindows.erase(std::remove(OpenWindows.begin(), OpenWindows.end(), window), OpenWindows.end());
    if (OpenWindows.empty())
        PostQuitMessage(0);
}

bool RouteDialogKeys(MSG &message) {
    // GA_ROOT takes a child control's message up to its top-level window.
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!root || std::find(OpenWindows.begin(), OpenWindows.end(), root) == OpenWindows.end())
        return false;
    return IsDialogMessageA(root, &message) != FALSE;
}

int RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (RouteDialogKeys(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
