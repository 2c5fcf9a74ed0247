#include "frmMap.h"

#include "PlayListHistory.h"
#include "mdlDragList.h"

#include <windowsx.h>

namespace frmMap {

namespace {

// The selected entry one place up (-1) or down (+1) by the drag list's moves, which beep at
// either end and leave the moved entry selected. A move keeps the number of entries, so the
// count is not refreshed.
void MoveSelected(int step, void (*move)(HWND)) {
    HWND list = lstMaps(1);
    const int from = ListBox_GetCurSel(list);
    move(list);
    const int to = ListBox_GetCurSel(list);
    if (from >= 0 && to == from + step)
        PlayListMoved(list, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

} // namespace

void cmdUp_Click() {
    MoveSelected(-1, MoveItemUp);
}
void cmdDown_Click() {
    MoveSelected(1, MoveItemDown);
}

void PlayListUndo() {
    if (PlayListHistory::Undo(lstMaps(1)))
        RefreshPlayListCount();
}
void PlayListRedo() {
    if (PlayListHistory::Redo(lstMaps(1)))
        RefreshPlayListCount();
}

} // namespace frmMap
