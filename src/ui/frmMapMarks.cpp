// What the lists' entries show besides their names: a play-list entry whose map is not
// installed, in grey, and one that stands more than once; an installed map already in the play
// list. The lists draw their entries themselves for it, keeping their texts as the names alone.
#include "frmMap.h"

#include "AsciiCase.h"
#include "ListBoxUtil.h"
#include "MapTips.h"

#include <unordered_map>

namespace frmMap {

namespace {

// How often each name (in lower case) stands in the play list; counted when first asked for
// after a change, so that an edit costs nothing until the lists are drawn.
std::unordered_map<std::string, int> PlayListCounts;
bool CountsStale = true;

int TimesInPlayList(const std::string &name) {
    if (CountsStale) {
        PlayListCounts.clear();
        HWND playList = lstMaps(1);
        const int count = ListBoxCount(playList);
        for (int i = 0; i < count; ++i)
            ++PlayListCounts[AsciiLowerCase(ListBoxText(playList, i))];
        CountsStale = false;
    }
    const auto found = PlayListCounts.find(AsciiLowerCase(name));
    return found == PlayListCounts.end() ? 0 : found->second;
}

} // namespace

std::string EntryMarks(int16_t Index, const std::string &name) {
    std::string marks;
    if (Index == 1) {
        if (!IsInstalledMap(name))
            marks += "(not installed)";
        if (TimesInPlayList(name) > 1)
            marks += std::string(marks.empty() ? "" : " ") + "(repeated)";
    } else if (TimesInPlayList(name) > 0) {
        marks = "(in play list)";
    }
    return marks;
}

void RefreshMarks() {
    CountsStale = true;
    InvalidateRect(lstMaps(0), nullptr, TRUE);
    InvalidateRect(lstMaps(1), nullptr, TRUE);
}

// The tip's text already says "Not installed"; the other marks follow it.
std::wstring MarkedEntryDescription(HWND list, int item) {
    const std::string name = ListBoxText(list, item);
    const bool playList = GetDlgCtrlID(list) == lstMaps0 + 1;
    std::wstring description = MapEntryDescription(list, item);
    if (playList && TimesInPlayList(name) > 1)
        description += L", repeated";
    if (!playList && TimesInPlayList(name) > 0)
        description += L", in play list";
    return description;
}

} // namespace frmMap
