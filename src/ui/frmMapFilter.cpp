// The filter over the installed list, and the reading of every installed map's details on a
// worker thread, which lets the filter find maps by title, author and player count.
#include "frmMap.h"

#include "AsciiCase.h"
#include "CueBanner.h"
#include "Layout.h"
#include "ListBoxUtil.h"
#include "MapDetails.h"
#include "MapDetailsReading.h"
#include "MapFilter.h"
#include "MapTypeTable.h"
#include "OutOfReachMaps.h"
#include "ShownText.h"
#include "mdlTesk.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace frmMap {

namespace {

// The reading whose details the timer will take.
WPARAM ArrivedGeneration = 0;

struct InstalledMap {
    // Made when a filter first looks at the map, or when its details come.
    std::string searchKey;
    // What the entry shows after its name, once the map's details have come.
    std::string details;
};

// Every installed map of the shown map type, in the order the search found them; the list shows
// those the filter lets through, `Shown` holding the place of each in `Installed`. Their names,
// never changed once loaded, are shared with their reading, which may outlive the next load.
std::shared_ptr<const std::vector<std::string>> Names = std::make_shared<const std::vector<std::string>>();
std::vector<InstalledMap> Installed;
std::vector<std::size_t> Shown;
// Every installed name without regard to case, with its place in `Installed`, for the play list's
// marks, details and menu; made when first asked for after a load, of views into `Names`.
struct NameHash {
    std::size_t operator()(std::string_view name) const { return HashIgnoringCase(name); }
};
struct SameName {
    bool operator()(std::string_view a, std::string_view b) const { return SameNameIgnoringCase(a, b); }
};
std::unordered_map<std::string_view, std::size_t, NameHash, SameName> InstalledNames;
bool InstalledNamesMade = false;
// The reading of the maps just loaded starts once the window has answered its input.
bool ReadingDue = false;
std::size_t DetailsKnown = 0;
std::unique_ptr<MapDetailsReading> Reading;

HWND FilterBox() {
    return GetDlgItem(hWnd(), txtFilter);
}

// The filter's text as of its last change: asked of the box, it took two messages at every load
// and at every paint of the installed list.
struct {
    HWND box = nullptr;
    std::string text;
} Filter;

const std::string &FilterText() {
    HWND box = FilterBox();
    if (box != Filter.box)
        Filter = {box, WindowTextOf(box)};
    return Filter.text;
}

void ShowInstalledCount(const MapFilter &filter) {
    const std::string total = std::to_string(Installed.size());
    ShowCount(0, filter.Empty() ? total : std::to_string(Shown.size()) + " of " + total);
}

// The installed map shown in the middle of the list, where the reading goes on from.
std::size_t MiddleOfView() {
    HWND list = lstMaps(0);
    if (Shown.empty())
        return 0;
    RECT client;
    GetClientRect(list, &client);
    const int itemHeight = std::max(1, static_cast<int>(EntryMessage(list, LB_GETITEMHEIGHT)));
    const auto middle = static_cast<std::size_t>(EntryMessage(list, LB_GETTOPINDEX) +
                                                 (client.bottom - client.top) / itemHeight / 2);
    return Shown[std::min(middle, Shown.size() - 1)];
}

bool Matches(const MapFilter &filter, std::size_t index) {
    InstalledMap &map = Installed[index];
    if (map.searchKey.empty())
        map.searchKey = SearchKey({(*Names)[index], {}, {}, {}});
    return filter.Matches(std::string_view(map.searchKey));
}

// The installed maps selected in the list.
std::vector<std::size_t> SelectedMaps() {
    HWND list = lstMaps(0);
    // Asked of the list box itself, as the subclasses' window properties cost a round trip each.
    const int count = std::max(0, static_cast<int>(EntryMessage(list, LB_GETSELCOUNT)));
    std::vector<int> items(static_cast<std::size_t>(count));
    if (count > 0)
        EntryMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                     reinterpret_cast<LPARAM>(items.data()));
    std::vector<std::size_t> maps;
    for (const int item : items)
        if (item >= 0 && static_cast<std::size_t>(item) < Shown.size())
            maps.push_back(Shown[static_cast<std::size_t>(item)]);
    std::sort(maps.begin(), maps.end());
    return maps;
}

