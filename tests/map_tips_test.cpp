// The tip over the entries of both lists: what a user sees when the mouse rests on an entry.
#include "MainWindowTest.h"
#include "MapFileWriter.h"
#include "MessageBoxWatcher.h"

#include "ListBoxUtil.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

namespace {

struct TipSearch {
    HWND owner;
    HWND found = nullptr;
};

BOOL CALLBACK FindShownTip(HWND window, LPARAM lParam) {
    auto &search = *reinterpret_cast<TipSearch *>(lParam);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == search.owner)
        search.found = window;
    return search.found ? FALSE : TRUE;
}

class MapTipsTest : public MainWindowTest {
  protected:
    void WriteMap(const std::string &name, const MapRecipe &recipe) const {
        WriteFile(game.folder() + "\\maps\\" + name, MapFileBytes(recipe));
    }

    // The visible tip window of the main window, if any.
    HWND ShownTip() const {
        TipSearch search{main()};
        EnumThreadWindows(GetCurrentThreadId(), FindShownTip, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Rests the mouse on entry `item` of `list`, as a user does, and waits for the tip.
    HWND Hover(HWND list, int item) const {
        RECT rect;
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect));
        POINT point{rect.left + 8, (rect.top + rect.bottom) / 2};
        const POINT client = point;
        ClientToScreen(list, &point);
        SetForegroundWindow(main());
        SetCursorPos(point.x, point.y);
        PostMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        PumpMessages(0);
        HWND tip = nullptr;
        for (int waited = 0; waited < 5000 && !(tip = ShownTip()); waited += 20)
            PumpMessages(20);
        return tip;
    }

    std::string TipOver(HWND list, int item) const {
        HWND tip = Hover(list, item);
        return tip ? WindowText(tip) : "(no tip)";
    }
};

struct DelaySearch {
    HWND owner;
    std::vector<LRESULT> delays;
};

BOOL CALLBACK GatherTipDelays(HWND window, LPARAM param) {
    auto &search = *reinterpret_cast<DelaySearch *>(param);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (GetWindow(window, GW_OWNER) == search.owner && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0)
        search.delays.push_back(SendMessageA(window, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    return TRUE;
}

// The map tip waits the system's hover time, whatever the user set it to; the buttons' tips
// keep their own delay.
TEST_F(MapTipsTest, TheTipWaitsTheSystemsHoverTime) {
    UINT before = 400;
    SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &before, 0);
    constexpr UINT Hover = 1234;
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETMOUSEHOVERTIME, Hover, nullptr, 0));
    Open();
    SystemParametersInfoA(SPI_SETMOUSEHOVERTIME, before, nullptr, 0);
    DelaySearch search{main(), {}};
    EnumThreadWindows(GetCurrentThreadId(), GatherTipDelays, reinterpret_cast<LPARAM>(&search));
    ASSERT_EQ(search.delays.size(), 2u);
    EXPECT_EQ(std::count(search.delays.begin(), search.delays.end(), LRESULT{Hover}), 1);
}

