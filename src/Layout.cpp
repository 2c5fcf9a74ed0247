#include "Layout.h"

#include "Twips.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

struct ClassAndStyle {
    const char *className;
    DWORD style;
    DWORD exStyle;
};

ClassAndStyle StyleFor(const ControlSpec &control) {
    // Every control but the radio buttons stands in a group of its own, so the arrow keys
    // move only within the radio group.
    switch (control.kind) {
    case ControlKind::RadioButton:
        return {WC_BUTTONA, BS_AUTORADIOBUTTON, 0};
    case ControlKind::PushButton:
        return {WC_BUTTONA, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0};
    case ControlKind::ListBox:
        // Without LBS_NOINTEGRALHEIGHT the list would shrink to a whole number of lines.
        return {WC_LISTBOXA, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                WS_EX_CLIENTEDGE};
    case ControlKind::EditBox:
        return {WC_EDITA, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE};
    case ControlKind::Label:
        break;
    }
    const DWORD align = control.align == Align::Right    ? SS_RIGHT
                        : control.align == Align::Center ? SS_CENTER
                                                         : SS_LEFT;
    return {WC_STATICA, align | SS_NOPREFIX | WS_GROUP, 0};
}

HWND CreateToolTipWindow(HWND parent) {
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Without a manifest naming version 6, Windows loads the common controls version 5, which
// refuses records larger than its own; sizeof(TOOLINFOA) is larger from Windows XP's headers on.
bool AddToolTip(HWND toolTips, HWND parent, HWND control, const char *text) {
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char *>(text);
    return SendMessageA(toolTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

} // namespace

std::vector<CaptionRoom> CaptionsIn(FontId id, const ControlSpec *controls, std::size_t count, int dpi) {
    // Room beside a radio button's mark and inside a push button's frame, at 96 dpi; a caption
    // in a box of two lines or more wraps instead.
    constexpr int RadioMark = 17, ButtonFrame = 6, TwoLines = 2 * 255;
    std::vector<CaptionRoom> captions;
    for (std::size_t i = 0; i < count; ++i) {
        const ControlSpec &control = controls[i];
        if (control.font != id || !*control.text || control.kind == ControlKind::ListBox ||
            control.height >= TwoLines)
            continue;
        const int decoration = control.kind == ControlKind::RadioButton  ? RadioMark
                               : control.kind == ControlKind::PushButton ? ButtonFrame
                                                                         : 0;
        captions.push_back({control.text, MulDiv(control.width, dpi, 1440) - MulDiv(decoration, dpi, 96)});
    }
    return captions;
}

HFONT FontSet::Get(FontId id) {
    auto &font = fonts_[static_cast<std::size_t>(id)];
    if (!font) {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        font.reset(CreateLayoutFont(FontTable[static_cast<std::size_t>(id)], dpi,
                                    CaptionsIn(id, controls_, count_, dpi)));
    }
    return font.get();
}

bool CreateControls(HWND parent, const ControlSpec *controls, std::size_t count, FontSet &fonts) {
    HWND toolTips = nullptr;
    fonts.FitCaptionsOf(controls, count);
    for (std::size_t i = 0; i < count; ++i) {
        const ControlSpec &control = controls[i];
        const ClassAndStyle kind = StyleFor(control);
        HWND created = CreateWindowExA(kind.exStyle, kind.className, control.text,
                                       WS_CHILD | WS_VISIBLE | kind.style | control.extraStyle,
                                       TwipsToPixelsX(control.left), TwipsToPixelsY(control.top),
                                       TwipsToPixelsX(control.width), TwipsToPixelsY(control.height), parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                       GetModuleHandleA(nullptr), nullptr);
        if (!created)
            return false;
        SetWindowFont(created, fonts.Get(control.font), FALSE);
        if (control.toolTip) {
            // Owned by the parent, so it goes away with it.
            if (!toolTips && !(toolTips = CreateToolTipWindow(parent)))
                return false;
            // A missing tip is no reason to keep the window from opening; the tests catch it.
            if (!AddToolTip(toolTips, parent, created, control.toolTip))
                OutputDebugStringA("Varnock: a tool tip was refused\n");
        }
    }
    return true;
}

SIZE WindowSizeForClient(int clientWidthTwips, int clientHeightTwips, DWORD style, DWORD exStyle) {
    RECT rect{0, 0, TwipsToPixelsX(clientWidthTwips), TwipsToPixelsY(clientHeightTwips)};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}