// Fills the installed list, its redraw stopped, with the maps the filter lets through, and selects
// `selected` again where they are shown.
void FillThroughFilter(const MapFilter &filter, const std::vector<std::size_t> &selected) {
    HWND list = lstMaps(0);
    EntryMessage(list, LB_RESETCONTENT);
    Shown.clear();
    for (std::size_t i = 0; i < Installed.size(); ++i)
        if (filter.Empty() || Matches(filter, i))
            Shown.push_back(i);
    EntryMessage(list, LB_INITSTORAGE, Shown.size(), 32 * Shown.size());
    for (const std::size_t i : Shown)
        EntryMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((*Names)[i].c_str()));
    for (const std::size_t map : selected) {
        const auto kept = std::lower_bound(Shown.begin(), Shown.end(), map);
        if (kept != Shown.end() && *kept == map)
            EntryMessage(list, LB_SETSEL, TRUE, kept - Shown.begin());
    }
}

// Fills the installed list anew through the filter, keeping the selected maps selected.
void ApplyFilter() {
    const std::vector<std::size_t> selected = SelectedMaps();
    const MapFilter filter(FilterText());
    {
        const RedrawPause pause(lstMaps(0));
        FillThroughFilter(filter, selected);
    }
    ShowInstalledCount(filter);
}

// A map whose details have come may now match the filter: it is shown in its place.
void ShowIfNowMatching(std::size_t index, const MapFilter &filter) {
    const auto place = std::lower_bound(Shown.begin(), Shown.end(), index);
    if ((place != Shown.end() && *place == index) || !Matches(filter, index))
        return;
    const auto at = static_cast<int>(place - Shown.begin());
    Shown.insert(place, index);
    ListBoxInsert(lstMaps(0), at, (*Names)[index].c_str());
}

} // namespace

void txtFilter_Create() {
    SetCueBanner(FilterBox(), FilterCueBanner, GreyTextColor);
}

void txtFilter_Change() {
    Filter = {FilterBox(), WindowTextOf(FilterBox())};
    ApplyFilter();
    if (Reading)
        Reading->SetNearest(MiddleOfView());
}

void InstalledMapsLoaded(std::vector<std::string> names) {
    // Nothing the earlier reading found may reach the maps that take its places.
    if (Reading)
        Reading->Stop();
    InstalledNames.clear();
    InstalledNamesMade = false;
    Installed.assign(names.size(), {});
    Names = std::make_shared<const std::vector<std::string>>(std::move(names));
    DetailsKnown = 0;
    // The load has stopped the list's redraw, and nothing of the earlier maps stays selected.
    const MapFilter filter(FilterText());
    FillThroughFilter(filter, {});
    ShowInstalledCount(filter);
    // The timer's message waits behind input and painting: the lists answer first.
    ReadingDue = !Installed.empty();
    if (ReadingDue)
        SetTimer(hWnd(), ReadingTimer, USER_TIMER_MINIMUM, nullptr);
}

void FitInstalledExtent() {
    HWND list = lstMaps(0);
    TextWidths widths(list);
    LONG widest = 0;
    for (const std::size_t i : Shown)
        widest = std::max(widest, widths.Of((*Names)[i]));
    SetHorizontalExtent(list, Shown.size(), widest);
}

void StartReadingMapDetails() {
    KillTimer(hWnd(), ReadingTimer);
    if (!ReadingDue)
        return;
    ReadingDue = false;
    if (!Reading)
        Reading = std::make_unique<MapDetailsReading>(hWnd(), WM_MAPDETAILS);
    Reading->Start(GameFolder + "\\maps", Names, MiddleOfView());
}

// The details found are taken on a timer, whose message waits behind input and painting: taken
// as each post came, thousands of maps' worth would keep the window from answering. The last
// post of a reading comes once, and is taken at once.
void MapDetails_Arrived(WPARAM generation, bool readingEnded) {
    if (!Reading || !Reading->Current(generation))
        return;
    ArrivedGeneration = generation;
    if (readingEnded)
        MapDetails_Timer();
    else
        SetTimer(hWnd(), DetailsTimer, USER_TIMER_MINIMUM, nullptr);
}

