#include "frmMap.h"

#include "Layout.h"
#include "ListBoxUtil.h"
#include "OutOfReachMaps.h"
#include "PlayListHistory.h"
#include "PlayListShown.h"

#include <algorithm>

namespace frmMap {

namespace {

// Every selected installed map that can be added, in list order. One that cannot, selected, is
// refused with the system's warning sound; its tip says why.
std::vector<std::string> SelectedInstalledMaps() {
    HWND installed = lstMaps(0);
    const int count = ListBox_GetSelCount(installed);
    if (count <= 0)
        return {};
    std::vector<int> items(static_cast<std::size_t>(count));
    ListBox_GetSelItems(installed, count, items.data());
    std::sort(items.begin(), items.end());
    std::vector<std::string> names;
    bool refused = false;
    for (const int item : items) {
        std::string name = ListBoxText(installed, item);
        if (OutOfReachMaps::Holds(name))
            refused = true;
        else if (!name.empty())
            names.push_back(std::move(name));
    }
    if (refused)
        MessageBeep(MB_ICONWARNING);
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
    PlayListShown::Follow(playList);
    PlayListChange change;
    change.at = static_cast<std::size_t>(selected);
    change.removed = {PlayListShown::All()[change.at]};
    const int count = ListBoxCount(playList) - 1;
    EditPlayList(playList, std::move(change), count > 0 ? std::min(selected, count - 1) : -1);
}

} // namespace

// The installed list stays as it is, so the same maps can be added again. The last one added
// is selected, which scrolls it into view.
void InsertSelectedInstalledMaps(int at) {
    const std::vector<std::string> names = SelectedInstalledMaps();
    if (names.empty())
        return;
    HWND playList = lstMaps(1);
    PlayListShown::Follow(playList);
    const std::size_t count = PlayListShown::All().size();
    PlayListChange change;
    change.at = at < 0 || static_cast<std::size_t>(at) > count ? count : static_cast<std::size_t>(at);
    change.inserted = names;
    const int lastAdded = static_cast<int>(change.at + names.size()) - 1;
    EditPlayList(playList, std::move(change), lastAdded);
    TextWidths widths(playList);
    LONG widest = 0;
    for (const std::string &name : names)
        widest = std::max(widest, widths.Of(name));
    WidenHorizontalExtent(playList, widest);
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
    HWND playList = lstMaps(1);
    PlayListShown::Follow(playList);
    if (!PlayListShown::All().empty()) {
        PlayListChange change;
        change.removed = PlayListShown::All();
        EditPlayList(playList, std::move(change), -1);
    }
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
