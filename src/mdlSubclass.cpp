#include "mdlSubclass.h"

#include "PlayListHistory.h"
#include "mdlDragList.h"

#include "../res/resource.h"

#include <commctrl.h>

UINT DragListMessage = 0;
WNDPROC OldWindowProc = nullptr;
int32_t DragIndex = 0;

namespace {

LRESULT OnBeginDrag(const DRAGLISTINFO &info) {
    DragIndex = LBItemFromPt(info.hWnd, info.ptCursor, FALSE);
    // Nonzero lets the drag begin, also when it starts below the last entry.
    return -1;
}

LRESULT OnDragging(HWND hwnd, const DRAGLISTINFO &info) {
    DrawInsert(hwnd, info.hWnd, LBItemFromPt(info.hWnd, info.ptCursor, TRUE));
    SetCursor(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_DRAGCURSOR)));
    // Zero keeps the drag list from setting a cursor of its own.
    return 0;
}

LRESULT OnCancelDrag(HWND hwnd) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Repainting the window's own surface, not its controls, wipes the insert icon.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 0;
}

LRESULT OnDropped(HWND hwnd, const DRAGLISTINFO &info) {
    const int target = LBItemFromPt(info.hWnd, info.ptCursor, TRUE);
    if (target != DragIndex)
        RecordedMove(info.hWnd, [&] { MoveItemTo(info.hWnd, static_cast<int16_t>(target)); });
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

} // namespace

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != DragListMessage || DragListMessage == 0)
        return CallWindowProcA(OldWindowProc, hwnd, message, wParam, lParam);
    const DRAGLISTINFO info = *reinterpret_cast<const DRAGLISTINFO *>(lParam);
    return OnDragList(hwnd, info);
}