void MapDetails_Timer() {
    KillTimer(hWnd(), DetailsTimer);
    if (!Reading)
        return;
    const std::vector<MapTextsFound> found = Reading->Take(ArrivedGeneration);
    if (found.empty())
        return;
    const MapFilter filter(FilterText());
    // The maps that now match are shown at once, not one redraw each.
    std::optional<RedrawPause> pause;
    if (!filter.Empty())
        pause.emplace(lstMaps(0));
    for (const MapTextsFound &map : found) {
        if (map.index >= Installed.size())
            continue;
        InstalledMap &installed = Installed[map.index];
        const std::string title = map.texts.title.value_or(std::string());
        installed.searchKey =
            SearchKey({(*Names)[map.index], title, map.texts.author, map.texts.idealPlayerCount});
        installed.details = title.empty() || map.texts.idealPlayerCount.empty()
                                ? title + map.texts.idealPlayerCount
                                : title + " \xB7 " + map.texts.idealPlayerCount;
        ++DetailsKnown;
        if (!filter.Empty())
            ShowIfNowMatching(map.index, filter);
    }
    if (!filter.Empty())
        ShowInstalledCount(filter);
    // The entries show the details that came.
    InvalidateRect(lstMaps(0), nullptr, FALSE);
    InvalidateRect(lstMaps(1), nullptr, FALSE);
    ShowGuidance();
    Reading->SetNearest(MiddleOfView());
}

void StopReadingMapDetails() {
    Filter = {};
    Reading.reset();
    ReadingDue = false;
    InstalledNames.clear();
    InstalledNamesMade = false;
    Installed.clear();
    Names = std::make_shared<const std::vector<std::string>>();
    Shown.clear();
    DetailsKnown = 0;
}

std::string DetailsProgress() {
    if (DetailsKnown >= Installed.size())
        return {};
    return "Reading map details: " + std::to_string(DetailsKnown) + " of " + std::to_string(Installed.size());
}

namespace {

const std::unordered_map<std::string_view, std::size_t, NameHash, SameName> &InstalledNamesMap() {
    if (!InstalledNamesMade) {
        InstalledNames.reserve(Installed.size());
        for (std::size_t i = 0; i < Installed.size(); ++i)
            InstalledNames.emplace((*Names)[i], i);
        InstalledNamesMade = true;
    }
    return InstalledNames;
}

} // namespace

std::string EntryDetails(const std::string &name) {
    const auto &names = InstalledNamesMap();
    const auto found = names.find(name);
    return found == names.end() ? std::string() : Installed[found->second].details;
}

std::string EmptyFilterText() {
    const std::string filter = FilterText();
    if (!Shown.empty() || MapFilter(filter).Empty())
        return {};
    return std::string("No ") + MapTypeTable[static_cast<std::size_t>(CurrentMapType)].caption +
           " map matches \"" + filter + "\". Escape clears the filter.";
}

// A map of another type stands in the same folder, and the tip tells of it: it is installed too.
bool IsInstalledMap(const std::string &name) {
    if (OutOfReachMaps::Holds(name))
        return false;
    return InstalledNamesMap().count(name) != 0 || MapFileExists(GameFolder + "\\maps", name);
}

void SelectAllShownMaps() {
    // Index -1 is every entry.
    ListBox_SetSel(lstMaps(0), TRUE, -1);
}

bool txtFilter_KeyDown(const MSG &message) {
    if (message.hwnd != FilterBox() || message.message != WM_KEYDOWN)
        return false;
    if (message.wParam == VK_ESCAPE) {
        SetWindowTextA(FilterBox(), "");
        return true;
    }
    if (message.wParam == VK_DOWN && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
        HWND list = lstMaps(0);
        SetFocus(list);
        if (ListBox_GetSelCount(list) == 0 && ListBoxCount(list) > 0) {
            ListBox_SetSel(list, TRUE, 0);
            ListBox_SetCaretIndex(list, 0);
        }
        return true;
    }
    return false;
}

} // namespace frmMap
