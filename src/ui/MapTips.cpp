#include "MapTips.h"

#include "ListBoxUtil.h"
#include "MapDetails.h"
#include "OutOfReachMaps.h"
#include "mdlSubclass.h"

#include <algorithm>
#include <map>

namespace {

// Kept here, not in a window property: under Wine each property asked for is a round trip to its
// server, and every message to the lists passes this procedure.
std::map<HWND, WNDPROC> OldProcs;

constexpr UINT_PTR KeyboardToolId = 1;
// On the lists, whose own timers have small numbers.
constexpr UINT_PTR KeyboardTipTimer = 0x7654;

struct TipState {
    HWND tip = nullptr;
    HWND installed = nullptr;
    HWND list = nullptr; // the list of the entry under the mouse, or of the keyboard's
    int item = -1;
    HWND keyboardList = nullptr; // the list whose keyboard tip shows
    UINT hoverTime = 400;
    std::string text;
    MapDetails details;
};
TipState State;

TOOLINFOA Tool(HWND list) {
    // Common controls version 5, which the program loads, refuses the larger record.
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = list;
    tool.uId = 0;
    return tool;
}

// The tool covers only the entry under the mouse, so that moving to another entry leaves it and
// the tip shows again for the new one.
void Hover(HWND list, POINT point) {
    const auto hit =
        static_cast<DWORD>(EntryMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
    const int item = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
    if (list == State.list && item == State.item)
        return;
    State.list = list;
    State.item = item;
    TOOLINFOA tool = Tool(list);
    if (item >= 0)
        EntryMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&tool.rect));
    SendMessageA(State.tip, TTM_POP, 0, 0);
    SendMessageA(State.tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
}

// Hides the tip and keeps it hidden until the pointer reaches another entry, or (where
// `entry` is false) until it moves at all, as after a scroll the entry under it is another one.
void Hide(bool entry) {
    if (!State.tip || !State.list)
        return;
    SendMessageA(State.tip, TTM_POP, 0, 0);
    TOOLINFOA tool = Tool(State.list);
    SendMessageA(State.tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    if (!entry)
        State.list = nullptr;
}

int Gap() {
    return std::max(2, ThumbnailSide() / 16);
}

// Room beside the text for the screenshot, through the tip's margins, so that the tip sizes
// itself around both.
void MakeRoomForPicture() {
    RECT margins{};
    if (State.details.thumbnail) {
        RECT text{0, 0, 0, 0};
        HDC dc = GetDC(State.tip);
        const HGDIOBJ oldFont =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(State.tip, WM_GETFONT, 0, 0)));
        DrawTextA(dc, State.text.c_str(), -1, &text, DT_CALCRECT | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        ReleaseDC(State.tip, dc);
        const int side = ThumbnailSide(), gap = Gap();
        margins = {side + 2 * gap, gap, gap, std::max<LONG>(gap, side + gap - (text.bottom - text.top))};
    }
    SendMessageA(State.tip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margins));
}

void OnGetDispInfo(NMTTDISPINFOA &info) {
    if (!State.list || State.item < 0)
        return;
    const std::string name = ListBoxText(State.list, State.item);
    State.details = OutOfReachMaps::DetailsOf(name);
    State.text = TipText(State.details);
    // A long name, cut off in the list, can be read in full beside the map's own title.
    const std::string first = State.text.substr(0, State.text.find("\r\n"));
    if (first.find(name) == std::string::npos)
        State.text.insert(first.size(), " (" + name + ")");
    info.lpszText = State.text.data();
    MakeRoomForPicture();
}

LRESULT OnCustomDraw(const NMTTCUSTOMDRAW &draw) {
    if (!State.details.thumbnail)
        return CDRF_DODEFAULT;
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYPOSTPAINT;
    if (draw.nmcd.dwDrawStage == CDDS_POSTPAINT)
        DrawThumbnail(draw.nmcd.hdc, Gap(), Gap(), *State.details.thumbnail);
    return CDRF_DODEFAULT;
}

