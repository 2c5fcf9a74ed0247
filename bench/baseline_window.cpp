// The start-up baseline: the least a program with this window must do. It loads the common
// controls and opens one window holding one drag list and one tool tip.
#include "OneWindowProgram.h"

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    return OneWindowProgram::Run(
        instance, "BaselineWindow", "Baseline Window", WS_OVERLAPPEDWINDOW, {546, 364}, true,
        [instance](HWND hwnd) {
            HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTBOXA, "",
                                        WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL, 225, 24, 161, 225,
                                        hwnd, nullptr, instance, nullptr);
            MakeDragList(list);
            HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd,
                                       nullptr, instance, nullptr);
            TOOLINFOA tool{};
            tool.cbSize = TTTOOLINFOA_V2_SIZE;
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = hwnd;
            tool.uId = reinterpret_cast<UINT_PTR>(list);
            tool.lpszText = const_cast<char *>("Play list");
            SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        });
}