TEST_F(MapTipsTest, EveryEntryOfBothListsTellsOfItsMap) {
    MapRecipe alpha;
    alpha.title = "Alpha Base";
    alpha.author = "J\xFCrgen";
    alpha.idealPlayerCount = "4 to 6";
    WriteMap("CTF-Alpha.unr", alpha);
    MapRecipe untitled;
    untitled.title.reset();
    untitled.author = "";
    untitled.idealPlayerCount = "";
    WriteMap("CTF-Blank.unr", untitled);
    WriteFile(game.folder() + "\\maps\\CTF-Broken.unr", "not a map at all");
    game.AddMaps({"CTF-Empty.unr"});
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Gone.unr\r\nMaps[1]=CTF-Alpha.unr\r\nMaps[2]=\r\n"
                  "Maps[2]=..\\system\\UnrealTournament.ini\r\n");
    MessageBoxWatcher boxes;
    Open();

    struct Case {
        HWND list;
        int item;
        std::string text;
    };
    const Case cases[] = {
        {installed(), 0, "Alpha Base (CTF-Alpha.unr)\r\nby J\xFCrgen\r\nIdeal player count: 4 to 6"},
        {installed(), 1, "No title: CTF-Blank.unr\r\nNo author given\r\nNo ideal player count given"},
        {installed(), 2, "CTF-Broken.unr\r\nThis file gives no map information."},
        {installed(), 3, "CTF-Empty.unr\r\nThis file gives no map information."},
        {playList(), 0, "CTF-Gone.unr\r\nNot installed"},
        {playList(), 1, "Alpha Base (CTF-Alpha.unr)\r\nby J\xFCrgen\r\nIdeal player count: 4 to 6"},
        // An entry naming a file elsewhere is no installed map, and nothing is read for it.
        {playList(), 2, "..\\system\\UnrealTournament.ini\r\nNot installed"},
    };
    // One after another, as the mouse moves down the lists: each entry has its own tip.
    for (const Case &c : cases)
        EXPECT_EQ(TipOver(c.list, c.item), c.text) << c.item;
    EXPECT_TRUE(boxes.Seen().empty());
}

// Laid out as real maps are: a boolean before the screenshot, structs and arrays in the LevelInfo,
// a name table that does not start with "None", and a 256-pixel screenshot in a group.
TEST_F(MapTipsTest, TheScreenshotIsDrawnBesideTheText) {
    MapRecipe pictured;
    pictured.layout = LevelLayout::Fuller;
    pictured.firstName = "MyLevel";
    pictured.screenshot = ScreenshotKind::InGroup;
    pictured.width = pictured.height = 256;
    WriteMap("DM-Pictured.unr", pictured);
    MapRecipe plain;
    plain.screenshot = ScreenshotKind::Imported;
    WriteMap("DM-Plain.unr", plain);
    game.WriteIni("");
    Open();
    ClickControl(frmMap::optMapType0 + 1);

    // 128 pixels square at 96 dpi, in proportion at another.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const int side = MulDiv(128, dpi, 96);

    HWND tip = Hover(installed(), 0);
    ASSERT_TRUE(tip);
    const auto pixels = ClientPixels(tip);
    ASSERT_FALSE(pixels.empty());
    // The sky at the picture's top, the written palette's first colours: blue above all. The
    // tip's own colour is in its corner, beside the text and below it.
    const auto isSky = [](COLORREF colour) { return GetBValue(colour) > 200 && GetRValue(colour) < 150; };
    const COLORREF background = pixels.back().back();
    std::size_t top = 0;
    while (top < pixels.size() && std::count_if(pixels[top].begin(), pixels[top].end(), isSky) == 0)
        ++top;
    ASSERT_LT(top + 2, pixels.size()) << "no sky drawn";
    const auto &skyRow = pixels[top + 2];
    const auto left =
        static_cast<std::size_t>(std::find_if(skyRow.begin(), skyRow.end(), isSky) - skyRow.begin());
    EXPECT_EQ(std::count_if(skyRow.begin(), skyRow.end(), isSky), side);
    const std::size_t middle = left + static_cast<std::size_t>(side / 2);
    const auto drawn = std::count_if(pixels.begin(), pixels.end(), [&](const std::vector<COLORREF> &row) {
        return middle < row.size() && row[middle] != background;
    });
    EXPECT_EQ(drawn, side);

    // A screenshot that lives in another package is no picture: the tip holds only text.
    tip = Hover(installed(), 1);
    ASSERT_TRUE(tip);
    RECT client;
    GetClientRect(tip, &client);
    EXPECT_LT(client.bottom, side);
}

