// Several installed maps at once: picked with the real mouse and keys, added in list order as
// one step for undo, with the last one added selected in the play list.
#include "MainWindowTest.h"

#include "ListBoxUtil.h"
#include "PlayListHistory.h"

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

constexpr WORD Ctrl = VK_CONTROL, Shift = VK_SHIFT;

void SendKeys(const std::vector<WORD> &keys, DWORD flags) {
    for (const WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
        SendInput(1, &input, sizeof input);
    }
}

// The Insert key of the block above the arrows, which the keyboard sends as an extended key.
void PressInsert() {
    for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_INSERT;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(VK_INSERT, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | up;
        SendInput(1, &input, sizeof input);
    }
    PumpMessages(60);
}

// A real click on entry `index` of `list`, with `held` keys down through it.
void ClickEntry(HWND list, int index, const std::vector<WORD> &held = {}) {
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &at);
    SendKeys(held, 0);
    for (const DWORD button : {DWORD{0}, DWORD{MOUSEEVENTF_LEFTDOWN}, DWORD{MOUSEEVENTF_LEFTUP}}) {
        INPUT input = MouseInput(at, button);
        SendInput(1, &input, sizeof input);
    }
    SendKeys(held, KEYEVENTF_KEYUP);
    PumpMessages(60);
}

class SelectionTest : public MainWindowTest {
  public:
    // For the table of ways to add below.
    using MainWindowTest::installed;

  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n");
        game.AddMaps({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr", "CTF-D.unr", "CTF-E.unr"});
        Open();
        SetForegroundWindow(main());
        PumpMessages(50);
    }
    int Selected() const { return ListBox_GetCurSel(playList()); }
};

TEST_F(SelectionTest, ClicksWithCtrlAndShiftAddInListOrderAsOneStep) {
    ClickEntry(installed(), 3);
    ClickEntry(installed(), 0, {Ctrl});
    ClickEntry(installed(), 2, {Ctrl});
    EXPECT_EQ(ListBox_GetSelCount(installed()), 3);
    ClickControl(cmdAddOne);
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Old.unr", "CTF-A.unr", "CTF-C.unr", "CTF-D.unr"}));
    EXPECT_EQ(Count(1), "4");
    EXPECT_EQ(Selected(), 3) << "the last added";
    EXPECT_EQ(PlayListHistory::UndoCount(), 1u);
    PlayListUndo();
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Old.unr"}));
    EXPECT_EQ(Count(1), "1");

    // Shift+click takes the range from the last click.
    ClickEntry(installed(), 1);
    ClickEntry(installed(), 3, {Shift});
    ClickControl(cmdAddOne);
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Old.unr", "CTF-B.unr", "CTF-C.unr", "CTF-D.unr"}));
}

TEST_F(SelectionTest, EnterInsertAndDoubleClickAddTheSelection) {
    const struct {
        const char *name;
        void (*add)(SelectionTest &test);
    } cases[] = {
        {"Enter", [](SelectionTest &) { TypeKeys({VK_RETURN}); }},
        {"Insert", [](SelectionTest &) { PressInsert(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FocusForKeys(installed());
        // End selects the last map, Shift+Up takes the one before it too.
        TypeKeys({VK_END});
        TypeKeys({Shift, VK_UP});
        ASSERT_EQ(ListBox_GetSelCount(installed()), 2);
        c.add(*this);
        EXPECT_EQ(ListItems(playList()), (Names{"CTF-Old.unr", "CTF-D.unr", "CTF-E.unr"}));
        EXPECT_EQ(Selected(), 2);
        EXPECT_TRUE(IsWindow(main())) << "Enter is no click on a default button";
        PlayListUndo();
        EXPECT_EQ(ListItems(playList()), (Names{"CTF-Old.unr"})) << "one step for undo";
    }
    // The first click of a double-click selects the one map it is on, as a list box does.
    DoubleClickItem(installed(), 1);
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Old.unr", "CTF-B.unr"}));
    EXPECT_EQ(Selected(), 1);
}

TEST_F(SelectionTest, CtrlAAddsEveryShownMapAndNothingElseDoes) {
    FocusForKeys(installed());
    TypeKeys({Ctrl, 'A'});
    EXPECT_EQ(ListBox_GetSelCount(installed()), 5);
    PressInsert();
    EXPECT_EQ(Count(1), "6");
    // Insert in the play list adds nothing.
    FocusForKeys(playList());
    PressInsert();
    EXPECT_EQ(Count(1), "6");
}

TEST_F(SelectionTest, TheAddedEntryIsScrolledIntoView) {
    std::vector<std::string> many(60, "CTF-Old.unr");
    SetPlayList(many);
    ListBox_SetTopIndex(playList(), 0);
    ClickEntry(installed(), 1);
    ClickControl(cmdAddOne);
    const int top = ListBox_GetTopIndex(playList());
    RECT client, item;
    GetClientRect(playList(), &client);
    SendMessageA(playList(), LB_GETITEMRECT, 60, reinterpret_cast<LPARAM>(&item));
    EXPECT_GT(top, 0);
    EXPECT_GE(item.top, 0);
    EXPECT_LE(item.bottom, client.bottom);
    EXPECT_EQ(ListBoxText(playList(), 60), "CTF-B.unr");
}

} // namespace
