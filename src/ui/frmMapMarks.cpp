// What the lists' entries show besides their names: a play-list entry whose map is not
// installed, in grey, and one that stands more than once; an installed map already in the play
// list. The lists draw their entries themselves for it, keeping their texts as the names alone.
#include "frmMap.h"

#include "ListBoxUtil.h"
#include "MapTips.h"
#include "PlayListShown.h"

namespace frmMap {

namespace {

int TimesInPlayList(const std::string &name) {
    return PlayListShown::Times(name);
}

} // namespace

std::string EntryMarks(int16_t Index, const std::string &name) {
    std::string marks;
    if (Index == 1) {
        if (!IsInstalledMap(name))
            marks += "(not installed)";
        if (TimesInPlayList(name) > 1)
            marks += std::string(marks.empty() ? "" : " ") + "(repeated)";
    } else if (TimesInPlayList(name) > 0) {
        marks = "(in play list)";
    }
    return marks;
}

void RefreshMarks() {
    const PlayListShown::MarkChanges changes = PlayListShown::TakeMarkChanges();
    if (changes.installed)
        InvalidateRect(lstMaps(0), nullptr, TRUE);
    if (changes.playList)
        InvalidateRect(lstMaps(1), nullptr, TRUE);
}

void ListMarks_Attach() {
    // An owner-drawn list asks its entries' height once, before it has its font.
    for (int Index = 0; Index < 2; ++Index) {
        HWND list = lstMaps(Index);
        HDC dc = GetDC(list);
        const HGDIOBJ old = SelectObject(dc, GetWindowFont(list));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        EntryMessage(list, LB_SETITEMHEIGHT, 0, metrics.tmHeight);
    }
}

void lstMaps_DrawItem(const DRAWITEMSTRUCT &item) {
    const auto Index = static_cast<int16_t>(item.CtlID - lstMaps0);
    RECT area = item.rcItem;
    if (item.itemID != static_cast<UINT>(-1)) {
        const std::string name = ListBoxText(item.hwndItem, static_cast<int>(item.itemID));
        const std::string marks = EntryMarks(Index, name);
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        const bool grey = Index == 1 && !IsInstalledMap(name);
        FillRect(item.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                           : grey   ? COLOR_GRAYTEXT
                                                    : COLOR_WINDOWTEXT));
        const HGDIOBJ oldFont = SelectObject(item.hDC, GetWindowFont(item.hwndItem));
        const std::string text = marks.empty() ? name : name + "  " + marks;
        RECT textArea = area;
        textArea.left += 2;
        DrawTextA(item.hDC, text.c_str(), static_cast<int>(text.size()), &textArea,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(item.hDC, oldFont);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &area);
}

// The tip's text already says "Not installed"; the other marks follow it.
std::wstring MarkedEntryDescription(HWND list, int item) {
    const std::string name = ListBoxText(list, item);
    const bool playList = GetDlgCtrlID(list) == lstMaps0 + 1;
    std::wstring description = MapEntryDescription(list, item);
    if (playList && TimesInPlayList(name) > 1)
        description += L", repeated";
    if (!playList && TimesInPlayList(name) > 0)
        description += L", in play list";
    return description;
}

} // namespace frmMap
