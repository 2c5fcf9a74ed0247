#include "MainWindowTest.h"
#include "MapFileWriter.h"

#include "ListBoxUtil.h"
#include "frmMapLayout.h"

namespace {

using namespace frmMap;
using Pixels = std::vector<std::vector<COLORREF>>;

constexpr char LongName[] = "CTF-AbandonedKeep-and-a-much-longer-name-than-the-list-shows.unr";

// The window's client area as the screen shows it, read in one copy: a pixel at a time takes
// seconds for a maximized list under Wine.
Pixels Capture(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    Pixels rows(static_cast<std::size_t>(std::max(0, height)));
    if (width <= 0 || height <= 0)
        return rows;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto *pixels = static_cast<const std::uint32_t *>(bits);
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)].assign(pixels + static_cast<std::ptrdiff_t>(y) * width,
                                                 pixels + static_cast<std::ptrdiff_t>(y + 1) * width);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return rows;
}

class WindowDrawingTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        MapRecipe face;
        face.title = "Facing Worlds";
        face.idealPlayerCount = "4-10";
        WriteFile(game.folder() + "\\maps\\CTF-Face.unr", MapFileBytes(face));
        game.AddMaps({LongName, "CTF-Coret.unr", "AS-Frigate.unr", "DOM-Condemned.unr"});
        game.WriteIni(
            std::string("[Botpack.CTFMapList]\r\nMaps[0]=") + LongName +
            "\r\nMaps[1]=CTF-Gone-with-a-name-long-enough-to-be-cut.unr\r\nMaps[2]=CTF-Face.unr\r\n");
    }

    void OpenAndRead() {
        Open();
        WaitForMapDetails();
        PumpMessages(50);
    }

    // Every control's pixels as the screen shows them, and the window's own.
    std::vector<Pixels> Screen() const {
        std::vector<Pixels> shots{Capture(main())};
        for (const ControlSpec &each : Controls)
            shots.push_back(Capture(control(each.id)));
        return shots;
    }

    void ExpectSameScreen(const std::vector<Pixels> &seen, const std::vector<Pixels> &fresh) const {
        ASSERT_EQ(seen.size(), fresh.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const char *what = i == 0 ? "the window" : Controls[i - 1].text;
            SCOPED_TRACE(i == 0 ? 0 : Controls[i - 1].id);
            ASSERT_EQ(seen[i].size(), fresh[i].size()) << what;
            int differing = 0;
            std::string where;
            for (std::size_t y = 0; y < seen[i].size(); ++y)
                for (std::size_t x = 0; x < seen[i][y].size() && x < fresh[i][y].size(); ++x)
                    if (seen[i][y][x] != fresh[i][y][x] && differing++ < 5)
                        where += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                 std::to_string(seen[i][y][x]) + " for " + std::to_string(fresh[i][y][x]);
            EXPECT_EQ(differing, 0) << what << where;
        }
    }

    // The list's pixels, then the same after it has drawn itself anew.
    std::pair<Pixels, Pixels> AsShownAndRedrawn(HWND list) const {
        PumpMessages(50);
        Pixels shown = Capture(list);
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return {shown, Capture(list)};
    }
};

// The mouse pressed on the window's bottom right corner and dragged, as a user sizes it by its
// frame: the system's sizing loop runs, sizing the window at each step.
void FrameDrag(HWND window, int dx, int dy, int steps) {
    RECT rect;
    GetWindowRect(window, &rect);
    const POINT corner{rect.right - 2, rect.bottom - 2};
    ThreadedMouseDrag(corner, {corner.x + dx, corner.y + dy}, steps, 25);
    PumpMessages(200);
}

TEST_F(WindowDrawingTest, AFrameDragDrawsEveryControlAsAFreshStartAtThatSize) {
    OpenAndRead();
    SetForegroundWindow(main());
    PumpMessages(50);
    RECT before, after;
    GetWindowRect(main(), &before);
    FrameDrag(main(), 190, 110, 12);
    GetWindowRect(main(), &after);
    ASSERT_EQ(after.right - after.left, before.right - before.left + 190)
        << "the frame drag sized the window";
    ASSERT_EQ(after.bottom - after.top, before.bottom - before.top + 110);
    const std::vector<Pixels> dragged = Screen();
    // Closed and started again, at the size it keeps.
    SendMessageA(main(), WM_CLOSE, 0, 0);
    PumpMessages();
    ASSERT_EQ(main(), nullptr);
    OpenAndRead();
    RECT fresh;
    GetWindowRect(main(), &fresh);
    ASSERT_EQ(fresh.right - fresh.left, after.right - after.left);
    ExpectSameScreen(dragged, Screen());
}

TEST_F(WindowDrawingTest, MaximizingAndScrollingSidewaysRedrawTheEntriesWhole) {
    OpenAndRead();
    ShowWindow(main(), SW_MAXIMIZE);
    for (HWND list : {installed(), playList()}) {
        auto [shown, redrawn] = AsShownAndRedrawn(list);
        EXPECT_EQ(shown, redrawn) << "maximized";
    }
    ShowWindow(main(), SW_RESTORE);
    for (HWND list : {installed(), playList()}) {
        auto [shown, redrawn] = AsShownAndRedrawn(list);
        EXPECT_EQ(shown, redrawn) << "restored";
        for (int step = 0; step < 3; ++step)
            SendMessageA(list, WM_HSCROLL, SB_LINERIGHT, 0);
        std::tie(shown, redrawn) = AsShownAndRedrawn(list);
        EXPECT_EQ(shown, redrawn) << "scrolled sideways";
    }
}