FILETIME WrittenAt(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// What was read is kept for the run, but a file changed since is read again: one whose time
// alone tells of the change, and one whose size changed too.
TEST_F(MapTipsTest, AChangedMapIsReadAgain) {
    const std::string path = game.folder() + "\\maps\\AS-Changing.unr";
    MapRecipe first;
    first.title = "First Edition";
    WriteMap("AS-Changing.unr", first);
    game.WriteIni("");
    Open();
    ClickControl(frmMap::optMapType0 + 3);
    EXPECT_EQ(TipOver(installed(), 0).substr(0, 13), "First Edition");

    struct Case {
        std::string title;
        bool sameSize;
    };
    const Case cases[] = {{"Other Edition", true}, {"Third Edition, longer", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const std::uint64_t size = MapFileBytes(first).size();
        ULARGE_INTEGER time;
        const FILETIME before = WrittenAt(path);
        time.LowPart = before.dwLowDateTime;
        time.HighPart = before.dwHighDateTime;
        MapRecipe next;
        next.title = c.title;
        ASSERT_EQ(MapFileBytes(next).size() == size, c.sameSize);
        WriteMap("AS-Changing.unr", next);
        // An hour on, so that the time differs however coarse the file system's clock.
        time.QuadPart += 36000000000ULL;
        const FILETIME after{time.LowPart, time.HighPart};
        HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &after));
        CloseHandle(file);
        SetCursorPos(0, 0);
        PostMessageA(installed(), WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
        PumpMessages(50);
        EXPECT_EQ(TipOver(installed(), 0).substr(0, c.title.size()), c.title);
        first = next;
    }
}

// A list long enough to scroll, of files that give no information: each tip names its file.
class TipPlacementTest : public MapTipsTest {
  protected:
    void SetUp() override {
        MapTipsTest::SetUp();
        std::vector<std::string> maps;
        for (int i = 10; i < 50; ++i)
            maps.push_back("CTF-M" + std::to_string(i) + ".unr");
        game.AddMaps(maps);
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-M10.unr\r\nMaps[1]=\r\n");
        Open();
    }
    static std::string TextOf(HWND list, int item) {
        return ListBoxText(list, item) + "\r\nThis file gives no map information.";
    }
    static RECT Screen(HWND window) {
        RECT rect;
        GetWindowRect(window, &rect);
        return rect;
    }
    // Long enough for a tip to show where it would.
    static void WaitPastTheHoverTime() {
        UINT hover = 400;
        SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hover, 0);
        PumpMessages(static_cast<int>(hover) * 3);
    }
    static void MoveWithin(HWND list, int item, int dx) {
        RECT rect;
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect));
        PostMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(rect.left + 8 + dx, (rect.top + rect.bottom) / 2));
        PumpMessages(20);
    }
};

TEST_F(TipPlacementTest, AWheelScrollOrAKeyHidesTheTipAndItComesBackForTheEntryUnderThePointer) {
    SetFocus(installed());
    ASSERT_EQ(TipOver(installed(), 2), TextOf(installed(), 2));
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    SendInput(1, &wheel, sizeof wheel);
    ASSERT_TRUE(WaitUntil([&] {
        PumpMessages();
        return ListBox_GetTopIndex(installed()) > 0;
    }));
    EXPECT_EQ(ShownTip(), nullptr) << "hidden on the scroll";
    const int under = ListBox_GetTopIndex(installed()) + 2;
    // The pointer moves a pixel within the row it rests on, which now shows another entry.
    MoveWithin(installed(), under, 1);
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        PumpMessages();
        return (tip = ShownTip()) != nullptr;
    }));
    EXPECT_EQ(tip ? WindowText(tip) : "", TextOf(installed(), under));

    TypeKeys({VK_DOWN});
    EXPECT_EQ(ShownTip(), nullptr) << "hidden on a keyboard move";
    // The entry under the pointer shows its tip again as it moves, the same entry or another.
    const int now = ListBox_GetTopIndex(installed()) + 2;
    MoveWithin(installed(), now, 2);
    EXPECT_TRUE(WaitUntil([&] {
        PumpMessages();
        return (tip = ShownTip()) != nullptr;
    }));
    EXPECT_EQ(tip ? WindowText(tip) : "", TextOf(installed(), now));

    // A list too short to scroll: after a keyboard move the same entry is under the pointer.
    ASSERT_EQ(TipOver(playList(), 0), TextOf(playList(), 0));
    SetFocus(playList());
    TypeKeys({VK_DOWN});
    EXPECT_EQ(ShownTip(), nullptr);
    MoveWithin(playList(), 0, 2);
    EXPECT_TRUE(WaitUntil([&] {
        PumpMessages();
        return ShownTip() != nullptr;
    }));
}

