#include "frmMap.h"

#include "mdlDragList.h"

namespace frmMap {

// A move keeps the number of entries, so the count is not refreshed.
void cmdUp_Click() {
    MoveItemUp(lstMaps(1));
}
void cmdDown_Click() {
    MoveItemDown(lstMaps(1));
}

} // namespace frmMap
