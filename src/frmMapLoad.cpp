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
    ListBox_ResetContent(installed);
    ListBox_ResetContent(playList);
    CurrentMapType = Index;
    PlayListHistory::Clear();
    const MapType &row = MapTypeTable[static_cast<std::size_t>(Index)];

    {
        const RedrawPause pause(playList);
        const std::string file = ConfigFilePath();
        for (int i = 0; i < MaxPlayListEntries; ++i) {
            const std::string value = ReadProfileValue(row.sectionRead, MapKey(i), file);
            if (value.empty())
                break;
            ListBox_InsertString(playList, i, value.c_str());
        }
    }
    {
        const RedrawPause pause(installed);
        int i = 0;
        ForEachNormalFile(GameFolder + row.searchPattern,
                          [&](const char *name) { ListBox_InsertString(installed, i++, name); });
    }

    RefreshPlayListCount();
    SetWindowTextA(lblMapCount(0), std::to_string(ListBox_GetCount(installed)).c_str());
}

void RefreshPlayListCount() {
    SetWindowTextA(lblMapCount(1), std::to_string(ListBox_GetCount(lstMaps(1))).c_str());
    lblMapCount_Change(1);
}

void lblMapCount_Change(int16_t Index) {
    if (Index == 1)
        TooManyMaps = ListBox_GetCount(lstMaps(1)) > MaxPlayListEntries;
}

} // namespace frmMap
