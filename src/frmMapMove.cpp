#include "frmMap.h"

#include "PlayListHistory.h"
#include "mdlDragList.h"

#include <windowsx.h>

namespace frmMap {

namespace {
// A move keeps the number of entries, so the count is not refreshed.
void RecordedMove(void (*move)(HWND list)) {
    HWND playList = lstMaps(1);
    PlayListEdit edit(playList, ListBox_GetCurSel(playList));
    move(playList);
    edit.Commit(ListBox_GetCurSel(playList));
}
} // namespace

void cmdUp_Click() {
    RecordedMove(MoveItemUp);
}
void cmdDown_Click() {
    RecordedMove(MoveItemDown);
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
