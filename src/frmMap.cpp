#include "frmMap.h"

#include "FormClass.h"
#include "MapTips.h"
#include "MapTypeTable.h"
#include "ProgramWindows.h"
#include "Registry.h"
#include "frmAbout.h"
#include "frmMapLayout.h"
#include "mdlSubclass.h"
#include "mdlTesk.h"

#include <commctrl.h>
#include <windowsx.h>

#include <memory>

namespace frmMap {

int16_t CurrentMapType = 0;
int16_t StartMapType = 0;
std::vector<std::string> LoadedPlayList;
bool PlayListUnread = false;
int PlayListCapacityLoaded = ClassicCapacity;

namespace {

constexpr char ClassName[] = "frmMap";
// Clipping the controls keeps the drag list's insert mark, drawn on this window, out of the
// play list beside it.
constexpr DWORD Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

struct FormState {
    HWND hwnd = nullptr;
    HWND lastFocus = nullptr;
    bool unloaded = false;
    FontSet fonts;
};
std::unique_ptr<FormState> Form;

// The class outlives every window of it, so its brush lives as long as the program.
Brush BackgroundBrush;

void OnCommand(HWND, int id, HWND, UINT codeNotify) {
    if (id >= optMapType0 && id < optMapType0 + static_cast<int>(MapTypeTable.size())) {
        // A click on the selected button is no change of map type; loading again would
        // silently drop unsaved edits. A list that could not be read is read again.
        const auto Index = static_cast<int16_t>(id - optMapType0);
        if (codeNotify == BN_CLICKED && (Index != CurrentMapType || PlayListUnread))
            optMapType_Click(Index);
        return;
    }
    if (id == lstMaps0 || id == lstMaps0 + 1) {
        const auto Index = static_cast<int16_t>(id - lstMaps0);
        if (codeNotify == LBN_DBLCLK)
            lstMaps_DblClick(Index);
        else if (codeNotify == LBN_SETFOCUS)
            lstMaps_GotFocus(Index);
        return;
    }
    if (id == txtFilter) {
        if (codeNotify == EN_CHANGE)
            txtFilter_Change();
        return;
    }
    if (codeNotify != BN_CLICKED)
        return;
    switch (id) {
    case cmdSave:
        cmdSave_Click();
        break;
    case cmdAddOne:
        cmdAddOne_Click();
        break;
    case cmdRemoveOne:
        cmdRemoveOne_Click();
        break;
    case cmdClear:
        cmdClear_Click();
        break;
    case cmdUp:
        cmdUp_Click();
        break;
    case cmdDown:
        cmdDown_Click();
        break;
    case cmdAbout:
        cmdAbout_Click();
        break;
    case cmdExit:
        cmdExit_Click();
        break;
    default:
        break;
    }
}

// Runs Form_Unload at most once per window; true when the window may close.
bool UnloadOnce() {
    int16_t Cancel = 0;
    if (Form && !Form->unloaded) {
        Form_Unload(Cancel);
        Form->unloaded = Cancel == 0;
    }
    return Cancel == 0;
}

void OnSysCommand(HWND hwnd, UINT command, int x, int y) {
    // The system keeps the low four bits of the command for itself.
    if ((command & 0xFFF0) == mnuGameFolder)
        mnuGameFolder_Click();
    else
        FORWARD_WM_SYSCOMMAND(hwnd, command, x, y, DefWindowProcA);
}

void OnClose(HWND hwnd) {
    if (UnloadOnce())
        DestroyWindow(hwnd);
}

BOOL OnQueryEndSession(HWND) {
    return TRUE;
}

// When Windows ends the session it sends no WM_CLOSE and may end the process after this. The
// Restart Manager (ENDSESSION_CLOSEAPP) waits for the program to end by itself instead.
void OnEndSession(HWND hwnd, BOOL ending, LPARAM reason) {
    if (!ending)
        return;
    UnloadOnce();
    if (reason & ENDSESSION_CLOSEAPP) {
        DestroyWindow(hwnd);
        PostQuitMessage(0);
    }
}

// A top-level window does not keep its focused control across deactivation by itself.
void OnActivate(HWND hwnd, UINT state, HWND, BOOL minimized) {
    if (!Form)
        return;
    if (state == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus))
            Form->lastFocus = focus;
    } else if (!minimized && Form->lastFocus && IsWindow(Form->lastFocus)) {
        SetFocus(Form->lastFocus);
    }
}

