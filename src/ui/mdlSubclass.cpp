#include "mdlSubclass.h"

#include "PlayListHistory.h"
#include "frmMap.h"
#include "mdlDragList.h"

#include "../../res/resource.h"

#include <commctrl.h>
#include <windowsx.h>

UINT DragListMessage = 0;
WNDPROC OldWindowProc = nullptr;
int32_t DragIndex = 0;
bool Dragging = false;

namespace {

bool DraggedOverInstalledList = false;

bool OverInstalledList(POINT point) {
    RECT installed;
    GetWindowRect(frmMap::lstMaps(0), &installed);
    return PtInRect(&installed, point) != FALSE;
}

LRESULT OnBeginDrag(const DRAGLISTINFO &info) {
    Dragging = true;
    DraggedOverInstalledList = false;
    DragIndex = LBItemFromPt(info.hWnd, info.ptCursor, FALSE);
    // Nonzero lets the drag begin, also when it starts below the last entry.
    return -1;
}

LRESULT OnDragging(HWND hwnd, const DRAGLISTINFO &info) {
    if (!Dragging)
        return 0;
    DraggedOverInstalledList = OverInstalledList(info.ptCursor);
    DrawInsert(hwnd, info.hWnd, LBItemFromPt(info.hWnd, info.ptCursor, TRUE));
    SetCursor(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_DRAGCURSOR)));
    // Zero keeps the drag list from setting a cursor of its own.
    return 0;
}

LRESULT OnCancelDrag(HWND hwnd) {
    Dragging = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Repainting the window's own surface, not its controls, wipes the insert icon.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 0;
}

// An entry dragged out of the play list onto the installed list leaves the play list, as in the
// game's own map-list window. The drag must have moved there: a click's release reports where the
// cursor is, which messages that are no real input leave elsewhere.
bool DroppedOnInstalledList(const DRAGLISTINFO &info, int dragged) {
    if (!Dragging || !DraggedOverInstalledList || dragged < 0 || !OverInstalledList(info.ptCursor))
        return false;
    ListBox_SetCurSel(info.hWnd, dragged);
    frmMap::cmdRemoveOne_Click();
    return true;
}

LRESULT OnDropped(HWND hwnd, const DRAGLISTINFO &info) {
    // The entry pressed at the start moves, whatever is selected now: Windows does not document
    // that the press selects it. A drag begun below the entries moves the selected one.
    const int moved = DragIndex >= 0 ? DragIndex : ListBox_GetCurSel(info.hWnd);
    if (DroppedOnInstalledList(info, moved))
        return OnCancelDrag(hwnd);
    const int target = LBItemFromPt(info.hWnd, info.ptCursor, TRUE);
    if (Dragging && target != DragIndex)
        RecordedMove(info.hWnd, [&] { MoveEntryTo(info.hWnd, moved, static_cast<int16_t>(target)); });
    return OnCancelDrag(hwnd);
}

LRESULT OnDragList(HWND hwnd, const DRAGLISTINFO &info) {
    switch (info.uNotification) {
    case DL_BEGINDRAG:
        return OnBeginDrag(info);
    case DL_DRAGGING:
        return OnDragging(hwnd, info);
    case DL_DROPPED:
        return OnDropped(hwnd, info);
    case DL_CANCELDRAG:
        return OnCancelDrag(hwnd);
    default:
        return 0;
    }
}

// Another window taking the activation or the mouse ends the drag: the user is no longer
// dragging, and a release elsewhere must not drop the entry. Escape is the drag list's own
// way to cancel, and it lets the mouse go.
void CancelDrag(HWND hwnd) {
    if (!Dragging)
        return;
    SendMessageA(frmMap::lstMaps(1), WM_KEYDOWN, VK_ESCAPE, 0);
    if (Dragging)
        OnCancelDrag(hwnd);
}

} // namespace

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) || message == WM_CANCELMODE)
        CancelDrag(hwnd);
    if (message != DragListMessage || DragListMessage == 0)
        return CallWindowProcA(OldWindowProc, hwnd, message, wParam, lParam);
    const DRAGLISTINFO info = *reinterpret_cast<const DRAGLISTINFO *>(lParam);
    return OnDragList(hwnd, info);
}
