// The fair start-up baseline: the editor's own window built in plain Win32. The same 21
// controls at the same places in the same fonts, the same tool tips, the drag list, and the
// same first load (the game folder and window position from the registry, the section names,
// the 32 profile reads and the map search), with none of the editor's own code. Only the
// layout and font tables, which are data, are shared.
#include "PlainLoad.h"
#include "frmMapLayout.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>
#include <string_view>

namespace {

constexpr char ClassName[] = "PlainWindow";

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::string RegistryText(HKEY root, const char *key, const char *name, REGSAM view = 0) {
    HKEY opened;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS)
        return {};
    char value[256] = "";
    DWORD size = sizeof value - 1;
    RegQueryValueExA(opened, name, nullptr, nullptr, reinterpret_cast<BYTE *>(value), &size);
    RegCloseKey(opened);
    return value;
}

int Pixels(int twips, int dpi) {
    return MulDiv(twips, dpi, 1440);
}

void CreateControls(HWND hwnd, HINSTANCE instance, int dpiX, int dpiY) {
    HFONT fonts[static_cast<std::size_t>(FontId::Count)] = {};
    for (std::size_t i = 0; i < FontTable.size(); ++i) {
        LOGFONTA logFont{};
        logFont.lfHeight = -MulDiv(FontTable[i].centipoints, dpiY, 7200);
        logFont.lfWeight = FontTable[i].weight;
        logFont.lfCharSet = FontTable[i].charset;
        std::string_view(FontTable[i].face).copy(logFont.lfFaceName, LF_FACESIZE - 1);
        fonts[i] = CreateFontIndirectA(&logFont);
    }
    HWND tip =
        CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, instance, nullptr);
    for (const ControlSpec &control : frmMap::Controls) {
        const char *className = WC_STATICA;
        DWORD style = SS_NOPREFIX | WS_GROUP, exStyle = 0;
        if (control.kind == ControlKind::RadioButton) {
            className = WC_BUTTONA;
            style = BS_AUTORADIOBUTTON;
        } else if (control.kind == ControlKind::PushButton) {
            className = WC_BUTTONA;
            style = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
        } else if (control.kind == ControlKind::ListBox) {
            className = WC_LISTBOXA;
            style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
            exStyle = WS_EX_CLIENTEDGE;
        } else if (control.align == Align::Right) {
            style |= SS_RIGHT;
        } else if (control.align == Align::Center) {
            style |= SS_CENTER;
        }
        HWND created = CreateWindowExA(
            exStyle, className, control.text, WS_CHILD | WS_VISIBLE | style | control.extraStyle,
            Pixels(control.left, dpiX), Pixels(control.top, dpiY), Pixels(control.width, dpiX),
            Pixels(control.height, dpiY), hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
            instance, nullptr);
        SetWindowFont(created, fonts[static_cast<std::size_t>(control.font)], FALSE);
        if (control.toolTip) {
            TOOLINFOA tool{};
            tool.cbSize = TTTOOLINFOA_V2_SIZE;
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = hwnd;
            tool.uId = reinterpret_cast<UINT_PTR>(created);
            tool.lpszText = const_cast<char *>(control.toolTip);
            SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

void FirstLoad(HWND hwnd) {
    const std::string folder =
        RegistryText(HKEY_LOCAL_MACHINE, "Software\\Unreal Technology\\Installed Apps\\UnrealTournament",
                     "Folder", KEY_WOW64_32KEY);
    HWND installed = GetDlgItem(hwnd, frmMap::lstMaps0), playList = GetDlgItem(hwnd, frmMap::lstMaps0 + 1);
    MakeDragList(playList);
    Button_SetCheck(GetDlgItem(hwnd, frmMap::optMapType0), BST_CHECKED);
    LoadIntoLists(installed, playList, folder);
    SetWindowTextA(GetDlgItem(hwnd, frmMap::lblMapCount0 + 1),
                   std::to_string(ListBox_GetCount(playList)).c_str());
    SetWindowTextA(GetDlgItem(hwnd, frmMap::lblMapCount0),
                   std::to_string(ListBox_GetCount(installed)).c_str());
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(frmMap::BackColor);
    wc.lpszClassName = ClassName;
    if (!RegisterClassA(&wc))
        return 1;
    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT rect{0, 0, Pixels(frmMap::ClientWidth, dpiX), Pixels(frmMap::ClientHeight, dpiY)};
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    HWND hwnd = CreateWindowExA(0, ClassName, "Plain Window", style, 0, 0, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    RegistryText(HKEY_CURRENT_USER, "Software\\Varnock\\Window Position", "Left");
    RegistryText(HKEY_CURRENT_USER, "Software\\Varnock\\Window Position", "Top");
    CreateControls(hwnd, instance, dpiX, dpiY);
    FirstLoad(hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    SetFocus(GetDlgItem(hwnd, frmMap::optMapType0));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageA(hwnd, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
