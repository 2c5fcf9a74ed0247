#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include <psapi.h>

#include <functional>

#include "PlayListHistory.h"
#include "frmAbout.h"
#include "mdlDragList.h"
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
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=A\r\nMaps[1]=B\r\nMaps[2]=C\r\nMaps[3]=\r\n"
                      "[Botpack.TDMMapList]\r\nMaps[0]=\r\n");
        game.AddMaps({"CTF-New.unr"});
        Open();
        SelectInstalled("CTF-New.unr");
    }
    // The play list as last loaded, with nothing to undo; the edits before are dropped.
    void Reload() const {
        const MessageBoxWatcher dropEdits(GetCurrentProcessId(), IDNO);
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
    // The same keys, delivered the same way, do act in the play list.
    FocusForKeys(playList());
    TypeKeys({Ctrl, VK_UP});
    EXPECT_EQ(ListItems(playList()), (Names{"B", "A", "C"}));
    TypeKeys({VK_DELETE});
    EXPECT_EQ(ListItems(playList()), (Names{"A", "C"}));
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
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=A\r\nMaps[1]=\r\n");
        FocusForKeys(focus);
        TypeKeys({Ctrl, 'S'});
        EXPECT_EQ(SavedFirstMap(), "CTF-Saved.unr");
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=A\r\nMaps[1]=B\r\nMaps[2]=C\r\nMaps[3]=\r\n");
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
    // The same keys, delivered the same way, do act in the main window.
    FocusForKeys(playList());
    TypeKeys({VK_DELETE});
    EXPECT_EQ(ListItems(playList()), (Names{"A", "C"}));
    TypeKeys({Ctrl, 'Z'});
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"}));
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

// Another program changed the play list after an edit: an undo or redo that no longer fits the
// list does nothing and the history goes, rather than take away entries that are not there.
TEST_F(KeyboardTest, UndoAndRedoLeaveAListChangedFromOutsideAsItIs) {
    const struct {
        const char *outside;
        std::function<void()> edit, change, step;
        Names shown;
    } cases[] = {
        {"emptied before a redo",
         [&] {
             ClickControl(cmdClear);
             PlayListUndo();
         },
         [&] { ListBox_ResetContent(playList()); }, [] { PlayListRedo(); }, Names{}},
        {"its first entry deleted before the undo of a move",
         [&] {
             ListBox_SetCurSel(playList(), 1);
             ClickControl(cmdDown);
         },
         [&] { ListBox_DeleteString(playList(), 0); }, [] { PlayListUndo(); }, Names{"C", "B"}},
    };
    for (const auto &c : cases) {
        SetPlayList({"A", "B", "C"});
        PlayListHistory::Clear();
        c.edit();
        c.change();
        c.step();
        EXPECT_EQ(ListItems(playList()), c.shown) << c.outside;
        EXPECT_EQ(PlayListHistory::UndoCount(), 0u) << c.outside;
        PlayListUndo();
        EXPECT_EQ(ListItems(playList()), c.shown) << c.outside;
    }
}

// Each addition leaves a list of its own length, so every undo step shows in the count.
TEST_F(KeyboardTest, AtLeast100StepsAreKept) {
    for (int i = 0; i < 120; ++i)
        cmdAddOne_Click();
    ASSERT_EQ(ListBox_GetCount(playList()), 123);
    for (int i = 0; i < 100; ++i)
        PlayListUndo();
    EXPECT_EQ(ListBox_GetCount(playList()), 23);
    for (int i = 0; i < 100; ++i)
        PlayListUndo();
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"}));
}

// Each map type keeps its history for the run: the last edit of a list is undone after
// switching away and back. The list saved on the way, or its dropped edits, stay in step.
TEST_F(KeyboardTest, EachMapTypeKeepsItsOwnHistory) {
    game.AddMaps({"DM-New.unr"});
    ClickControl(cmdAddOne);
    {
        const MessageBoxWatcher saveIt(GetCurrentProcessId(), IDYES);
        Click(optMapType(1));
    }
    EXPECT_EQ(ParseIni(game.ReadIni())["botpack.ctfmaplist"][3].second, "CTF-New.unr");
    ListBox_SetSel(installed(), TRUE, 0);
    ClickControl(cmdAddOne);
    {
        const MessageBoxWatcher dropIt(GetCurrentProcessId(), IDNO);
        Click(optMapType(0));
    }
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "CTF-New.unr"}));
    FocusForKeys(playList());
    TypeKeys({Ctrl, 'Z'});
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"})) << "the addition before the switch is undone";
    TypeKeys({Ctrl, 'Y'});
    Click(optMapType(1));
    EXPECT_TRUE(ListItems(playList()).empty());
    FocusForKeys(playList());
    TypeKeys({Ctrl, 'Y'});
    EXPECT_EQ(ListItems(playList()), Names{"DM-New.unr"}) << "the dropped edit can be redone";
    TypeKeys({Ctrl, 'Z'});
    EXPECT_TRUE(ListItems(playList()).empty());
}