TEST_F(TipPlacementTest, ADoubleClickHidesTheTipUntilThePointerReachesAnotherEntry) {
    ASSERT_EQ(TipOver(installed(), 1), TextOf(installed(), 1));
    DoubleClickItem(installed(), 1);
    EXPECT_EQ(ShownTip(), nullptr);
    MoveWithin(installed(), 1, 2);
    WaitPastTheHoverTime();
    EXPECT_EQ(ShownTip(), nullptr) << "still over the entry double-clicked";
    EXPECT_EQ(TipOver(installed(), 3), TextOf(installed(), 3)) << "another entry shows its tip";
}

// Beside the list, not over it: right of the installed list, left of the play list, and on the
// other side where the screen ends.
TEST_F(TipPlacementTest, TheTipStandsBesideTheListAndFlipsAtTheScreensEdge) {
    HWND tip = Hover(installed(), 0);
    ASSERT_NE(tip, nullptr);
    EXPECT_GE(Screen(tip).left, Screen(installed()).right);
    tip = Hover(playList(), 0);
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(Screen(tip).right, Screen(playList()).left);

    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The installed list's right edge a few pixels from the screen's.
    const RECT window = Screen(main());
    SetWindowPos(main(), nullptr, work.right - (Screen(installed()).right - window.left) - 4, 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    PumpMessages(50);
    tip = Hover(installed(), 1);
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(Screen(tip).right, Screen(installed()).left);
    // The play list's left edge a few pixels from the screen's left.
    SetWindowPos(main(), nullptr, work.left - (Screen(playList()).left - Screen(main()).left) + 4, 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    PumpMessages(50);
    tip = Hover(playList(), 0);
    ASSERT_NE(tip, nullptr);
    EXPECT_GE(Screen(tip).left, Screen(playList()).right);
    EXPECT_GE(Screen(tip).top, work.top);
}

// The selection moved by the keyboard shows the tip of the entry it reached, beside the list,
// after the hover time; the mouse moving takes it away.
TEST_F(MapTipsTest, TheKeyboardsSelectionShowsItsTipBesideTheList) {
    MapRecipe alpha;
    alpha.title = "Alpha Base";
    WriteMap("CTF-Alpha.unr", alpha);
    MapRecipe bravo;
    bravo.title = "Bravo Bridge";
    WriteMap("CTF-Bravo.unr", bravo);
    Open();
    SetCursorPos(0, 0);
    FocusForKeys(installed());
    ListBox_SetSel(installed(), TRUE, 0);
    ListBox_SetCaretIndex(installed(), 0);
    TypeKeys({VK_DOWN});
    PumpMessages(50);
    EXPECT_EQ(ShownTip(), nullptr) << "not before the hover time";
    HWND tip = nullptr;
    for (int waited = 0; waited < 3000 && !(tip = ShownTip()); waited += 20)
        PumpMessages(20);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(WindowText(tip).rfind("Bravo Bridge (CTF-Bravo.unr)", 0), 0u) << WindowText(tip);
    RECT tipRect, listRect;
    GetWindowRect(tip, &tipRect);
    GetWindowRect(installed(), &listRect);
    EXPECT_GE(tipRect.left, listRect.right) << "beside the list, not over it";
    PostMessageA(installed(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    PumpMessages(50);
    EXPECT_EQ(ShownTip(), nullptr);
}

} // namespace
