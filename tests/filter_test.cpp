// The filter over the installed list, typed with real keys, and the reading of the maps'
// details behind it.
#include "MainWindowTest.h"

#include "MapDetailsReading.h"
#include "MapFileWriter.h"

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

constexpr char StartText[] = "Pick a map type, then build its play list and click Save.";

MapRecipe Map(const char *title, const char *author, const char *players) {
    MapRecipe recipe;
    recipe.title = title;
    recipe.author = author;
    recipe.idealPlayerCount = players;
    recipe.screenshot = ScreenshotKind::None;
    return recipe;
}

class FilterTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        DeleteFileA(MapDetailsCachePath().c_str());
        WriteMap("CTF-Alpha.unr", Map("Snow Fortress", "Ann", "4-6"));
        WriteMap("CTF-Beta.unr", Map("Desert Base", "Bob", "8-12"));
        WriteMap("CTF-Gamma.unr", Map("Snowy Peak", "Carl", "2-4"));
        WriteFile(game.folder() + "\\maps\\CTF-Delta.unr", "no map");
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Beta.unr\r\nMaps[1]=\r\n");
        Open();
        ASSERT_TRUE(WaitUntilRead());
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        DeleteFileA(MapDetailsCachePath().c_str());
    }
    void WriteMap(const std::string &name, const MapRecipe &recipe) const {
        WriteFile(game.folder() + "\\maps\\" + name, MapFileBytes(recipe));
    }
    HWND filter() const { return control(txtFilter); }
    std::string Guidance() const { return WindowText(control(lblInfo)); }
    bool WaitUntilRead() const {
        return WaitUntil([&] {
            PumpMessages();
            return Guidance().rfind("Reading map details", 0) != 0;
        });
    }
    // Real key presses of the text's letters, digits, blanks and dashes, one after another.
    void Type(const std::string &text) const {
        std::vector<INPUT> inputs;
        for (const char c : text) {
            const WORD key = c == ' '   ? VK_SPACE
                             : c == '-' ? VK_OEM_MINUS
                                        : static_cast<WORD>(toupper(static_cast<unsigned char>(c)));
            for (const DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
                INPUT input{};
                input.type = INPUT_KEYBOARD;
                input.ki.wVk = key;
                input.ki.dwFlags = flags;
                inputs.push_back(input);
            }
        }
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        WaitUntil([&] {
            PumpMessages();
            return WindowText(filter()).size() >= text.size();
        });
        PumpMessages(20);
    }
};

TEST_F(FilterTest, TypingFindsMapsByNameTitleAuthorAndPlayerCount) {
    EXPECT_EQ(Guidance(), StartText) << "the progress gives way to the guidance";
    FocusForKeys(filter());
    struct Case {
        const char *typed;
        Names shown;
        const char *count;
    };
    const Case cases[] = {
        {"beta", {"CTF-Beta.unr"}, "1 of 4"},                   // file name
        {"SNOW", {"CTF-Alpha.unr", "CTF-Gamma.unr"}, "2 of 4"}, // title, any case
        {"carl", {"CTF-Gamma.unr"}, "1 of 4"},                  // author
        {"8-12", {"CTF-Beta.unr"}, "1 of 4"},                   // ideal player count
        {"snow ann", {"CTF-Alpha.unr"}, "1 of 4"},              // every word
        {"delta", {"CTF-Delta.unr"}, "1 of 4"},                 // no map: its name only
        {"zzz", {}, "0 of 4"},
    };
    for (const Case &c : cases) {
        Type(c.typed);
        EXPECT_EQ(ListItems(installed()), c.shown) << c.typed;
        EXPECT_EQ(Count(0), c.count) << c.typed;
        TypeKeys({VK_ESCAPE});
        EXPECT_EQ(WindowText(filter()), "") << "Escape clears the box";
        EXPECT_EQ(Count(0), "4");
        ASSERT_TRUE(IsWindow(main())) << "Escape in the box does not close the window";
    }
    EXPECT_EQ(ListItems(installed()),
              (Names{"CTF-Alpha.unr", "CTF-Beta.unr", "CTF-Delta.unr", "CTF-Gamma.unr"}));
    // Positive control: elsewhere Escape closes the window.
    FocusForKeys(installed());
    TypeKeys({VK_ESCAPE});
    EXPECT_FALSE(IsWindow(main()));
}