// Beside the list rather than over it: right of the installed list, left of the play list,
// on the other side where the screen ends, level with the entry.
void PlaceBesideList() {
    if (!State.list || State.item < 0)
        return;
    RECT tip, list, entry;
    GetWindowRect(State.tip, &tip);
    GetWindowRect(State.list, &list);
    EntryMessage(State.list, LB_GETITEMRECT, static_cast<WPARAM>(State.item),
                 reinterpret_cast<LPARAM>(&entry));
    MapWindowPoints(State.list, nullptr, reinterpret_cast<POINT *>(&entry), 2);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromRect(&list, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &work = monitor.rcWork;
    const LONG width = tip.right - tip.left, height = tip.bottom - tip.top, gap = Gap();
    const LONG right = list.right + gap, left = list.left - gap - width;
    const bool rightFits = right + width <= work.right, leftFits = left >= work.left;
    const bool toTheRight = State.list == State.installed ? rightFits || !leftFits : !leftFits && rightFits;
    const LONG x = toTheRight ? right : left;
    const LONG y = std::max(work.top, std::min(entry.top, work.bottom - height));
    SetWindowPos(State.tip, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The tip of the entry the keyboard moved to, shown without the mouse: a tool of its own that the
// program shows and places itself.
TOOLINFOA KeyboardTool(HWND list) {
    TOOLINFOA tool = Tool(list);
    tool.uId = KeyboardToolId;
    return tool;
}

void HideKeyboardTip() {
    if (!State.keyboardList)
        return;
    TOOLINFOA tool = KeyboardTool(State.keyboardList);
    SendMessageA(State.tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    State.keyboardList = nullptr;
}

bool MovesSelection(WPARAM key) {
    return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_HOME ||
           key == VK_END;
}

void ShowKeyboardTip(HWND list) {
    KillTimer(list, KeyboardTipTimer);
    const auto item = static_cast<int>(EntryMessage(list, LB_GETCARETINDEX));
    if (GetFocus() != list || item < 0 || item >= ListBoxCount(list) || Dragging)
        return;
    State.list = list;
    State.item = item;
    State.keyboardList = list;
    TOOLINFOA tool = KeyboardTool(list);
    SendMessageA(State.tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    PlaceBesideList();
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC oldProc = OldProcs[list];
    // The entry that the tip names would no longer be the one under the pointer.
    if (message == WM_MOUSEWHEEL || message == WM_VSCROLL || message == WM_HSCROLL || message == WM_KEYDOWN) {
        Hide(false);
        HideKeyboardTip();
    }
    // The mouse's own tip takes over where the pointer moves.
    if (message == WM_KILLFOCUS || message == WM_MOUSEMOVE) {
        KillTimer(list, KeyboardTipTimer);
        HideKeyboardTip();
    }
    // The selection moved by keyboard: after the system's hover time, as the mouse's tip comes.
    if (message == WM_KEYDOWN && MovesSelection(wParam) && State.tip)
        SetTimer(list, KeyboardTipTimer, State.hoverTime, nullptr);
    if (message == WM_TIMER && wParam == KeyboardTipTimer) {
        ShowKeyboardTip(list);
        return 0;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && State.tip) {
        // A tip would cover the entries that a drag moves over.
        if (Dragging)
            SendMessageA(State.tip, TTM_POP, 0, 0);
        else if (message == WM_MOUSEMOVE)
            Hover(list, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        else if (message == WM_LBUTTONDBLCLK)
            Hide(true);
        MSG relayed{list, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        SendMessageA(State.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    } else if (message == WM_NOTIFY) {
        if (LRESULT result = 0; MapTipsNotify(*reinterpret_cast<const NMHDR *>(lParam), result))
            return result;
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        OldProcs.erase(list);
        if (list == State.list)
            State.list = nullptr;
    }
    return CallWindowProcA(oldProc, list, message, wParam, lParam);
}

} // namespace

void AttachMapTips(HWND form, HWND installed, HWND playList) {
    State = {};
    State.installed = installed;
    State.tip = CreateWindowExA(
        WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!State.tip)
        return;
    SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &State.hoverTime, 0);
    SendMessageA(State.tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(State.hoverTime, 0));
    // A width lets the text break at its line ends.
    SendMessageA(State.tip, TTM_SETMAXTIPWIDTH, 0, 32767);
    for (HWND list : {installed, playList}) {
        TOOLINFOA tool = Tool(list);
        tool.lpszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(State.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        TOOLINFOA keyboard = KeyboardTool(list);
        keyboard.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        keyboard.lpszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(State.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&keyboard));
        OldProcs[list] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
    }
}

bool MapTipsNotify(const NMHDR &header, LRESULT &result) {
    if (!State.tip || header.hwndFrom != State.tip)
        return false;
    if (header.code == TTN_GETDISPINFOA) {
        OnGetDispInfo(*reinterpret_cast<NMTTDISPINFOA *>(const_cast<NMHDR *>(&header)));
    } else if (header.code == TTN_SHOW) {
        // TRUE: the tip stays where it was put.
        PlaceBesideList();
        result = TRUE;
    } else if (header.code == NM_CUSTOMDRAW) {
        result = OnCustomDraw(*reinterpret_cast<const NMTTCUSTOMDRAW *>(&header));
    } else {
        return false;
    }
    return true;
}

std::wstring MapEntryDescription(HWND list, int item) {
    return AccessibleDescription(OutOfReachMaps::DetailsOf(ListBoxText(list, item)));
}
