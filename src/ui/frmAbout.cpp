#include "frmAbout.h"

#include "FormClass.h"
#include "ProgramWindows.h"
#include "Version.h"
#include "frmAboutLayout.h"

#include <windowsx.h>

#include <memory>

namespace frmAbout {

namespace {

constexpr char ClassName[] = "frmAbout";
// No control box: no system menu, so no minimize, maximize or close button either.
constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;

struct FormState {
    HWND hwnd = nullptr;
    FontSet fonts;
};
std::unique_ptr<FormState> Form;

void OnCommand(HWND, int id, HWND, UINT codeNotify) {
    if (id == cmdOK && codeNotify == BN_CLICKED)
        cmdOK_Click();
}

// The OK button is the window's only control; without this, activation focuses the frame.
void OnActivate(HWND hwnd, UINT state, HWND, BOOL minimized) {
    if (state != WA_INACTIVE && !minimized)
        SetFocus(GetDlgItem(hwnd, cmdOK));
}

void OnNcDestroy(HWND hwnd) {
    Form.reset();
    WindowClosed(hwnd);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_ACTIVATE, OnActivate);
        HANDLE_MSG(hwnd, WM_NCDESTROY, OnNcDestroy);
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool Create() {
    if (!RegisterFormClass(ClassName, FormProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    const SIZE size = WindowSizeForClient(ClientWidth, ClientHeight, Style, WS_EX_APPWINDOW);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, ClassName, Caption, Style, left, top, size.cx, size.cy,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd)
        return false;
    Form = std::make_unique<FormState>();
    Form->hwnd = hwnd;
    WindowOpened(hwnd);
    if (!CreateControls(hwnd, Controls, Form->fonts)) {
        DestroyWindow(hwnd);
        return false;
    }
    Form_Load();
    return true;
}

} // namespace

HWND hWnd() {
    return Form ? Form->hwnd : nullptr;
}

void Show() {
    if (!Form && !Create())
        return;
    ShowWindow(hWnd(), SW_SHOW);
    SetForegroundWindow(hWnd());
}

void Form_Load() {
    SetDlgItemTextA(hWnd(), lblVersion, VARNOCK_VERSION);
}

void cmdOK_Click() {
    DestroyWindow(hWnd());
}

} // namespace frmAbout
