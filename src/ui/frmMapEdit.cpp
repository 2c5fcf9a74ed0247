#include "frmMap.h"

#include "Layout.h"
#include "ListBoxUtil.h"
#include "PlayListHistory.h"

#include <algorithm>

namespace frmMap {

namespace {

// Every selected installed map, in list order.
std::vector<std::string> SelectedInstalledMaps() {
    HWND installed = lstMaps(0);
    const int count = ListBox_GetSelCount(installed);
    if (count <= 0)
        return {};
    std::vector<int> items(static_cast<std::size_t>(count));
    ListBox_GetSelItems(installed, count, items.data());
    std::sort(items.begin(), items.end());
    std::vector<std::string> names;
    for (const int item : items) {
        std::string name = ListBoxText(installed, item);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

void AppendSelectedInstalledMaps() {
    InsertSelectedInstalledMaps(-1);
}

// The entry that takes the removed one's place is selected, so Delete can be pressed again.
void RemoveSelectedPlayListEntry() {
    HWND playList = lstMaps(1);
    const int selected = ListBox_GetCurSel(playList);
    if (selected == LB_ERR)
        return;
    PlayListEdit edit(playList);
    ListBox_DeleteString(playList, selected);
    const int count = ListBoxCount(playList);
    if (count > 0)
        ListBox_SetCurSel(playList, selected < count ? selected : count - 1);
    edit.Commit();
}

} // namespace

// The installed list stays as it is, so the same maps can be added again. The last one added
// is selected, which scrolls it into view.
void InsertSelectedInstalledMaps(int at) {
    const std::vector<std::string> names = SelectedInstalledMaps();
    if (names.empty())
        return;
    HWND playList = lstMaps(1);
    int place = at < 0 || at > ListBoxCount(playList) ? ListBoxCount(playList) : at;
    PlayListEdit edit(playList);
    {
        const RedrawPause pause(playList);
        for (const std::string &name : names) {
            ListBoxInsert(playList, place++, name.c_str());
            WidenHorizontalExtent(playList, name);
        }
    }
    ListBox_SetCurSel(playList, place - 1);
    edit.Commit();
}

void cmdAddOne_Click() {
    AppendSelectedInstalledMaps();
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
        AppendSelectedInstalledMaps();
    else
        RemoveSelectedPlayListEntry();
    RefreshPlayListCount();
}

void lstMaps_GotFocus(int16_t Index) {
    GuideFor(Index == 0 ? "Maps available in your MAPS folder."
                        : "Maps configured to run, please remember to save after making changes.");
}

} // namespace frmMap
