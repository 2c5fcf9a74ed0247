#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "mdlTesk.h"

#include <algorithm>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

class EditingTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.AddMaps({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr"});
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-X.unr\r\nMaps[1]=CTF-Y.unr\r\nMaps[2]=\r\n");
        Open();
        // The guidance label shows the reading's progress until every map's details are in.
        WaitForMapDetails();
        before = ListItems(installed());
    }
    void TearDown() override {
        EXPECT_EQ(ListItems(installed()), before) << "edits never change the installed list";
        MainWindowTest::TearDown();
    }
    Names before;
};

TEST_F(EditingTest, AddAppendsTheSelectedMapEachTime) {
    SelectInstalled("CTF-B.unr");
    ClickControl(cmdAddOne);
    ClickControl(cmdAddOne);
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-X.unr", "CTF-Y.unr", "CTF-B.unr", "CTF-B.unr"}));
    EXPECT_EQ(Count(1), "4");
    EXPECT_EQ(ListBox_GetSelCount(installed()), 1);
    EXPECT_GT(ListBox_GetSel(installed(), ListBox_FindStringExact(installed(), -1, "CTF-B.unr")), 0);
    EXPECT_EQ(ListBox_GetItemData(playList(), 3), 0);
}

TEST_F(EditingTest, AddWithNothingSelectedOrNothingInstalledAddsNothing) {
    ClickControl(cmdAddOne);
    EXPECT_EQ(Count(1), "2");
    Click(optMapType(3));
    ListBox_SetSel(installed(), TRUE, 0);
    ClickControl(cmdAddOne);
    DoubleClickItem(installed(), 0);
    EXPECT_EQ(Count(1), "7") << "Assault's built-in list";
    Click(optMapType(0));
}

TEST_F(EditingTest, The33rdEntrySetsTooManyMapsAndRemovingOneClearsIt) {
    SelectInstalled("CTF-A.unr");
    for (int i = 0; i < 30; ++i)
        ClickControl(cmdAddOne);
    EXPECT_EQ(Count(1), "32");
    EXPECT_FALSE(TooManyMaps);
    ClickControl(cmdAddOne);
    EXPECT_EQ(Count(1), "33");
    EXPECT_TRUE(TooManyMaps);
    ListBox_SetCurSel(playList(), 0);
    ClickControl(cmdRemoveOne);
    EXPECT_EQ(Count(1), "32");
    EXPECT_FALSE(TooManyMaps);
}

TEST_F(EditingTest, RemoveSelectsTheEntryThatTakesItsPlace) {
    SetPlayList({"CTF-X.unr", "CTF-Y.unr", "CTF-Z.unr"});
    ListBox_SetCurSel(playList(), 1);
    ClickControl(cmdRemoveOne);
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-X.unr", "CTF-Z.unr"}));
    EXPECT_EQ(ListBox_GetCurSel(playList()), 1);
    // The last entry gone, the one before it is the last.
    ClickControl(cmdRemoveOne);
    EXPECT_EQ(ListItems(playList()), Names{"CTF-X.unr"});
    EXPECT_EQ(ListBox_GetCurSel(playList()), 0);
    ClickControl(cmdRemoveOne);
    EXPECT_EQ(ListItems(playList()), Names{});
    EXPECT_EQ(ListBox_GetCurSel(playList()), LB_ERR);
    ClickControl(cmdRemoveOne);
    EXPECT_EQ(Count(1), "0");
}

TEST_F(EditingTest, ClearEmptiesTheListAndClearsTooManyMaps) {
    SetPlayList(Names(40, "CTF-A.unr"));
    EXPECT_TRUE(TooManyMaps);
    ClickControl(cmdClear);
    EXPECT_EQ(ListBox_GetCount(playList()), 0);
    EXPECT_EQ(Count(1), "0");
    EXPECT_FALSE(TooManyMaps);
    ClickControl(cmdClear);
    EXPECT_EQ(Count(1), "0");
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(100);
    EXPECT_TRUE(watcher.Seen().empty()) << "the cleared list is not refused";
    EXPECT_EQ(ParseIni(game.ReadIni())["botpack.ctfmaplist"].front(),
              std::make_pair(std::string("Maps[0]"), std::string()));
}

TEST_F(EditingTest, DoubleClickActsOnTheClickedListOnly) {
    ListBox_SetCurSel(playList(), 1);
    DoubleClickItem(installed(), 2);
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-X.unr", "CTF-Y.unr", ListItems(installed())[2]}));
    DoubleClickItem(playList(), 0);
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Y.unr", ListItems(installed())[2]}));
    EXPECT_EQ(Count(1), "2");
}

TEST_F(EditingTest, DoubleClickOnAnEmptyPlayListRemovesNothing) {
    ClickControl(cmdClear);
    SendMessageA(playList(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 200));
    PumpMessages();
    EXPECT_EQ(Count(1), "0");
}

