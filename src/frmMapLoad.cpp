#include "frmMap.h"

#include "FileSearch.h"
#include "General.h"
#include "ListBoxUtil.h"
#include "MapTypeTable.h"
#include "PlayListHistory.h"
#include "mdlTesk.h"

namespace frmMap {

void optMapType_Click(int16_t Index) {
    HWND installed = lstMaps(0);
    HWND playList = lstMaps(1);
    {
        // Emptying a list that redraws updates its scroll bar and repaint region, so redraw
        // stops before the lists are emptied, not only while they fill.
        const RedrawPause pauseInstalled(installed), pausePlayList(playList);
        EntryMessage(installed, LB_RESETCONTENT);
        EntryMessage(playList, LB_RESETCONTENT);
        CurrentMapType = Index;
        PlayListHistory::Clear();
        const MapType &row = MapTypeTable[static_cast<std::size_t>(Index)];

        const std::string file = ConfigFilePath();
        const char *section = PlayListSection(row, file, SectionUse::Read);
        for (int i = 0; i < MaxPlayListEntries; ++i) {
            const std::string value = ReadProfileValue(section, MapKey(i), file);
            if (value.empty())
                break;
            ListBoxInsert(playList, i, value.c_str());
        }
        int i = 0;
        ForEachNormalFile(GameFolder + row.searchPattern,
                          [&](const char *name) { ListBoxInsert(installed, i++, name); });
    }
    RefreshPlayListCount();
    SetWindowTextA(lblMapCount(0), std::to_string(ListBoxCount(installed)).c_str());
}

void RefreshPlayListCount() {
    SetWindowTextA(lblMapCount(1), std::to_string(ListBoxCount(lstMaps(1))).c_str());
    lblMapCount_Change(1);
}

void lblMapCount_Change(int16_t Index) {
    if (Index == 1)
        TooManyMaps = ListBoxCount(lstMaps(1)) > MaxPlayListEntries;
}

} // namespace frmMap
