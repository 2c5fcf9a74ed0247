// Edits not yet saved are never dropped unasked: closing and choosing another map type ask
// first, with real keys and clicks as a user gives them.
#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "PlayListHistory.h"
#include "mdlSubclass.h"

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

// The title names the install edited, and a leading "*" marks unsaved changes.
std::string TitleFor(const std::string &folder, bool marked) {
    return std::string(marked ? "*" : "") + "Varnock Editor For Unreal Tournament - " + folder;
}
constexpr char Stored[] = "[Botpack.CTFMapList]\r\nMaps[0]=CTF-A.unr\r\nMaps[1]=CTF-B.unr\r\nMaps[2]=\r\n";

// A real click through SendInput at the middle of the control.
void MouseClick(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    const POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    for (DWORD buttons : {DWORD{0}, DWORD{MOUSEEVENTF_LEFTDOWN}, DWORD{MOUSEEVENTF_LEFTUP}}) {
        INPUT input = MouseInput(at, buttons);
        SendInput(1, &input, sizeof input);
        PumpMessages(30);
    }
}

class UnsavedChangesTest : public MainWindowTest {
  public:
    using MainWindowTest::main;
    using MainWindowTest::playList;

  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.AddMaps({"CTF-New.unr"});
        game.WriteIni(Stored);
    }
    void OpenAndEdit(bool edit) {
        Open();
        SetForegroundWindow(main());
        PumpMessages(50);
        if (edit) {
            SelectInstalled("CTF-New.unr");
            ClickControl(cmdAddOne);
        }
    }
    std::string SavedList() const {
        std::string list;
        // The parsed file outlives the loop over one of its sections.
        IniSections sections = ParseIni(game.ReadIni());
        for (const auto &[key, value] : sections["botpack.ctfmaplist"])
            if (!value.empty())
                list += value + ";";
        return list;
    }
};

struct Way {
    const char *name;
    void (*act)(UnsavedChangesTest &test);
};

const Way CloseWays[] = {
    {"Exit clicked", [](UnsavedChangesTest &t) { MouseClick(GetDlgItem(t.main(), cmdExit)); }},
    {"Escape in the play list",
     [](UnsavedChangesTest &t) {
         SetFocus(t.playList());
         TypeKeys({VK_ESCAPE});
     }},
    {"Alt+F4",
     [](UnsavedChangesTest &) {
         TypeKeys({VK_MENU, VK_F4});
     }},
    {"close box or system menu",
     [](UnsavedChangesTest &t) { SendMessageA(t.main(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

// The boxes that `act` brings up, each answered with `answer`.
template <typename Act> std::vector<SeenMessageBox> BoxesAnswered(int answer, Act &&act) {
    const MessageBoxWatcher watcher(GetCurrentProcessId(), answer);
    act();
    PumpMessages(50);
    return watcher.Seen();
}

// Each answer to the question, with and without edits: what is asked, whether the window stays
// where it was, and what the file holds afterwards.
const struct Answer {
    const char *name;
    bool edited;
    int answer;
    bool asked, stays;
    const char *saved;
} Answers[] = {
    {"unchanged", false, IDCANCEL, false, false, "CTF-A.unr;CTF-B.unr;"},
    {"Yes", true, IDYES, true, false, "CTF-A.unr;CTF-B.unr;CTF-New.unr;"},
    {"No", true, IDNO, true, false, "CTF-A.unr;CTF-B.unr;"},
    {"Cancel", true, IDCANCEL, true, true, "CTF-A.unr;CTF-B.unr;"},
};

// Every way of closing, with and without edits, and each answer: what is asked, whether the
// window stays, and what the file holds afterwards.
TEST_F(UnsavedChangesTest, EveryWayOfClosingAsksOnlyWhereTheListChanged) {
    for (const Way &way : CloseWays) {
        for (const Answer &a : Answers) {
            SCOPED_TRACE(std::string(way.name) + ", " + a.name);
            game.WriteIni(Stored);
            OpenAndEdit(a.edited);
            HWND window = main();
            const std::vector<SeenMessageBox> boxes = BoxesAnswered(a.answer, [&] { way.act(*this); });
            ASSERT_EQ(boxes.size(), a.asked ? 1u : 0u);
            if (a.asked) {
                EXPECT_EQ(boxes[0].text, "Save the changes to the Capture The Flag play list?");
                EXPECT_EQ(boxes[0].buttons, (Names{"&Yes", "&No", "Cancel"}));
            }
            EXPECT_EQ(IsWindow(window) != FALSE, a.stays);
            EXPECT_EQ(SavedList(), a.saved);
            if (a.stays) {
                EXPECT_EQ(ListItems(playList()), (Names{"CTF-A.unr", "CTF-B.unr", "CTF-New.unr"}));
                EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(WindowProc))
                    << "the drag handling stays";
                DestroyWindow(window);
                PumpMessages();
            }
        }
    }
}

// A save that fails or is refused keeps the window open with the edits.
TEST_F(UnsavedChangesTest, YesWithASaveThatIsRefusedStays) {
    OpenAndEdit(false);
    SetPlayList(Names(40, "CTF-New.unr"));
    MessageBoxWatcher watcher(GetCurrentProcessId(), IDYES);
    SendMessageA(main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    const auto boxes = watcher.WaitFor(2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Too Many Maps!");
    EXPECT_NE(main(), nullptr);
    EXPECT_EQ(ListBox_GetCount(playList()), 40);
}

const Way ChangeWays[] = {
    {"clicking Domination", [](UnsavedChangesTest &t) { MouseClick(GetDlgItem(t.main(), optMapType0 + 2)); }},
    {"the Down arrow on the radio buttons",
     [](UnsavedChangesTest &t) {
         SetFocus(GetDlgItem(t.main(), optMapType0));
         TypeKeys({VK_DOWN});
     }},
};

TEST_F(UnsavedChangesTest, ChoosingAnotherMapTypeAsksOnlyWhereTheListChanged) {
    for (const Way &way : ChangeWays) {
        for (const Answer &a : Answers) {
            SCOPED_TRACE(std::string(way.name) + ", " + a.name);
            game.WriteIni(Stored);
            OpenAndEdit(a.edited);
            const std::vector<SeenMessageBox> boxes = BoxesAnswered(a.answer, [&] { way.act(*this); });
            ASSERT_EQ(boxes.size(), a.asked ? 1u : 0u);
            if (a.asked) {
                EXPECT_EQ(boxes[0].text, "Save the changes to the Capture The Flag play list?");
            }
            EXPECT_EQ(SavedList(), a.saved);
            const int shown = a.stays ? 0 : CurrentMapType;
            EXPECT_EQ(CurrentMapType == 0, a.stays);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Button_GetCheck(optMapType(i)), i == shown ? BST_CHECKED : BST_UNCHECKED) << i;
            if (a.stays) {
                EXPECT_EQ(ListItems(playList()), (Names{"CTF-A.unr", "CTF-B.unr", "CTF-New.unr"}));
                EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), true));
            }
            DestroyWindow(main());
            PumpMessages();
        }
    }
}

TEST_F(UnsavedChangesTest, TheTitleMarksUnsavedChanges) {
    OpenAndEdit(false);
    EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), false));
    ListBox_SetCurSel(playList(), 0);
    ClickControl(cmdDown);
    EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), true)) << "a move";
    TypeKeys({VK_CONTROL, 'Z'});
    EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), false)) << "undone back to the stored list";
    SelectInstalled("CTF-New.unr");
    ClickControl(cmdAddOne);
    EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), true)) << "an addition";
    ListBox_SetCurSel(playList(), 2);
    ClickControl(cmdRemoveOne);
    EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), false))
        << "removed again: the stored list, by another way";
    ClickControl(cmdClear);
    EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), true));
    ClickControl(cmdSave);
    EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), false)) << "saved";
    TypeKeys({VK_CONTROL, 'Z'});
    EXPECT_EQ(WindowText(main()), TitleFor(game.folder(), true)) << "undone past the save";
    MessageBoxWatcher watcher(GetCurrentProcessId(), IDCANCEL);
    SendMessageA(main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(watcher.WaitFor(1).size(), 1u) << "the list saved was the empty one";
}

