// What the lists' entries show besides their names: a play-list entry whose map is not
// installed, in grey, one that stands more than once, the class's built-in entry in a slot the
// file leaves without a key and the entries the game never reaches, in grey; an installed map
// already in the play list. The lists draw their entries themselves for it, keeping their texts as the names
// alone.
#include "frmMap.h"

#include "AsciiCase.h"
#include "CodePageText.h"
#include "ListBoxUtil.h"
#include "MapTips.h"

#include <unordered_map>
#include <unordered_set>

namespace frmMap {

namespace {

// How often each name (in lower case) stands in the play list; counted when first asked for
// after a change, so that an edit costs nothing until the lists are drawn.
std::unordered_map<std::string, int> PlayListCounts;
bool CountsStale = true;
// The first entry that repeats an earlier one, and its name. The game's rotation finds the map it
// plays as the first entry of that name, so after this one it never goes further.
int FirstRepeat = -1;
std::string FirstRepeatName;

void CountPlayList() {
    if (!CountsStale)
        return;
    PlayListCounts.clear();
    FirstRepeat = -1;
    HWND playList = lstMaps(1);
    const int count = ListBoxCount(playList);
    for (int i = 0; i < count; ++i) {
        const std::string name = ListBoxText(playList, i);
        if (++PlayListCounts[AsciiLowerCase(name)] == 2 && FirstRepeat < 0) {
            FirstRepeat = i;
            FirstRepeatName = name;
        }
    }
    CountsStale = false;
}

int TimesInPlayList(const std::string &name) {
    CountPlayList();
    const auto found = PlayListCounts.find(AsciiLowerCase(name));
    return found == PlayListCounts.end() ? 0 : found->second;
}

// The entry stands where the file has no key and the game plays the class's own.
bool IsBuiltInEntry(int item, const std::string &name) {
    const auto index = static_cast<std::size_t>(item);
    return index < LoadedList.entries.size() && LoadedList.entries[index].builtIn &&
           index < LoadedPlayList.size() && LoadedPlayList[index] == name;
}

bool NeverPlayed(int item) {
    CountPlayList();
    return FirstRepeat >= 0 && item > FirstRepeat;
}

} // namespace

std::unordered_set<std::string> ShortNamedMaps;

// What the play list's entry at `item` shows for its slot; `spoken` for a screen reader.
std::string SlotMarks(int item, const std::string &name, bool spoken) {
    std::string marks;
    if (IsBuiltInEntry(item, name))
        marks = spoken ? ", built in" : "(built in)";
    if (NeverPlayed(item))
        marks += spoken ? ", never played: " + FirstRepeatName + " stands earlier"
                        : std::string(marks.empty() ? "" : " ") + "(never played: " + FirstRepeatName +
                              " stands earlier)";
    return marks;
}

std::string EntryMarks(int16_t Index, const std::string &name) {
    std::string marks = ShortNamedMaps.count(AsciiLowerCase(name)) ? "(short name)" : "";
    const auto add = [&](const char *mark) { marks += std::string(marks.empty() ? "" : " ") + mark; };
    if (Index == 1) {
        if (!IsInstalledMap(name))
            add("(not installed)");
        if (TimesInPlayList(name) > 1)
            add("(repeated)");
    } else if (TimesInPlayList(name) > 0) {
        add("(in play list)");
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
    if (playList)
        description += CodePageWide(SlotMarks(item, name, true));
    if (!playList && TimesInPlayList(name) > 0)
        description += L", in play list";
    return description;
}

} // namespace frmMap
