#include "frmMap.h"

#include "ListBoxUtil.h"
#include "PlayListHistory.h"

namespace frmMap {

namespace {

// The installed list stays as it is, so the same map can be added again.
void AppendSelectedInstalledMap() {
    HWND installed = lstMaps(0);
    const int selected = ListBox_GetCurSel(installed);
    const std::string name = selected == LB_ERR ? std::string() : ListBoxText(installed, selected);
    if (name.empty())
        return;
    PlayListEdit edit(lstMaps(1));
    ListBox_AddString(lstMaps(1), name.c_str());
    edit.Commit();
}

void RemoveSelectedPlayListEntry() {
    HWND playList = lstMaps(1);
    const int selected = ListBox_GetCurSel(playList);
    if (selected == LB_ERR)
        return;
    PlayListEdit edit(playList);
    ListBox_DeleteString(playList, selected);
    edit.Commit();
}

} // namespace

void cmdAddOne_Click() {
    AppendSelectedInstalledMap();
    RefreshPlayListCount();
}

void cmdRemoveOne_Click() {
    RemoveSelectedPlayListEntry();
    RefreshPlayListCount();
}

void cmdClear_Click() {
    PlayListEdit edit(lstMaps(1));
    ListBox_ResetContent(lstMaps(1));
    edit.Commit();
    RefreshPlayListCount();
}

void lstMaps_DblClick(int16_t Index) {
    if (Index == 0)
        AppendSelectedInstalledMap();
    else
        RemoveSelectedPlayListEntry();
    RefreshPlayListCount();
}

void lstMaps_GotFocus(int16_t Index) {
    ShowGuidance(Index == 0 ? "Maps available in your MAPS folder."
                            : "Maps configured to run, please remember to save after making changes.");
}

} // namespace frmMap
