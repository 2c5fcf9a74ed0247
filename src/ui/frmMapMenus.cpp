// The context menus of the two lists: right click, Shift+F10 or the menu key.
#include "frmMap.h"

#include "AsciiCase.h"
#include "ListBoxUtil.h"
#include "PlayListHistory.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>

namespace frmMap {

namespace {

enum MenuCommand : UINT {
    mnuRemoveNotInstalled = 1,
    mnuRemoveRepeated,
    mnuSortByName,
    mnuShuffle,
    mnuAddSelected,
    mnuSelectAllShown,
};

struct MenuItem {
    MenuCommand command;
    const char *text;
};

constexpr std::array<MenuItem, 4> PlayListMenu{{
    {mnuRemoveNotInstalled, "Remove maps &not installed"},
    {mnuRemoveRepeated, "Remove &repeated entries"},
    {mnuSortByName, "&Sort by name"},
    {mnuShuffle, "S&huffle"},
}};
constexpr std::array<MenuItem, 2> InstalledMenu{{
    {mnuAddSelected, "&Add selected to play list"},
    {mnuSelectAllShown, "Select a&ll shown"},
}};

struct Entry {
    std::string name;
    LPARAM data;
};

std::vector<Entry> PlayListEntries() {
    HWND list = lstMaps(1);
    std::vector<Entry> entries;
    const int count = ListBoxCount(list);
    for (int i = 0; i < count; ++i)
        entries.push_back({ListBoxText(list, i), EntryMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i))});
    return entries;
}

// The play list put anew as one step for undo, each entry with its item data.
void ReplacePlayList(const std::vector<Entry> &entries) {
    HWND list = lstMaps(1);
    PlayListEdit edit(list);
    {
        const RedrawPause pause(list);
        EntryMessage(list, LB_RESETCONTENT);
        for (const Entry &entry : entries) {
            const int at = ListBoxInsert(list, ListBoxCount(list), entry.name.c_str());
            EntryMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), entry.data);
        }
    }
    edit.Commit();
    RefreshPlayListCount();
}

void RemoveNotInstalled() {
    std::vector<Entry> entries = PlayListEntries();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry &entry) { return !IsInstalledMap(entry.name); }),
                  entries.end());
    ReplacePlayList(entries);
}

// The game takes names without regard to case, so "CTF-Face.unr" and "ctf-face.unr" repeat.
void RemoveRepeated() {
    std::vector<Entry> entries = PlayListEntries();
    std::set<std::string> seen;
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&](const Entry &entry) { return !seen.insert(AsciiLowerCase(entry.name)).second; }),
        entries.end());
    ReplacePlayList(entries);
}

void SortByName() {
    std::vector<Entry> entries = PlayListEntries();
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return AsciiLowerCase(a.name) < AsciiLowerCase(b.name);
    });
    ReplacePlayList(entries);
}

// An order the same as before is no shuffle to the user: it is drawn again, a few times at most,
// since a list of one name repeated has no other.
void Shuffle() {
    const std::vector<Entry> before = PlayListEntries();
    std::vector<Entry> entries = before;
    std::random_device entropy;
    std::mt19937 random(entropy());
    const auto sameNames = [&] {
        return std::equal(entries.begin(), entries.end(), before.begin(),
                          [](const Entry &a, const Entry &b) { return a.name == b.name; });
    };
    for (int tries = 0; tries < 8 && (tries == 0 || sameNames()); ++tries)
        std::shuffle(entries.begin(), entries.end(), random);
    ReplacePlayList(entries);
}

void Run(UINT command) {
    switch (command) {
    case mnuRemoveNotInstalled:
        RemoveNotInstalled();
        break;
    case mnuRemoveRepeated:
        RemoveRepeated();
        break;
    case mnuSortByName:
        SortByName();
        break;
    case mnuShuffle:
        Shuffle();
        break;
    case mnuAddSelected:
        cmdAddOne_Click();
        break;
    case mnuSelectAllShown:
        SelectAllShownMaps();
        break;
    default:
        break;
    }
}

template <std::size_t N> UINT ShowMenu(const std::array<MenuItem, N> &items, POINT at) {
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return 0;
    for (const MenuItem &item : items)
        AppendMenuA(menu, MF_STRING, item.command, item.text);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hWnd(), nullptr));
    DestroyMenu(menu);
    return chosen;
}

// From the keyboard the menu opens at the selected entry, or at the list's corner.
POINT MenuPlace(HWND list, int x, int y) {
    if (x != -1 || y != -1)
        return {x, y};
    RECT item{};
    const int caret = static_cast<int>(EntryMessage(list, LB_GETCARETINDEX));
    POINT at{4, 4};
    if (caret >= 0 && EntryMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(caret),
                                   reinterpret_cast<LPARAM>(&item)) != LB_ERR) {
        RECT client;
        GetClientRect(list, &client);
        if (item.bottom > 0 && item.top < client.bottom)
            at = {item.left + 4, item.bottom};
    }
    ClientToScreen(list, &at);
    return at;
}

} // namespace

void lstMaps_ContextMenu(int16_t Index, int x, int y) {
    HWND list = lstMaps(Index);
    // A right click on an entry of the play list acts where it was clicked, as in a file manager.
    if (Index == 1 && x != -1) {
        POINT client{x, y};
        ScreenToClient(list, &client);
        const LRESULT hit = EntryMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
        if (HIWORD(hit) == 0)
            ListBox_SetCurSel(list, LOWORD(hit));
    }
    SetFocus(list);
    const POINT at = MenuPlace(list, x, y);
    Run(Index == 0 ? ShowMenu(InstalledMenu, at) : ShowMenu(PlayListMenu, at));
}

} // namespace frmMap