// The marks of a long name stand at the list's right edge, whole; the name before them ends in
// "...".
TEST_F(WindowDrawingTest, MarksStayInSightOnLongNames) {
    OpenAndRead();
    RedrawWindow(main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const struct {
        HWND list;
        const char *name;
        const char *marks;
    } cases[] = {
        {installed(), LongName, "(in play list)"},
        {playList(), "CTF-Gone-with-a-name-long-enough-to-be-cut.unr", "(not installed)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.marks);
        const int item = ListBox_FindStringExact(c.list, -1, c.name);
        ASSERT_GE(item, 0);
        RECT row, client;
        ListBox_GetItemRect(c.list, item, &row);
        GetClientRect(c.list, &client);
        // The marks drawn by hand, black on white, in the list's font.
        HDC screen = GetDC(c.list);
        HDC memory = CreateCompatibleDC(screen);
        const int height = row.bottom - row.top;
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, height);
        const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        const HGDIOBJ oldFont = SelectObject(memory, GetWindowFont(c.list));
        SIZE extent{};
        GetTextExtentPoint32A(memory, c.marks, static_cast<int>(std::string(c.marks).size()), &extent);
        RECT area{0, 0, client.right, height};
        FillRect(memory, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT text{client.right - 2 - extent.cx, 0, client.right - 2, height};
        SetTextColor(memory, RGB(0, 0, 0));
        SetBkMode(memory, TRANSPARENT);
        DrawTextA(memory, c.marks, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        int darkExpected = 0, darkSeen = 0, differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = text.left; x < text.right; ++x) {
                const bool expected = GetPixel(memory, x, y) == RGB(0, 0, 0);
                const COLORREF seen = GetPixel(screen, x, row.top + y);
                const bool dark = GetRValue(seen) < 128;
                darkExpected += expected;
                darkSeen += dark;
                differing += expected != dark;
            }
        SelectObject(memory, oldFont);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(c.list, screen);
        EXPECT_GT(darkExpected, 20);
        EXPECT_EQ(differing, 0) << darkSeen << " dark pixels where the marks draw " << darkExpected;
    }
}

// After the file name, in grey, the title and the player count the map states; the entries'
// texts stay the names alone, which Save writes and a screen reader reads.
TEST_F(WindowDrawingTest, EntriesShowTitleAndPlayerCountAfterTheName) {
    OpenAndRead();
    EXPECT_EQ(EntryDetails("CTF-Face.unr"), "Facing Worlds \xB7 4-10");
    EXPECT_EQ(EntryDetails("ctf-face.unr"), "Facing Worlds \xB7 4-10") << "the play list's names in any case";
    EXPECT_EQ(EntryDetails("CTF-Coret.unr"), "") << "an empty file states nothing";
    RedrawWindow(main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND list : {installed(), playList()}) {
        const int item = ListBox_FindStringExact(list, -1, "CTF-Face.unr");
        ASSERT_GE(item, 0);
        EXPECT_EQ(ListBoxText(list, item), "CTF-Face.unr");
        RECT row;
        ListBox_GetItemRect(list, item, &row);
        const Pixels pixels = Capture(list);
        int grey = 0;
        for (int y = std::max(0L, row.top); y < row.bottom; ++y)
            grey += static_cast<int>(std::count(pixels[static_cast<std::size_t>(y)].begin(),
                                                pixels[static_cast<std::size_t>(y)].end(), 0x6E6E6Eu));
        EXPECT_GT(grey, 20) << "the details drawn in grey";
    }
}

// A filter kept from one map type hides every map of another: the list says so.
TEST_F(WindowDrawingTest, AnEmptyFilteredListSaysWhyInItsMiddle) {
    OpenAndRead();
    Click(optMapType(2));
    SetWindowTextA(control(txtFilter), "dom-notamap");
    Click(optMapType(3));
    PumpMessages(50);
    EXPECT_EQ(EmptyFilterText(), "No Assault map matches \"dom-notamap\". Escape clears the filter.");
    EXPECT_EQ(Count(0), "0 of 1");
    RedrawWindow(installed(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const Pixels pixels = Capture(installed());
    const COLORREF background = Capture(installed())[0][0];
    std::vector<int> inkRows;
    for (std::size_t y = 0; y < pixels.size(); ++y)
        if (std::any_of(pixels[y].begin(), pixels[y].end(), [&](COLORREF c) { return c != background; }))
            inkRows.push_back(static_cast<int>(y));
    ASSERT_FALSE(inkRows.empty()) << "the list says nothing";
    const int middle = static_cast<int>(pixels.size()) / 2;
    EXPECT_LT(inkRows.front(), middle);
    EXPECT_GT(inkRows.back(), middle);
    EXPECT_LT(std::abs(inkRows.front() + inkRows.back() - 2 * middle), 16) << "centred";
    SetWindowTextA(control(txtFilter), "");
    EXPECT_EQ(EmptyFilterText(), "");
}

} // namespace