TEST_F(EditingTest, InfoTextFollowsTheListThatGotTheFocus) {
    EXPECT_EQ(WindowText(control(lblInfo)), "Pick a map type, then build its play list and click Save.");
    SetFocus(installed());
    EXPECT_EQ(WindowText(control(lblInfo)), "Maps available in your MAPS folder.");
    SetFocus(playList());
    EXPECT_EQ(WindowText(control(lblInfo)),
              "Maps configured to run, please remember to save after making changes.");
    SetFocus(control(cmdSave));
    EXPECT_EQ(WindowText(control(lblInfo)),
              "Maps configured to run, please remember to save after making changes.");
}

} // namespace

namespace {

std::string TimeNow() {
    char text[64] = {};
    GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, text, sizeof text);
    return text;
}

// How many of the control's pixels on the screen are of `colour`.
std::size_t PixelsOf(HWND control, COLORREF colour) {
    std::size_t count = 0;
    for (const auto &row : ClientPixels(control))
        count += static_cast<std::size_t>(std::count(row.begin(), row.end(), colour));
    return count;
}

constexpr COLORREF DarkRed = RGB(160, 0, 0);

} // namespace

// A save that succeeds is reported in the guidance line only, never in a message box.
TEST_F(EditingTest, SaveSaysWhatItSavedWhereUntilTheNextEdit) {
    const MessageBoxWatcher watcher;
    // The folder named as the disk spells it, not as the path to the file was written.
    // Through another name: Wine takes a rename to the same name in another case for no change.
    ASSERT_TRUE(MoveFileA((game.folder() + "\\system").c_str(), (game.folder() + "\\renamed").c_str()));
    ASSERT_TRUE(MoveFileA((game.folder() + "\\renamed").c_str(), (game.folder() + "\\System").c_str()));
    SetFocus(playList());
    const std::string before = TimeNow();
    ClickControl(cmdSave);
    const std::string shown = WindowText(control(lblInfo));
    const std::string saved = "Saved 2 maps to System\\UnrealTournament.ini at ";
    EXPECT_TRUE(shown == saved + before || shown == saved + TimeNow()) << shown;
    SetFocus(installed());
    EXPECT_EQ(WindowText(control(lblInfo)), shown) << "until the next edit";
    SelectInstalled("CTF-A.unr");
    ClickControl(cmdAddOne);
    EXPECT_EQ(WindowText(control(lblInfo)), "Maps available in your MAPS folder.");
    ClickControl(cmdSave);
    EXPECT_EQ(WindowText(control(lblInfo)).rfind("Saved 3 maps to ", 0), 0u);
    ListBox_SetCurSel(playList(), 0);
    ClickControl(cmdDown);
    EXPECT_EQ(WindowText(control(lblInfo)), "Maps available in your MAPS folder.") << "a move is an edit";
    SetPlayList({"CTF-A.unr"});
    ClickControl(cmdSave);
    EXPECT_EQ(WindowText(control(lblInfo)).rfind("Saved 1 map to ", 0), 0u);
    EXPECT_TRUE(watcher.Seen().empty());
}

// Over the limit the count turns dark red at once, the guidance says how many to remove, and
// Save's refusal says the same and where longer lists come from.
TEST_F(EditingTest, OverTheLimitTheCountTheGuidanceAndTheRefusalSaySo) {
    SelectInstalled("CTF-A.unr");
    for (int i = 0; i < 30; ++i)
        ClickControl(cmdAddOne);
    UpdateWindow(main());
    EXPECT_EQ(PixelsOf(lblMapCount(1), DarkRed), 0u);
    EXPECT_GT(PixelsOf(lblMapCount(1), RGB(0, 0, 0)), 0u);
    for (int i = 0; i < 20; ++i)
        ClickControl(cmdAddOne);
    UpdateWindow(main());
    EXPECT_EQ(Count(1), "52");
    EXPECT_GT(PixelsOf(lblMapCount(1), DarkRed), 0u);
    EXPECT_EQ(PixelsOf(lblMapCount(1), RGB(0, 0, 0)), 0u);
    EXPECT_EQ(WindowText(control(lblInfo)),
              "Too many maps: 52 in a list that keeps 32. Remove 20 to save it.");
    {
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "Too many maps in list, MAX is 32!\n\nThe list holds 52 maps: remove 20 to save it.\n\n"
                  "The game's current patches (469c and later) keep up to 4,096 maps in a list, once the "
                  "game itself has written its list into this file; choose the map type again after that.");
    }
    for (int i = 0; i < 20; ++i) {
        ListBox_SetCurSel(playList(), 0);
        ClickControl(cmdRemoveOne);
    }
    UpdateWindow(main());
    EXPECT_EQ(PixelsOf(lblMapCount(1), DarkRed), 0u);
    EXPECT_EQ(WindowText(control(lblInfo)), "Pick a map type, then build its play list and click Save.");
}