TEST_F(FilterTest, TheFilterChangesNeitherThePlayListNorWhatSaveWrites) {
    FocusForKeys(filter());
    Type("snow");
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Beta.unr"})) << "Beta is filtered out but stays";
    EXPECT_EQ(Count(1), "1");
    // Down moves into the list at its first entry.
    TypeKeys({VK_DOWN});
    EXPECT_EQ(GetFocus(), installed());
    EXPECT_GT(ListBox_GetSel(installed(), 0), 0);
    ClickControl(cmdAddOne);
    ClickControl(cmdSave);
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Beta.unr", "CTF-Alpha.unr"}));
    EXPECT_EQ(ParseIni(game.ReadIni())["botpack.ctfmaplist"],
              PlayListKeys({"CTF-Beta.unr", "CTF-Alpha.unr"}));
}

TEST_F(FilterTest, TheTextStaysForTheNextMapType) {
    WriteMap("DM-Snowfall.unr", Map("Fall", "Dee", "2"));
    WriteMap("DM-Other.unr", Map("Other", "Eve", "2"));
    FocusForKeys(filter());
    Type("snow");
    Click(optMapType(1));
    ASSERT_TRUE(WaitUntilRead());
    EXPECT_EQ(WindowText(filter()), "snow");
    EXPECT_EQ(ListItems(installed()), (Names{"DM-Snowfall.unr"}));
    EXPECT_EQ(Count(0), "1 of 2");
}

TEST_F(FilterTest, TitleMatchesAppearAsTheDetailsArrive) {
    FocusForKeys(filter());
    Type("peak");
    // Loaded again: the list shows the name matches only until the details come.
    optMapType_Click(0);
    EXPECT_EQ(Guidance(), "Reading map details: 0 of 4");
    EXPECT_EQ(ListItems(installed()), Names{});
    ASSERT_TRUE(WaitUntilRead());
    EXPECT_EQ(ListItems(installed()), (Names{"CTF-Gamma.unr"}));
    EXPECT_EQ(Count(0), "1 of 4");
    EXPECT_EQ(Guidance(), StartText);
}

TEST_F(FilterTest, ClosingTheWindowStopsTheReading) {
    const int threads = ThreadsOfThisProcess();
    optMapType_Click(0);
    DestroyWindow(main());
    EXPECT_EQ(ThreadsOfThisProcess(), threads);
    // Positive control: a load starts a worker, which ends once it has read everything.
    Open();
    EXPECT_TRUE(WaitUntilRead());
}

TEST_F(FilterTest, TheEmptyBoxShowsWhatItFiltersUntilItHasTheFocus) {
    const auto greyPixels = [&] {
        UpdateWindow(filter());
        int count = 0;
        for (const auto &row : ClientPixels(filter()))
            // A grey of 5 to 1 on white: the system's, A6A6A6 under Wine, is too light to read.
            count += static_cast<int>(std::count(row.begin(), row.end(), RGB(110, 110, 110)));
        return count;
    };
    FocusForKeys(installed());
    EXPECT_GT(greyPixels(), 20) << "the hint is drawn";
    FocusForKeys(filter());
    EXPECT_EQ(greyPixels(), 0) << "and gives way to the caret";
    Type("x");
    FocusForKeys(installed());
    EXPECT_EQ(greyPixels(), 0) << "and to the text";
}

// A reading stopped while it was blocked may post after the reading that followed it: the new
// reading still finishes, though it posts only once until its texts are taken.
TEST_F(FilterTest, AMessageOfAStoppedReadingLeavesTheNextOneToFinish) {
    optMapType_Click(0);
    // Everything but the readings' messages goes on, until the new reading has posted.
    MSG msg;
    const bool posted = WaitUntil([&] {
        for (const auto &[first, last] :
             {std::pair<UINT, UINT>{0, WM_MAPDETAILS - 1}, {WM_MAPDETAILS + 1, ~0u}})
            while (PeekMessageA(&msg, nullptr, first, last, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        return PeekMessageA(&msg, main(), WM_MAPDETAILS, WM_MAPDETAILS, PM_NOREMOVE) != FALSE;
    });
    ASSERT_TRUE(posted);
    // Generation 0 is no reading's: every reading's is higher.
    PostMessageA(main(), WM_MAPDETAILS, 0, 0);
    EXPECT_TRUE(WaitUntilRead()) << Guidance();
    EXPECT_EQ(Guidance(), StartText);
}

} // namespace
