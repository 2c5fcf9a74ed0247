// How the lists draw their entries: the name, then in grey the map's title and player count as
// they become known, then the entry's marks, which stay in sight however long the name is (the
// name gives way, cut with "..." at its end). An entry's layout depends on the width it shows
// in, so a list redraws whole where its width changes or it scrolls sideways.
#include "frmMap.h"

#include "ListBoxUtil.h"
#include "OutOfReachMaps.h"
#include "PlayListShown.h"

#include <algorithm>
#include <map>

namespace frmMap {

namespace {

// Kept here, not in window properties: under Wine each property asked for is a round trip to its
// server, and every message to the lists passes this procedure.
struct Subclassed {
    WNDPROC oldProc = nullptr;
    int width = 0;
};
std::map<HWND, Subclassed> Lists;
constexpr int Margin = 2;

int TextWidth(HDC dc, const std::string &text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// `text` from `left`, cut with "..." at its end where it is wider than `width`.
void DrawPart(HDC dc, const std::string &text, int left, int width, const RECT &row) {
    if (text.empty() || width <= 0)
        return;
    RECT rect{left, row.top, left + width, row.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// An empty installed list under a filter says why it is empty, in its middle.
bool PaintEmptyFilterText(HWND list) {
    const std::string text = EmptyFilterText();
    if (text.empty() || ListBoxCount(list) != 0)
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(list, &paint);
    RECT client;
    GetClientRect(list, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ oldFont = SelectObject(dc, GetWindowFont(list));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GreyTextColor());
    constexpr UINT Format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    RECT box = client;
    InflateRect(&box, -4 * Margin, 0);
    RECT measured = box;
    DrawTextA(dc, text.c_str(), -1, &measured, Format | DT_CALCRECT);
    OffsetRect(&box, 0, std::max<LONG>(0, (client.bottom - measured.bottom) / 2));
    DrawTextA(dc, text.c_str(), -1, &box, Format);
    SelectObject(dc, oldFont);
    EndPaint(list, &paint);
    return true;
}

LRESULT CALLBACK EntriesProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    Subclassed &subclassed = Lists[list];
    const WNDPROC oldProc = subclassed.oldProc;
    if (message == WM_PAINT && GetDlgCtrlID(list) == lstMaps0 && PaintEmptyFilterText(list))
        return 0;
    const LRESULT result = CallWindowProcA(oldProc, list, message, wParam, lParam);
    // The messages that change a list box's entries lie in this range; the play list's keeper
    // takes up those sent to it by anyone else than itself.
    if (message >= LB_ADDSTRING && message <= LB_SETCOUNT && GetDlgCtrlID(list) == lstMaps0 + 1)
        PlayListShown::Answered(list, message, wParam, result);
    switch (message) {
    case WM_SIZE: {
        // The list box itself repaints only the area it gained.
        const int width = LOWORD(lParam);
        if (width != subclassed.width || ListBoxCount(list) == 0)
            InvalidateRect(list, nullptr, TRUE);
        subclassed.width = width;
        break;
    }
    case WM_HSCROLL:
    case WM_MOUSEHWHEEL:
        // Scrolling copies the entries' pixels sideways, "..." and marks included.
        InvalidateRect(list, nullptr, FALSE);
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        Lists.erase(list);
        break;
    default:
        break;
    }
    return result;
}

} // namespace

void ListMarks_Attach() {
    for (int Index = 0; Index < 2; ++Index) {
        HWND list = lstMaps(Index);
        // An owner-drawn list asks its entries' height once, before it has its font.
        HDC dc = GetDC(list);
        const HGDIOBJ old = SelectObject(dc, GetWindowFont(list));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        EntryMessage(list, LB_SETITEMHEIGHT, 0, metrics.tmHeight);
        RECT client;
        GetClientRect(list, &client);
        Lists[list] = {reinterpret_cast<WNDPROC>(
                           SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EntriesProc))),
                       static_cast<int>(client.right)};
    }
}

void lstMaps_DrawItem(const DRAWITEMSTRUCT &item) {
    const auto Index = static_cast<int16_t>(item.CtlID - lstMaps0);
    HDC dc = item.hDC;
    RECT client;
    GetClientRect(item.hwndItem, &client);
    // What shows of an entry ends at the list's edge, however far it is scrolled sideways.
    RECT row = item.rcItem;
    row.right = std::max(row.right, client.right);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &row, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID != static_cast<UINT>(-1)) {
        const int at = static_cast<int>(item.itemID);
        const std::string name = ListBoxText(item.hwndItem, at);
        std::string marks = EntryMarks(Index, name);
        const std::string slotMarks = Index == 1 ? SlotMarks(at, name, false) : std::string();
        if (!slotMarks.empty())
            marks += (marks.empty() ? "" : " ") + slotMarks;
        const std::string details = EntryDetails(name);
        const std::string markText = marks.empty() ? std::string() : "  " + marks;
        const std::string detailText = details.empty() ? std::string() : "   " + details;
        const COLORREF plain = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        const COLORREF grey = selected ? plain : GreyTextColor();
        const bool greyed =
            Index == 1 ? !IsInstalledMap(name) || !slotMarks.empty() : OutOfReachMaps::Holds(name);
        const COLORREF nameColor = greyed ? grey : plain;
        SetBkMode(dc, TRANSPARENT);
        // Asked of the list box's own procedure: through the subclasses, each a window property
        // asked of the Wine server, the font took about 0.25 ms an entry.
        const auto font = reinterpret_cast<HFONT>(EntryMessage(item.hwndItem, WM_GETFONT));
        const HGDIOBJ oldFont = SelectObject(dc, font);
        const int left = row.left + Margin;
        const int room = std::max(0, static_cast<int>(client.right) - Margin - left);
        const int marksWidth = std::min(room, TextWidth(dc, markText));
        const int nameWidth = std::min(room - marksWidth, TextWidth(dc, name));
        const int detailsWidth = std::min(room - marksWidth - nameWidth, TextWidth(dc, detailText));
        SetTextColor(dc, nameColor);
        DrawPart(dc, name, left, nameWidth, row);
        SetTextColor(dc, grey);
        DrawPart(dc, detailText, left + nameWidth, detailsWidth, row);
        SetTextColor(dc, nameColor);
        DrawPart(dc, markText, left + nameWidth + std::max(0, detailsWidth), marksWidth, row);
        SelectObject(dc, oldFont);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &item.rcItem);
}

} // namespace frmMap
