#include "ProgramWindows.h"

#include <algorithm>
#include <vector>

namespace {

struct OpenWindow {
    HWND window;
    ShortcutHandler shortcuts;
};
std::vector<OpenWindow> OpenWindows;

auto Find(HWND window) {
    return std::find_if(OpenWindows.begin(), OpenWindows.end(),
                        [window](const OpenWindow &open) { return open.window == window; });
}

} // namespace

void WindowOpened(HWND window, ShortcutHandler shortcuts) {
    OpenWindows.push_back({window, shortcuts});
}

void WindowClosed(HWND window) {
    const auto found = Find(window);
    if (found != OpenWindows.end())
        OpenWindows.erase(found);
    if (OpenWindows.empty())
        PostQuitMessage(0);
}

bool RouteDialogKeys(MSG &message) {
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    const auto found = root ? Find(root) : OpenWindows.end();
    if (found == OpenWindows.end())
        return false;
    // Shortcuts come first, or the dialog manager would hand the keys to the focused control.
    if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && found->shortcuts &&
        found->shortcuts(message))
        return true;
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
