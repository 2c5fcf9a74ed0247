#include "MainWindowTest.h"

#include "PlayListHistory.h"
#include "frmAbout.h"
#include "mdlTesk.h"

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

constexpr WORD Ctrl = VK_CONTROL;

// Real key presses reach the window as a user's keyboard gives them.
class KeyboardTest : public MainWindowTest {
  public:
    // For the table of edits below.
    using MainWindowTest::ClickControl;
    using MainWindowTest::DragPlayListEntry;
    using MainWindowTest::FocusForKeys;
    using MainWindowTest::installed;
    using MainWindowTest::playList;

  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=A\r\nMaps[1]=B\r\nMaps[2]=C\r\n");
        game.AddMaps({"CTF-New.unr"});
        Open();
        SelectInstalled("CTF-New.unr");
    }
    // The play list as last loaded, with nothing to undo.
    void Reload() const {
        optMapType_Click(0);
        SelectInstalled("CTF-New.unr");
    }
    int Selected() const { return ListBox_GetCurSel(playList()); }
    std::string SavedFirstMap() const { return ParseIni(game.ReadIni())["botpack.ctfmaplist"][0].second; }
};

TEST_F(KeyboardTest, PlayListKeysDoWhatTheirButtonsDo) {
    const struct {
        const char *name;
        std::vector<WORD> keys;
        int selected;
        Names entries;
        int selectedAfter;
    } cases[] = {
        {"Delete", {VK_DELETE}, 1, {"A", "C"}, 1}, // the entry that took its place
        {"Ctrl+Up", {Ctrl, VK_UP}, 2, {"A", "C", "B"}, 1},
        {"Ctrl+Down", {Ctrl, VK_DOWN}, 0, {"B", "A", "C"}, 1},
        {"Ctrl+Up on the first entry", {Ctrl, VK_UP}, 0, {"A", "B", "C"}, 0},
        {"plain Down moves the selection only", {VK_DOWN}, 0, {"A", "B", "C"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        ListBox_SetCurSel(playList(), c.selected);
        SetWindowTextA(lblMapCount(1), "stale");
        FocusForKeys(playList());
        TypeKeys(c.keys);
        EXPECT_EQ(ListItems(playList()), c.entries);
        EXPECT_EQ(Selected(), c.selectedAfter);
        if (c.keys[0] == VK_DELETE) {
            EXPECT_EQ(Count(1), "2") << "the count is refreshed";
        }
    }
}

TEST_F(KeyboardTest, PlayListKeysElsewhereLeaveThePlayListAlone) {
    for (HWND focus : {installed(), control(cmdSave)}) {
        ListBox_SetCurSel(playList(), 1);
        FocusForKeys(focus);
        TypeKeys({VK_DELETE});
        TypeKeys({Ctrl, VK_UP});
        EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"}));
    }
}

TEST_F(KeyboardTest, EnterAndEscapeKeepTheirMeaning) {
    FocusForKeys(playList());
    TypeKeys({VK_RETURN});
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"}));
    ASSERT_NE(main(), nullptr);
    TypeKeys({VK_ESCAPE});
    EXPECT_EQ(main(), nullptr) << "Escape acts as Exit";
}

TEST_F(KeyboardTest, CtrlSSavesFromAnyControl) {
    for (HWND focus : {playList(), installed(), control(cmdClear)}) {
        Reload();
        SetPlayList({"CTF-Saved.unr"});
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=A\r\n");
        FocusForKeys(focus);
        TypeKeys({Ctrl, 'S'});
        EXPECT_EQ(SavedFirstMap(), "CTF-Saved.unr");
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=A\r\nMaps[1]=B\r\nMaps[2]=C\r\n");
    }
}

TEST_F(KeyboardTest, TheAboutWindowTakesNoneOfTheKeys) {
    ClickControl(cmdAbout);
    ListBox_SetCurSel(playList(), 1);
    FocusForKeys(GetDlgItem(frmAbout::hWnd(), frmAbout::cmdOK));
    const std::string before = game.ReadIni();
    TypeKeys({Ctrl, 'S'});
    TypeKeys({VK_DELETE});
    TypeKeys({Ctrl, 'Z'});
    EXPECT_EQ(game.ReadIni(), before);
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"}));
    EXPECT_NE(frmAbout::hWnd(), nullptr);
}

// Every kind of edit, undone with Ctrl+Z and redone with Ctrl+Y: the list, its count, and the
// selection as it was before the edit (undo) and after it (redo).
TEST_F(KeyboardTest, UndoAndRedoEveryKindOfEdit) {
    const struct {
        const char *name;
        void (*edit)(KeyboardTest &test);
        Names after;
        int selectedAfterRedo, selectedAfterUndo;
    } cases[] = {
        {"add",
         [](KeyboardTest &t) {
             ListBox_SetCurSel(t.playList(), 1);
             t.ClickControl(cmdAddOne);
         },
         {"A", "B", "C", "CTF-New.unr"},
         3,
         1},
        {"add by double-click",
         [](KeyboardTest &t) {
             ListBox_SetCurSel(t.playList(), 2);
             DoubleClickItem(t.installed(), 0);
         },
         {"A", "B", "C", "CTF-New.unr"},
         3,
         2},
        {"remove",
         [](KeyboardTest &t) {
             ListBox_SetCurSel(t.playList(), 1);
             t.ClickControl(cmdRemoveOne);
         },
         {"A", "C"},
         1,
         1},
        {"remove by double-click",
         [](KeyboardTest &t) { DoubleClickItem(t.playList(), 1); },
         {"A", "C"},
         1,
         1},
        {"remove by Delete",
         [](KeyboardTest &t) {
             ListBox_SetCurSel(t.playList(), 1);
             t.FocusForKeys(t.playList());
             TypeKeys({VK_DELETE});
         },
         {"A", "C"},
         1,
         1},
        {"clear",
         [](KeyboardTest &t) {
             ListBox_SetCurSel(t.playList(), 2);
             t.ClickControl(cmdClear);
         },
         {},
         -1,
         2},
        {"up",
         [](KeyboardTest &t) {
             ListBox_SetCurSel(t.playList(), 2);
             t.ClickControl(cmdUp);
         },
         {"A", "C", "B"},
         1,
         2},
        {"down by Ctrl+Down",
         [](KeyboardTest &t) {
             ListBox_SetCurSel(t.playList(), 0);
             t.FocusForKeys(t.playList());
             TypeKeys({Ctrl, VK_DOWN});
         },
         {"B", "A", "C"},
         1,
         0},
        {"drag and drop", [](KeyboardTest &t) { t.DragPlayListEntry(2, 0); }, {"C", "A", "B"}, 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        c.edit(*this);
        ASSERT_EQ(ListItems(playList()), c.after);
        FocusForKeys(control(cmdSave));
        TypeKeys({Ctrl, 'Z'});
        EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"}));
        EXPECT_EQ(Count(1), "3");
        EXPECT_EQ(Selected(), c.selectedAfterUndo);
        TypeKeys({Ctrl, 'Y'});
        EXPECT_EQ(ListItems(playList()), c.after);
        EXPECT_EQ(Count(1), std::to_string(c.after.size()));
        EXPECT_EQ(Selected(), c.selectedAfterRedo);
    }
}

TEST_F(KeyboardTest, UndoWalksBackToTheLoadedListAndNoFurther) {
    ClickControl(cmdAddOne);
    ListBox_SetCurSel(playList(), 0);
    ClickControl(cmdDown);
    ClickControl(cmdSave);
    ClickControl(cmdClear);
    FocusForKeys(playList());
    for (int i = 0; i < 4; ++i)
        TypeKeys({Ctrl, 'Z'});
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"})) << "Save keeps the history";
    TypeKeys({Ctrl, VK_SHIFT, 'Z'});
    TypeKeys({Ctrl, 'Y'});
    EXPECT_EQ(ListItems(playList()), (Names{"B", "A", "C", "CTF-New.unr"}));
    ClickControl(cmdAddOne);
    TypeKeys({Ctrl, 'Y'});
    EXPECT_EQ(ListItems(playList()), (Names{"B", "A", "C", "CTF-New.unr", "CTF-New.unr"}))
        << "a new edit ends what could be redone";
}

TEST_F(KeyboardTest, UndoKeepsTheOverLimitStateInStep) {
    SetPlayList(Names(32, "A"));
    PlayListHistory::Clear();
    ClickControl(cmdAddOne);
    EXPECT_TRUE(TooManyMaps);
    frmMap::PlayListUndo();
    EXPECT_FALSE(TooManyMaps);
    EXPECT_EQ(Count(1), "32");
    frmMap::PlayListRedo();
    EXPECT_TRUE(TooManyMaps);
}

TEST_F(KeyboardTest, AtLeast100StepsAreKept) {
    ListBox_SetCurSel(playList(), 0);
    for (int i = 0; i < 150; ++i)
        i % 2 ? cmdUp_Click() : cmdDown_Click();
    for (int i = 0; i < 150; ++i)
        PlayListUndo();
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"}));
}

TEST_F(KeyboardTest, ChoosingAnotherMapTypeStartsAnEmptyHistory) {
    ClickControl(cmdAddOne);
    Click(optMapType(1));
    EXPECT_EQ(PlayListHistory::UndoCount(), 0u);
    Click(optMapType(0));
    FocusForKeys(playList());
    TypeKeys({Ctrl, 'Z'});
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"}));
}

} // namespace