// A list that another program changed in the file meanwhile is not the one the history
// leads to: its history starts anew.
TEST_F(KeyboardTest, AListChangedOnDiskStartsANewHistory) {
    ClickControl(cmdAddOne);
    {
        const MessageBoxWatcher saveIt(GetCurrentProcessId(), IDYES);
        Click(optMapType(1));
    }
    // As long as the saved list, so that undoing the old addition would show.
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=W\r\nMaps[1]=X\r\nMaps[2]=Y\r\nMaps[3]=Z\r\nMaps[4]=\r\n");
    Click(optMapType(0));
    FocusForKeys(playList());
    TypeKeys({Ctrl, 'Z'});
    EXPECT_EQ(ListItems(playList()), (Names{"W", "X", "Y", "Z"}));
    // Positive control: the same keys undo an edit of the list as loaded.
    SelectInstalled("CTF-New.unr");
    ClickControl(cmdAddOne);
    ASSERT_EQ(ListItems(playList()), (Names{"W", "X", "Y", "Z", "CTF-New.unr"}));
    TypeKeys({Ctrl, 'Z'});
    EXPECT_EQ(ListItems(playList()), (Names{"W", "X", "Y", "Z"}));
}

} // namespace

namespace {

// The process's commit charge: Wine 8 reports no PrivateUsage, but does report this.
SIZE_T PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

} // namespace

// Undo keeps what each edit changed: 200 edits of a 4,000-entry list, long moves among them,
// add no more than 5 MB (about 0.5 MB under Wine). Kept as whole lists, they took 22 MB.
TEST_F(KeyboardTest, TwoHundredEditsOfALongListStaySmall) {
    Names entries;
    for (int i = 0; i < 4000; ++i)
        entries.push_back("CTF-LongName" + std::to_string(i) + ".unr");
    SetPlayList(entries);
    PlayListHistory::Clear();
    // What is measured is the history, not the drawing: hidden, 400 edits take a second, not seven.
    ShowWindow(frmMap::hWnd(), SW_HIDE);
    const SIZE_T before = PrivateBytes();
    for (int i = 0; i < 50; ++i) {
        ListBox_SetCurSel(playList(), 0);
        RecordedMove(playList(), [this] { MoveItemTo(playList(), 3999); });
        ListBox_SetCurSel(playList(), 0);
        cmdDown_Click();
        cmdAddOne_Click();
        ListBox_SetCurSel(playList(), 0);
        cmdRemoveOne_Click();
    }
    const SIZE_T after = PrivateBytes();
    EXPECT_EQ(PlayListHistory::UndoCount(), 200u);
    EXPECT_LE(after - std::min(after, before), SIZE_T{5} << 20) << (after - before) / 1024 << " KB";
    for (int i = 0; i < 200; ++i)
        PlayListUndo();
    EXPECT_EQ(ListItems(playList()), entries);
}
