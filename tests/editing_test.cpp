#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "mdlTesk.h"

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

class EditingTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.AddMaps({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr"});
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-X.unr\r\nMaps[1]=CTF-Y.unr\r\n");
        Open();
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
    EXPECT_EQ(Count(1), "0");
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
    ClickControl(cmdSave);
    EXPECT_EQ(WindowText(control(lblInfo)),
              "Maps configured to run, please remember to save after making changes.");
}

} // namespace
