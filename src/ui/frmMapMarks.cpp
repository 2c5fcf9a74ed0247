// What the lists' entries show besides their names: a play-list entry whose map is not
// installed, in grey, one that stands more than once, the class's built-in entry in a slot the
// file leaves without a key and the entries the game never reaches, in grey; an installed map
// already in the play list, and one that cannot be added, in grey. The lists draw their entries
// themselves for it, keeping their texts as the names alone.
#include "frmMap.h"

#include "AsciiCase.h"
#include "CodePageText.h"
#include "ListBoxUtil.h"
#include "MapTips.h"
#include "OutOfReachMaps.h"
#include "PlayListShown.h"

#include <unordered_set>

namespace frmMap {

namespace {

int TimesInPlayList(const std::string &name) {
    return PlayListShown::Times(name);
}

// The entry stands where the file has no key and the game plays the class's own.
bool IsBuiltInEntry(int item, const std::string &name) {
    const auto index = static_cast<std::size_t>(item);
    return index < LoadedList.entries.size() && LoadedList.entries[index].builtIn &&
           index < LoadedPlayList.size() && LoadedPlayList[index] == name;
}

bool NeverPlayed(int item) {
    const std::size_t first = PlayListShown::FirstRepeat();
    return first != PlayListShown::None && static_cast<std::size_t>(item) > first;
}

} // namespace

std::unordered_set<std::string> ShortNamedMaps;

// What the play list's entry at `item` shows for its slot; `spoken` for a screen reader.
std::string SlotMarks(int item, const std::string &name, bool spoken) {
    std::string marks;
    if (IsBuiltInEntry(item, name))
        marks = spoken ? ", built in" : "(built in)";
    if (NeverPlayed(item)) {
        const std::string &repeated = PlayListShown::All()[PlayListShown::FirstRepeat()];
        marks += spoken ? ", never played: " + repeated + " stands earlier"
                        : std::string(marks.empty() ? "" : " ") + "(never played: " + repeated +
                              " stands earlier)";
    }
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
    } else if (OutOfReachMaps::Holds(name)) {
        add("(cannot be added)");
    } else if (TimesInPlayList(name) > 0) {
        add("(in play list)");
    }
    return marks;
}

void RefreshMarks() {
    const PlayListShown::MarkChanges changes = PlayListShown::TakeMarkChanges();
    if (changes.installed)
        InvalidateRect(lstMaps(0), nullptr, TRUE);
    if (changes.playList)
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
    if (!playList && TimesInPlayList(name) > 0 && !OutOfReachMaps::Holds(name))
        description += L", in play list";
    return description;
}

} // namespace frmMap