// Logoff and shutdown ask the same question; the answer given there is not asked again as
// the session ends.
TEST_F(UnsavedChangesTest, EndingTheSessionAsksTheSameWay) {
    const struct {
        int answer;
        LRESULT result;
        const char *saved;
    } answers[] = {
        {IDYES, TRUE, "CTF-A.unr;CTF-B.unr;CTF-New.unr;"},
        {IDNO, TRUE, "CTF-A.unr;CTF-B.unr;"},
        {IDCANCEL, FALSE, "CTF-A.unr;CTF-B.unr;"},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.answer);
        game.WriteIni(Stored);
        OpenAndEdit(true);
        MessageBoxWatcher watcher(GetCurrentProcessId(), a.answer);
        EXPECT_EQ(SendMessageA(main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), a.result);
        EXPECT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(SavedList(), a.saved);
        SendMessageA(main(), WM_ENDSESSION, a.result, ENDSESSION_LOGOFF);
        EXPECT_EQ(watcher.Seen().size(), 1u) << "asked once";
        if (a.result) {
            std::string left;
            EXPECT_TRUE(GetRegString(HKEY_CURRENT_USER, PositionKey, "Left", left))
                << "the position is stored";
        }
        DestroyWindow(main());
        PumpMessages();
        DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
    }
    // A session that goes on after all: the next close asks again.
    OpenAndEdit(true);
    {
        MessageBoxWatcher watcher(GetCurrentProcessId(), IDNO);
        EXPECT_EQ(SendMessageA(main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        SendMessageA(main(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    }
    MessageBoxWatcher watcher(GetCurrentProcessId(), IDCANCEL);
    SendMessageA(main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(watcher.WaitFor(1).size(), 1u);
    EXPECT_NE(main(), nullptr);
}

// A new instance started with administrator rights takes over: this window closes without a
// question, but only once the handler that started it has returned, which may still use it.
TEST_F(UnsavedChangesTest, AWindowClosedForARestartAsksNothingOnceTheHandlerHasReturned) {
    game.WriteIni(Stored);
    Open();
    SetPlayList({"CTF-A.unr"});
    MessageBoxWatcher watcher;
    CloseForRestart();
    EXPECT_NE(main(), nullptr);
    PumpMessages(50);
    EXPECT_EQ(main(), nullptr);
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(game.ReadIni(), Stored);
}

} // namespace
