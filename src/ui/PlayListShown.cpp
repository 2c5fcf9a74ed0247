#include "PlayListShown.h"

#include "AsciiCase.h"
#include "ListBoxUtil.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

Entries Shown;
// By the name in lower case; a name that no longer stands in the list keeps a count of 0.
std::unordered_map<std::string, int> Counts;
PlayListShown::MarkChanges Changed{true, true};
// Found when first asked for after a change.
std::size_t FirstRepeatAt = PlayListShown::None;
bool RepeatKnown = false;
// A message changed the list box's entries in a way Answered does not follow, or one of ours
// failed (memory run out in the list box): the entries kept may not be those shown.
bool NotFollowed = false;

void Count(const std::string &name, int change) {
    RepeatKnown = false;
    int &count = Counts[AsciiLowerCase(name)];
    const int before = count;
    count += change;
    Changed.installed = Changed.installed || (before > 0) != (count > 0);
    Changed.playList = Changed.playList || (before > 1) != (count > 1);
}

void CountAll() {
    RepeatKnown = false;
    Counts.clear();
    for (const std::string &name : Shown)
        ++Counts[AsciiLowerCase(name)];
    Changed = {true, true};
}

} // namespace

namespace PlayListShown {

const Entries &All() {
    return Shown;
}

void Fill(HWND list, const Entries &entries) {
    EntryMessage(list, LB_RESETCONTENT);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (ListBoxInsert(list, static_cast<int>(i), entries[i].c_str()) < 0)
            NotFollowed = true;
    Shown = entries;
    CountAll();
}

void Insert(HWND list, std::size_t at, const Entries &entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (ListBoxInsert(list, static_cast<int>(at + i), entries[i].c_str()) < 0)
            NotFollowed = true;
        Count(entries[i], 1);
    }
    Shown.insert(Shown.begin() + static_cast<std::ptrdiff_t>(at), entries.begin(), entries.end());
}

void Erase(HWND list, std::size_t at, std::size_t count) {
    // Emptied in one message: thousands of deletions from the front move the rest each time.
    if (at == 0 && count == Shown.size()) {
        EntryMessage(list, LB_RESETCONTENT);
        Shown.clear();
        CountAll();
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (EntryMessage(list, LB_DELETESTRING, at) == LB_ERR)
            NotFollowed = true;
        Count(Shown[at + i], -1);
    }
    const auto first = Shown.begin() + static_cast<std::ptrdiff_t>(at);
    Shown.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

void Move(HWND list, std::size_t from, std::size_t to) {
    const std::string text = ListBoxText(list, static_cast<int>(from));
    const LRESULT data = EntryMessage(list, LB_GETITEMDATA, from);
    const bool deleted = EntryMessage(list, LB_DELETESTRING, from) != LB_ERR;
    const int at = ListBoxInsert(list, static_cast<int>(to), text.c_str());
    if (!deleted || at < 0)
        NotFollowed = true;
    EntryMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
    Moved(list, from, to);
}

void Moved(HWND list, std::size_t from, std::size_t to) {
    if (std::max(from, to) >= Shown.size()) {
        Reread(list);
        return;
    }
    // A move can bring another repeat first, which changes what the entries after it show.
    const std::size_t firstRepeat = FirstRepeat();
    const auto begin = Shown.begin();
    if (from < to)
        std::rotate(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(from) + 1,
                    begin + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(begin + static_cast<std::ptrdiff_t>(to), begin + static_cast<std::ptrdiff_t>(from),
                    begin + static_cast<std::ptrdiff_t>(from) + 1);
    RepeatKnown = false;
    Changed.playList = Changed.playList || FirstRepeat() != firstRepeat;
}

const Entries &Reread(HWND list) {
    NotFollowed = false;
    Entries entries = ListBoxEntries(list);
    // Mostly the list box holds what is kept here, and the counts stand.
    if (entries != Shown) {
        Shown = std::move(entries);
        CountAll();
    }
    return Shown;
}

void Follow(HWND list) {
    if (NotFollowed || static_cast<std::size_t>(ListBoxCount(list)) != Shown.size())
        Reread(list);
}

void Answered(HWND list, UINT message, WPARAM wParam, LRESULT result) {
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        if (result < 0)
            return;
        // The text as the list box keeps it, which a conversion between ANSI and Unicode on the
        // way may have changed.
        if (static_cast<std::size_t>(result) <= Shown.size()) {
            std::string text = ListBoxText(list, static_cast<int>(result));
            Count(text, 1);
            Shown.insert(Shown.begin() + static_cast<std::ptrdiff_t>(result), std::move(text));
        } else {
            NotFollowed = true;
        }
        return;
    case LB_DELETESTRING:
        if (result == LB_ERR)
            return;
        if (wParam < Shown.size()) {
            Count(Shown[wParam], -1);
            Shown.erase(Shown.begin() + static_cast<std::ptrdiff_t>(wParam));
        } else {
            NotFollowed = true;
        }
        return;
    case LB_RESETCONTENT:
        Shown.clear();
        CountAll();
        return;
    case LB_DIR:
    case LB_ADDFILE:
    case LB_SETCOUNT:
        NotFollowed = true;
        return;
    default:
        return;
    }
}

MarkChanges TakeMarkChanges() {
    return std::exchange(Changed, MarkChanges{});
}

int Times(const std::string &name) {
    const auto found = Counts.find(AsciiLowerCase(name));
    return found == Counts.end() ? 0 : found->second;
}

std::size_t FirstRepeat() {
    if (!RepeatKnown) {
        FirstRepeatAt = None;
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < Shown.size() && FirstRepeatAt == None; ++i)
            if (!seen.insert(AsciiLowerCase(Shown[i])).second)
                FirstRepeatAt = i;
        RepeatKnown = true;
    }
    return FirstRepeatAt;
}

} // namespace PlayListShown
