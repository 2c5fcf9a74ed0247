#include "Layout.h"

#include "ListBoxUtil.h"
#include "Twips.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <string_view>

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
        // The horizontal scroll bar shows only where an entry is wider than the list.
        return {WC_LISTBOXA,
                LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_GROUP,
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

namespace {

RECT ChildRect(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// The share of `extra` that `halves` (0, 1 or 2) take; a move by half takes the smaller half.
int Share(int extra, int halves, bool move) {
    if (halves == 2)
        return extra;
    if (halves == 0)
        return 0;
    return move ? extra / 2 : extra - extra / 2;
}

} // namespace

void PlaceControls(HWND parent, const ControlSpec *controls, std::size_t count, const Anchor *anchors,
                   std::size_t anchorCount, int extraX, int extraY) {
    HDWP positions = BeginDeferWindowPos(static_cast<int>(count));
    for (std::size_t i = 0; i < count && positions; ++i) {
        const ControlSpec &control = controls[i];
        Anchor anchor{control.id, 0, 0, 0, 0};
        for (std::size_t a = 0; a < anchorCount; ++a)
            if (anchors[a].id == control.id)
                anchor = anchors[a];
        const int left = TwipsToPixelsX(control.left) + Share(extraX, anchor.moveX, true);
        const int top = TwipsToPixelsY(control.top) + Share(extraY, anchor.moveY, true);
        const int width = TwipsToPixelsX(control.width) + Share(extraX, anchor.growX, false);
        const int height = TwipsToPixelsY(control.height) + Share(extraY, anchor.growY, false);
        HWND window = GetDlgItem(parent, control.id);
        const RECT now = ChildRect(parent, window);
        if (now.left == left && now.top == top && now.right == left + width && now.bottom == top + height)
            continue;
        // A control's old pixels, copied to its new place, would stay where its content differs
        // at the new size (a cut name, a centred caption); it draws itself anew instead.
        positions = DeferWindowPos(positions, window, nullptr, left, top, width, height,
                                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    if (positions)
        EndDeferWindowPos(positions);
}

namespace {

// A little room after the text, as the list draws it from a small margin.
constexpr LONG ExtentMargin = 4;

} // namespace

// The font asked of the list box itself: through the subclasses each message costs a window
// property asked of the Wine server.
TextWidths::TextWidths(HWND window)
    : window_(window), dc_(GetDC(window)),
      oldFont_(SelectObject(dc_, reinterpret_cast<HFONT>(EntryMessage(window, WM_GETFONT)))) {
    // A font that kerns no pair of characters measures a line as the sum of its characters'
    // widths.
    digitsAlike_ = GetKerningPairsA(dc_, 0, nullptr) == 0;
    const LONG zero = Measured("0");
    for (const char *digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
        digitsAlike_ = digitsAlike_ && Measured(digit) == zero;
}

LONG TextWidths::Measured(std::string_view text) const {
    SIZE size{};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

TextWidths::~TextWidths() {
    SelectObject(dc_, oldFont_);
    ReleaseDC(window_, dc_);
}

// Where the line is the sum of its characters and every digit is as wide as the others (most
// fonts' figures are), texts alike but for their digits have the same width. No code page has
// a digit as the second byte of a double-byte character.
LONG TextWidths::Of(const std::string &text) {
    if (digitsAlike_) {
        key_.assign(text);
        std::replace_if(
            key_.begin(), key_.end(), [](char c) { return c > '0' && c <= '9'; }, '0');
        const auto known = byClass_.find(key_);
        if (known != byClass_.end())
            return known->second;
    }
    const LONG width = Measured(text);
    if (digitsAlike_)
        byClass_.emplace(key_, width);
    return width;
}

void SetHorizontalExtent(HWND list, std::size_t entries, LONG widest) {
    EntryMessage(list, LB_SETHORIZONTALEXTENT, entries ? static_cast<WPARAM>(widest + ExtentMargin) : 0);
}

void FitHorizontalExtent(HWND list, const std::vector<std::string> &texts) {
    TextWidths widths(list);
    LONG widest = 0;
    for (const std::string &text : texts)
        widest = std::max(widest, widths.Of(text));
    SetHorizontalExtent(list, texts.size(), widest);
}

void WidenHorizontalExtent(HWND list, LONG width) {
    const auto extent = static_cast<LONG>(EntryMessage(list, LB_GETHORIZONTALEXTENT));
    if (width + ExtentMargin > extent)
        EntryMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width + ExtentMargin));
}

SIZE WindowSizeForClient(int clientWidthTwips, int clientHeightTwips, DWORD style, DWORD exStyle) {
    RECT rect{0, 0, TwipsToPixelsX(clientWidthTwips), TwipsToPixelsY(clientHeightTwips)};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}
