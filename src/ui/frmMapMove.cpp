#include "frmMap.h"

#include "PlayListHistory.h"
#include "mdlDragList.h"

namespace frmMap {

// A move keeps the number of entries, so the count is not refreshed.
void cmdUp_Click() {
    RecordedMove(lstMaps(1), [] { MoveItemUp(lstMaps(1)); });
}
void cmdDown_Click() {
    RecordedMove(lstMaps(1), [] { MoveItemDown(lstMaps(1)); });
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
