#include "frmMap.h"

#include "FormClass.h"
#include "MapTips.h"
#include "MapTypeTable.h"
#include "PlayListHistory.h"
#include "ProgramWindows.h"
#include "Registry.h"
#include "Twips.h"
#include "frmAbout.h"
#include "frmMapLayout.h"
#include "mdlSubclass.h"
#include "mdlTesk.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>

namespace frmMap {

int16_t CurrentMapType = 0;
int16_t StartMapType = 0;
std::vector<std::string> LoadedPlayList;
StoredPlayList LoadedList;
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
    // The user has answered for the unsaved changes as the session ends; closing asks no more.
    bool changesSettled = false;
    // Under a high-contrast theme the system's colours replace the window's own grey.
    bool highContrast = false;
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

} // namespace

// The handler that started the new instance may be deep in a question or a save, and the window
// must outlive it; the close comes once the handler has returned.
void CloseForRestart() {
    if (!Form)
        return;
    Form->changesSettled = true;
    PostMessageA(Form->hwnd, WM_CLOSE, 0, 0);
}

namespace {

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

// Logoff and shutdown ask as closing does; Cancel, or a save that fails, keeps the session. A
// session ended by force leaves no time for a question.
LRESULT OnQueryEndSession(LPARAM flags) {
    if (!Form || (flags & ENDSESSION_CRITICAL))
        return TRUE;
    const bool settled = UnsavedChangesSettled();
    Form->changesSettled = Form->changesSettled || settled;
    return Form->changesSettled;
}

// When Windows ends the session it sends no WM_CLOSE and may end the process after this. The
// Restart Manager (ENDSESSION_CLOSEAPP) waits for the program to end by itself instead.
void OnEndSession(HWND hwnd, BOOL ending, LPARAM reason) {
    if (!ending) {
        if (Form)
            Form->changesSettled = false;
        return;
    }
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

// cppcheck-suppress constParameter ; the message cracker's signature
void OnContextMenu(HWND, HWND target, UINT x, UINT y) {
    for (int16_t Index = 0; Index < 2; ++Index)
        if (target == lstMaps(Index))
            lstMaps_ContextMenu(Index, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void OnDrawItem(HWND, const DRAWITEMSTRUCT *item) {
    if (item->CtlType == ODT_LISTBOX)
        lstMaps_DrawItem(*item);
}

bool HighContrastOn() {
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

// The class brush is the window's own grey, or the documented system-colour form under high
// contrast, which follows the theme by itself.
void FollowContrast(HWND hwnd) {
    if (!Form)
        return;
    Form->highContrast = HighContrastOn();
    SetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND,
                     Form->highContrast ? static_cast<LONG_PTR>(COLOR_BTNFACE + 1)
                                        : reinterpret_cast<LONG_PTR>(BackgroundBrush.get()));
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void OnSysColorChange(HWND hwnd) {
    FollowContrast(hwnd);
}

// WM_SETTINGCHANGE is WM_WININICHANGE by another name.
void OnSettingChange(HWND hwnd, LPCSTR) {
    FollowContrast(hwnd);
}

// Labels, radio buttons and the counts stand on the window's own colour rather than on the
// system's button face; the count over its limit is drawn in the error colour.
HBRUSH OnCtlColor(HWND, HDC dc, HWND control, int) {
    if (!Form)
        return nullptr;
    const bool contrast = Form->highContrast;
    const bool overLimit = GetDlgCtrlID(control) == lblMapCount0 + 1 && TooManyMaps && !contrast;
    SetTextColor(dc, overLimit ? ErrorColor : GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, contrast ? GetSysColor(COLOR_BTNFACE) : BackColor);
    return contrast ? GetSysColorBrush(COLOR_BTNFACE) : BackgroundBrush.get();
}

SIZE DefaultSize() {
    return WindowSizeForClient(ClientWidth, ClientHeight, Style, 0);
}

// Never smaller than laid out.
void OnGetMinMaxInfo(HWND, MINMAXINFO *limits) {
    const SIZE size = DefaultSize();
    limits->ptMinTrackSize = {size.cx, size.cy};
}

void OnSize(HWND hwnd, UINT state, int width, int height) {
    if (state == SIZE_MINIMIZED || !Form)
        return;
    PlaceControls(hwnd, Controls, Anchors, std::max(0, width - TwipsToPixelsX(ClientWidth)),
                  std::max(0, height - TwipsToPixelsY(ClientHeight)));
    FitCountLabels();
    // Within the frame's sizing loop the next size comes before the queue would paint this one.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The map tips' drawing, which the tip window asks of its owner.
LRESULT OnNotify(HWND, int, NMHDR *header) {
    LRESULT result = 0;
    MapTipsNotify(*header, result);
    return result;
}

void OnTimer(HWND, UINT id) {
    if (id == DetailsTimer)
        MapDetails_Timer();
    else if (id == ReadingTimer)
        StartReadingMapDetails();
}

// Fonts must outlive the controls, which are destroyed after WM_DESTROY.
void OnNcDestroy(HWND hwnd) {
    StopReadingMapDetails();
    Form.reset();
    WindowClosed(hwnd);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MAPDETAILS) {
        MapDetails_Arrived(wParam, lParam == 1);
        return 0;
    }
    switch (message) {
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_SYSCOMMAND, OnSysCommand);
        HANDLE_MSG(hwnd, WM_TIMER, OnTimer);
        HANDLE_MSG(hwnd, WM_CLOSE, OnClose);
        HANDLE_MSG(hwnd, WM_ACTIVATE, OnActivate);
        HANDLE_MSG(hwnd, WM_NOTIFY, OnNotify);
        HANDLE_MSG(hwnd, WM_CONTEXTMENU, OnContextMenu);
        HANDLE_MSG(hwnd, WM_DRAWITEM, OnDrawItem);
        HANDLE_MSG(hwnd, WM_GETMINMAXINFO, OnGetMinMaxInfo);
        HANDLE_MSG(hwnd, WM_SIZE, OnSize);
        HANDLE_MSG(hwnd, WM_CTLCOLORSTATIC, OnCtlColor);
        HANDLE_MSG(hwnd, WM_CTLCOLORBTN, OnCtlColor);
        HANDLE_MSG(hwnd, WM_SYSCOLORCHANGE, OnSysColorChange);
        HANDLE_MSG(hwnd, WM_WININICHANGE, OnSettingChange);
        HANDLE_MSG(hwnd, WM_NCDESTROY, OnNcDestroy);
    // windowsx's crackers drop lParam, which says why the session ends and whether by force.
    case WM_QUERYENDSESSION:
        return OnQueryEndSession(lParam);
    case WM_ENDSESSION:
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
    const SIZE size = DefaultSize();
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
    FollowContrast(hwnd);
    NameControls(hwnd, AccessibleTexts.data(), AccessibleTexts.size());
    txtFilter_Create();
    ListMarks_Attach();
    DragAcross_Attach();
    AttachMapTips(hwnd, lstMaps(0), lstMaps(1));
    if (!Form_Load()) {
        DestroyWindow(hwnd);
        return false;
    }
    return true;
}

void Show() {
    ShowWindow(hWnd(), WindowWasMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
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
    // Nothing is loaded in a new window, so nothing shown there can be unsaved.
    LoadedPlayList.clear();
    LoadedList = {};
    StartStatus();
    PlayListHistory::Forget();
    Button_SetCheck(optMapType(StartMapType), BST_CHECKED);
    optMapType_Click(StartMapType);
    return true;
}

void Form_Unload(int16_t &Cancel) {
    if (!Form->changesSettled && !UnsavedChangesSettled()) {
        Cancel = 1;
        return;
    }
    HWND hwnd = hWnd();
    StopReadingMapDetails();
    SaveWindowPosition(hwnd);
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWindowProc));
}

// Form_Unload puts the window's own procedure back; the drag handling stays in place where the
// user chooses to stay.
void cmdExit_Click() {
    SendMessageA(hWnd(), WM_CLOSE, 0, 0);
}

COLORREF GreyTextColor() {
    return Form && Form->highContrast ? GetSysColor(COLOR_GRAYTEXT) : GreyText;
}

void cmdAbout_Click() {
    frmAbout::Show();
}

} // namespace frmMap
