#include "frmAbout.h"

#include "FormClass.h"
#include "Layout.h"
#include "ProgramWindows.h"

#include <windowsx.h>

#include <memory>

#ifndef VARNOCK_AUTHOR
#define VARNOCK_AUTHOR "the Varnock team"
#endif
#ifndef VARNOCK_CONTACT
#define VARNOCK_CONTACT "varnock@example.org"
#endif

namespace frmAbout {

namespace {

constexpr char ClassName[] = "frmAbout";
// No control box: no system menu, so no minimize, maximize or close button either.
constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
constexpr int ClientWidth = 4005;
constexpr int ClientHeight = 1890;

using K = ControlKind;
using F = FontId;
constexpr std::array<ControlSpec, 5> Controls{{
    {cmdOK, K::PushButton, "OK", 1485, 1305, 960, 465, F::Bold, Align::Left, nullptr, BS_DEFPUSHBUTTON},
    {Label1, K::Label, "By " VARNOCK_AUTHOR, 450, 180, 3030, 330, F::BoldHeading},
    {Label2, K::Label, VARNOCK_CONTACT, 270, 630, 3390, 330, F::BoldHeading},
    {Label3, K::Label, "Version:", 2655, 1305, 600, 195, F::Default},
    {lblVersion, K::Label, "", 2745, 1575, 825, 195, F::Default, Align::Center},
}};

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
    if (!RegisterFormClass(ClassName, FormProc, GetSysColorBrush(COLOR_BTNFACE)))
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
    SetDlgItemTextA(hWnd(), lblVersion, "1.0");
}

void cmdOK_Click() {
    DestroyWindow(hWnd());
}

} // namespace frmAbout
