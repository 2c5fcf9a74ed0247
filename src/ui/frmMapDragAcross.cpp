// Installed maps dragged onto the play list, as in the game's own map-list window: a press on a
// selected map and a move beyond the system's drag distance start the drag, the play list shows
// the drag list's insert mark where they will land, and the release there inserts every
// selected map in one step for undo. A press on a map not selected selects as ever, so a drag
// from there still selects a range.
#include "frmMap.h"

#include "ListBoxUtil.h"

#include "../../res/resource.h"

#include <commctrl.h>
#include <windowsx.h>

namespace frmMap {

namespace {

constexpr char OldProcProperty[] = "Varnock.DragAcrossOldProc";

// Where a drop at `point` (screen) lands in the play list: before entry n, -1 for its end, or
// none (-2) outside it.
int DropPlace(POINT point) {
    HWND playList = lstMaps(1);
    RECT rect;
    GetWindowRect(playList, &rect);
    if (!PtInRect(&rect, point))
        return -2;
    return LBItemFromPt(playList, point, FALSE);
}

void ShowMark(int place) {
    DrawInsert(hWnd(), lstMaps(1), place >= 0 ? place : -1);
    SetCursor(place == -2 ? LoadCursorA(nullptr, IDC_NO)
                          : LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_DRAGCURSOR)));
}

// The drag's own loop, holding the mouse, until the button is released, Escape is pressed or
// another window takes the mouse.
void Drag(HWND list) {
    SetCapture(list);
    int place = -2;
    bool dropped = false;
    MSG message;
    while (GetCapture() == list && GetMessageA(&message, nullptr, 0, 0)) {
        if (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONUP) {
            POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            ClientToScreen(message.hwnd, &point);
            place = DropPlace(point);
            ShowMark(place);
            if (message.message == WM_LBUTTONUP) {
                dropped = true;
                break;
            }
        } else if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            break;
        } else if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        } else {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (GetCapture() == list)
        ReleaseCapture();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Repainting the window's own surface, not its controls, wipes the insert mark.
    RedrawWindow(hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (dropped && place != -2) {
        InsertSelectedInstalledMaps(place);
        RefreshPlayListCount();
    }
}

LRESULT CALLBACK DragAcrossProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto oldProc = reinterpret_cast<WNDPROC>(GetPropA(list, OldProcProperty));
    if (message == WM_LBUTTONDOWN && !(wParam & (MK_SHIFT | MK_CONTROL))) {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const auto hit = static_cast<DWORD>(EntryMessage(list, LB_ITEMFROMPOINT, 0, lParam));
        const int item = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
        if (item >= 0 && ListBox_GetSel(list, item) > 0) {
            SetFocus(list);
            POINT screen = point;
            ClientToScreen(list, &screen);
            if (DragDetect(list, screen)) {
                Drag(list);
                return 0;
            }
            // Released without a drag: a click, which selects that map alone.
            CallWindowProcA(oldProc, list, WM_LBUTTONDOWN, wParam, lParam);
            return CallWindowProcA(oldProc, list, WM_LBUTTONUP, wParam & ~MK_LBUTTON, lParam);
        }
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        RemovePropA(list, OldProcProperty);
    }
    return CallWindowProcA(oldProc, list, message, wParam, lParam);
}

} // namespace

void DragAcross_Attach() {
    HWND list = lstMaps(0);
    SetPropA(list, OldProcProperty,
             reinterpret_cast<HANDLE>(
                 SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DragAcrossProc))));
}

} // namespace frmMap