void OnContextMenu(HWND, HWND target, UINT x, UINT y) {
    for (int16_t Index = 0; Index < 2; ++Index)
        if (target == lstMaps(Index))
            lstMaps_ContextMenu(Index, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void OnDrawItem(HWND, const DRAWITEMSTRUCT *item) {
    if (item->CtlType == ODT_LISTBOX)
        lstMaps_DrawItem(*item);
}

// The map tips' drawing, which the tip window asks of its owner.
LRESULT OnNotify(HWND, int, NMHDR *header) {
    LRESULT result = 0;
    MapTipsNotify(*header, result);
    return result;
}

// Fonts must outlive the controls, which are destroyed after WM_DESTROY.
void OnNcDestroy(HWND hwnd) {
    StopReadingMapDetails();
    Form.reset();
    WindowClosed(hwnd);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MAPDETAILS) {
        MapDetails_Arrived(wParam);
        return 0;
    }
    switch (message) {
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_SYSCOMMAND, OnSysCommand);
        HANDLE_MSG(hwnd, WM_CLOSE, OnClose);
        HANDLE_MSG(hwnd, WM_QUERYENDSESSION, OnQueryEndSession);
        HANDLE_MSG(hwnd, WM_ACTIVATE, OnActivate);
        HANDLE_MSG(hwnd, WM_NOTIFY, OnNotify);
        HANDLE_MSG(hwnd, WM_CONTEXTMENU, OnContextMenu);
        HANDLE_MSG(hwnd, WM_DRAWITEM, OnDrawItem);
        HANDLE_MSG(hwnd, WM_NCDESTROY, OnNcDestroy);
    case WM_ENDSESSION:
        // windowsx's cracker drops lParam, which says why the session ends.
        OnEndSession(hwnd, static_cast<BOOL>(wParam), lParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterClassOnce() {
    if (!BackgroundBrush)
        BackgroundBrush.reset(CreateSolidBrush(BackColor));
    return RegisterFormClass(ClassName, FormProc, BackgroundBrush.get());
}

} // namespace

HWND hWnd() {
    return Form ? Form->hwnd : nullptr;
}
HWND lstMaps(int Index) {
    return GetDlgItem(hWnd(), lstMaps0 + Index);
}
HWND lblMapCount(int Index) {
    return GetDlgItem(hWnd(), lblMapCount0 + Index);
}
HWND optMapType(int Index) {
    return GetDlgItem(hWnd(), optMapType0 + Index);
}

bool Create() {
    // The tool tips live in the common controls.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    if (Form || !RegisterClassOnce())
        return false;
    const SIZE size = WindowSizeForClient(ClientWidth, ClientHeight, Style, 0);
    HWND hwnd = CreateWindowExA(0, ClassName, Caption, Style, 0, 0, size.cx, size.cy, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (!hwnd)
        return false;
    Form = std::make_unique<FormState>();
    Form->hwnd = hwnd;
    WindowOpened(hwnd, Form_KeyDown);
    if (!CreateControls(hwnd, Controls, Form->fonts)) {
        DestroyWindow(hwnd);
        return false;
    }
    NameControls(hwnd, AccessibleTexts.data(), AccessibleTexts.size());
    txtFilter_Create();
    ListMarks_Attach();
    AttachMapTips(hwnd, lstMaps(0), lstMaps(1));
    if (!Form_Load()) {
        DestroyWindow(hwnd);
        return false;
    }
    return true;
}

void Show() {
    ShowWindow(hWnd(), SW_SHOWNORMAL);
    UpdateWindow(hWnd());
    SetFocus(optMapType(CurrentMapType));
}

bool Form_Load() {
    HWND hwnd = hWnd();
    LoadWindowPosition(hwnd);
    DragListMessage = RegisterWindowMessageA("commctrl_DragListMsg");
    MakeDragList(lstMaps(1));
    OldWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
    CurrentMapType = 0;
    if (!GameFolder_Load()) {
        MessageBoxA(
            nullptr,
            "Unable to identify location of Unreal Tournament!  Please ensure UT is installed correctly!",
            "Fatal Error", MB_OK);
        return false;
    }
    if (!CheckConfigAccess(StartMapType))
        return false;
    Button_SetCheck(optMapType(StartMapType), BST_CHECKED);
    optMapType_Click(StartMapType);
    if (const std::string refusal = AccessGuidance(); !refusal.empty())
        SetDlgItemTextA(hwnd, lblInfo, refusal.c_str());
    return true;
}

void Form_Unload(int16_t &) {
    HWND hwnd = hWnd();
    StopReadingMapDetails();
    SaveWindowPosition(hwnd);
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWindowProc));
}

void cmdExit_Click() {
    HWND hwnd = hWnd();
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWindowProc));
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
}

void cmdAbout_Click() {
    frmAbout::Show();
}

} // namespace frmMap
