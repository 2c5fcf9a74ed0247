#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "PlayListHistory.h"
#include "mdlSubclass.h"
#include "resource.h"

#include <commctrl.h>

#include <functional>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

class DragDropTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=\r\n");
        Open();
        SetPlayList({"A", "B", "C", "D", "E"});
    }
    // The middle of play-list entry `index`, in screen coordinates.
    POINT EntryPoint(int index) const {
        RECT item;
        SendMessageA(playList(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        POINT point{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(playList(), &point);
        return point;
    }
    POINT BelowLastEntry() const {
        POINT point = EntryPoint(ListBox_GetCount(playList()) - 1);
        point.y += 40;
        return point;
    }
    POINT OutsideTheList() const {
        POINT point{-50, 100};
        ClientToScreen(main(), &point);
        return point;
    }
    LRESULT Notify(UINT notification, POINT at) const {
        DRAGLISTINFO info{notification, playList(), at};
        return SendMessageA(main(), DragListMessage, 0, reinterpret_cast<LPARAM>(&info));
    }
    // A drag as the drag list reports it: under Wine the press selects the entry under it;
    // Windows does not say so, and with `pressSelects` false the selection stays elsewhere.
    void Drag(POINT from, POINT to, UINT end = DL_DROPPED, bool pressSelects = true) const {
        const int pressed = LBItemFromPt(playList(), from, FALSE);
        if (pressed >= 0)
            ListBox_SetCurSel(playList(), pressSelects ? pressed : (pressed == 0 ? 4 : 0));
        EXPECT_NE(Notify(DL_BEGINDRAG, from), 0);
        EXPECT_EQ(Notify(DL_DRAGGING, to), 0);
        Notify(end, to);
    }
};

TEST_F(DragDropTest, DropsLandInFrontOfTheTargetEntry) {
    const struct {
        const char *name;
        int from, to;
        Names entries;
    } cases[] = {
        {"press and release on one entry", 2, 2, {"A", "B", "C", "D", "E"}},
        {"upward", 3, 1, {"A", "D", "B", "C", "E"}},
        {"downward", 1, 4, {"A", "C", "D", "B", "E"}},
        {"onto the entry just below", 1, 2, {"A", "B", "C", "D", "E"}},
        {"to the top", 4, 0, {"E", "A", "B", "C", "D"}},
    };
    for (bool pressSelects : {true, false})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pressSelects ? "" : ", another entry selected"));
            SetPlayList({"A", "B", "C", "D", "E"});
            Drag(EntryPoint(c.from), EntryPoint(c.to), DL_DROPPED, pressSelects);
            EXPECT_EQ(ListItems(playList()), c.entries);
            EXPECT_EQ(Count(1), "5");
        }
}

TEST_F(DragDropTest, DropsBelowTheLastEntryOrOutsideMoveNothing) {
    Drag(EntryPoint(1), BelowLastEntry());
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
    Drag(EntryPoint(1), OutsideTheList());
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
}

TEST_F(DragDropTest, DragStartedBelowTheEntriesMovesTheSelectedEntry) {
    ListBox_SetCurSel(playList(), 3);
    Drag(BelowLastEntry(), EntryPoint(0));
    EXPECT_EQ(DragIndex, -1);
    EXPECT_EQ(ListItems(playList()), (Names{"D", "A", "B", "C", "E"}));
}

// The insert icon is drawn on the main window beside the play list, left of its entries.
int InsertMarkPixels(HWND main, HWND list) {
    RECT rect = ClientRectIn(main, list);
    HDC dc = GetDC(main);
    int marked = 0;
    for (int x = rect.left - 14; x < rect.left; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            marked += GetPixel(dc, x, y) != RGB(192, 192, 192) ? 1 : 0;
    ReleaseDC(main, dc);
    return marked;
}

// The mark belongs beside the play list: it must never land on its entries, where it would
// stay until the list repaints, and the repaint at the end must wipe it.
TEST_F(DragDropTest, InsertMarkShowsBesideThePlayListOnlyAndGoesAway) {
    PumpMessages(100);
    ASSERT_EQ(InsertMarkPixels(main(), playList()), 0);
    ListBox_SetCurSel(playList(), 3);
    PumpMessages(50);
    const auto untouched = ClientPixels(playList());
    for (UINT end : {DL_DROPPED, DL_CANCELDRAG}) {
        SCOPED_TRACE(end);
        Notify(DL_BEGINDRAG, EntryPoint(3));
        for (int entry : {4, 2, 1, 0, 3}) {
            Notify(DL_DRAGGING, EntryPoint(entry));
            EXPECT_GT(InsertMarkPixels(main(), playList()), 0) << "at entry " << entry;
            EXPECT_TRUE(ClientPixels(playList()) == untouched) << "mark inside the list at entry " << entry;
        }
        Notify(DL_DRAGGING, BelowLastEntry());
        EXPECT_EQ(InsertMarkPixels(main(), playList()), 0) << "no mark where a drop moves nothing";
        Notify(DL_DRAGGING, EntryPoint(3));
        // Dropped where it began, so the list itself does not change.
        Notify(end, EntryPoint(3));
        PumpMessages(50);
        EXPECT_EQ(InsertMarkPixels(main(), playList()), 0);
        EXPECT_TRUE(ClientPixels(playList()) == untouched);
    }
}

TEST_F(DragDropTest, CancelMovesNothingAndRestoresTheCursor) {
    ListBox_SetCurSel(playList(), 3);
    EXPECT_NE(Notify(DL_BEGINDRAG, EntryPoint(3)), 0);
    Notify(DL_DRAGGING, EntryPoint(0));
    EXPECT_EQ(GetCursor(), LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_DRAGCURSOR)));
    EXPECT_EQ(Notify(DL_CANCELDRAG, EntryPoint(0)), 0);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
}

// Real mouse input through SendInput, which Wine delivers to the drag list like a user's mouse.
void SendMouse(POINT at, DWORD buttons) {
    INPUT input = MouseInput(at, buttons);
    SendInput(1, &input, sizeof input);
    PumpMessages(40);
}

// `midway` runs halfway through the drag, with the button still down.
void MouseDrag(POINT from, POINT to, const std::function<void()> &midway = {}, int steps = 12) {
    SendMouse(from, 0);
    SendMouse(from, MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i <= steps; ++i) {
        SendMouse({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, 0);
        if (i == steps / 2 && midway)
            midway();
    }
    SendMouse(to, MOUSEEVENTF_LEFTUP);
    PumpMessages(100);
}

TEST_F(DragDropTest, RealMouseDragsReorderThePlayList) {
    SetForegroundWindow(main());
    PumpMessages(100);
    MouseDrag(EntryPoint(3), EntryPoint(0));
    EXPECT_EQ(ListItems(playList()), (Names{"D", "A", "B", "C", "E"}));
    MouseDrag(EntryPoint(0), EntryPoint(4));
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
    MouseDrag(EntryPoint(1), BelowLastEntry());
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

// Three installed maps selected and dragged onto the play list land in front of the entry the
// mouse is released on, in list order, as one step for undo. The mouse is moved from a thread of
// its own, since the drag holds this one in its loop.
TEST_F(DragDropTest, InstalledMapsDraggedOntoThePlayListLandWhereTheMarkShows) {
    // Started again over three installed maps.
    DestroyWindow(main());
    PumpMessages();
    game.AddMaps({"CTF-One.unr", "CTF-Three.unr", "CTF-Two.unr"});
    Open();
    SetPlayList({"A", "B", "C"});
    ASSERT_EQ(ListItems(installed()), (Names{"CTF-One.unr", "CTF-Three.unr", "CTF-Two.unr"}));
    ListBox_SetSel(installed(), TRUE, -1);
    SetForegroundWindow(main());
    PumpMessages(100);
    RECT item;
    ListBox_GetItemRect(installed(), 1, &item);
    POINT from{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(installed(), &from);
    ThreadedMouseDrag(from, EntryPoint(1), 10, 30);
    PumpMessages(100);
    EXPECT_EQ(ListItems(playList()), (Names{"A", "CTF-One.unr", "CTF-Three.unr", "CTF-Two.unr", "B", "C"}));
    EXPECT_EQ(Count(1), "6");
    PlayListUndo();
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C"})) << "one step";
    EXPECT_EQ(ListItems(installed()).size(), 3u) << "the installed list stays";
}

// Dragged out onto the installed list, an entry leaves the play list, in one step for undo.
TEST_F(DragDropTest, AnEntryDraggedOntoTheInstalledListLeavesThePlayList) {
    SetForegroundWindow(main());
    PumpMessages(100);
    RECT list;
    GetWindowRect(installed(), &list);
    MouseDrag(EntryPoint(1), {(list.left + list.right) / 2, (list.top + list.bottom) / 2});
    EXPECT_EQ(ListItems(playList()), (Names{"A", "C", "D", "E"}));
    EXPECT_EQ(Count(1), "4");
    PlayListUndo();
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
    // Positive control: dropped beside both lists, nothing leaves.
    MouseDrag(EntryPoint(1), OutsideTheList());
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
}

// Puts the selection back after each press on the list: a drag list whose press does not
// select the entry under it, which Windows' documentation allows.
WNDPROC PlayListProc = nullptr;
LRESULT CALLBACK PressKeepsSelection(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_LBUTTONDOWN)
        return CallWindowProcA(PlayListProc, list, message, wParam, lParam);
    const int selected = ListBox_GetCurSel(list);
    const LRESULT result = CallWindowProcA(PlayListProc, list, message, wParam, lParam);
    ListBox_SetCurSel(list, selected);
    return result;
}

TEST_F(DragDropTest, RealMouseDragMovesThePressedEntryWhateverIsSelected) {
    PlayListProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(playList(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PressKeepsSelection)));
    SetForegroundWindow(main());
    PumpMessages(100);
    ListBox_SetCurSel(playList(), 1);
    SendMouse(EntryPoint(3), 0);
    SendMouse(EntryPoint(3), MOUSEEVENTF_LEFTDOWN);
    const int selectedAfterPress = ListBox_GetCurSel(playList());
    SendMouse(EntryPoint(0), 0);
    SendMouse(EntryPoint(0), MOUSEEVENTF_LEFTUP);
    PumpMessages(100);
    SetWindowLongPtrA(playList(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PlayListProc));
    ASSERT_EQ(selectedAfterPress, 1) << "the press left the selection where it was";
    EXPECT_EQ(ListItems(playList()), (Names{"D", "A", "B", "C", "E"}));
    EXPECT_EQ(ListBox_GetCurSel(playList()), 0) << "the moved entry is selected";
}

// A key in the middle of a drag must not change the list under the drop: each waits, and the
// drop gives what the same drag gives without it.
TEST_F(DragDropTest, KeysWaitWhileAnEntryIsDragged) {
    constexpr WORD Ctrl = VK_CONTROL;
    const struct {
        const char *name;
        std::vector<WORD> keys;
    } cases[] = {
        {"Ctrl+Z", {Ctrl, 'Z'}},    {"Ctrl+Y", {Ctrl, 'Y'}}, {"Delete", {VK_DELETE}},
        {"Ctrl+Up", {Ctrl, VK_UP}}, {"Ctrl+S", {Ctrl, 'S'}}, {"Down", {VK_DOWN}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Something to undo and something to redo.
        SetPlayList({"A", "B", "C", "D", "E"});
        ListBox_SetCurSel(playList(), 1);
        ClickControl(cmdDown);
        PlayListUndo();
        const std::string before = game.ReadIni();
        SetForegroundWindow(main());
        PumpMessages(50);
        MessageBoxWatcher watcher;
        MouseDrag(
            EntryPoint(3), EntryPoint(0),
            [&] {
                ASSERT_EQ(GetCapture(), playList()) << "the drag holds the mouse";
                TypeKeys(c.keys);
            },
            4);
        EXPECT_EQ(ListItems(playList()), (Names{"D", "A", "B", "C", "E"}));
        EXPECT_EQ(Count(1), "5");
        EXPECT_TRUE(watcher.Seen().empty());
        EXPECT_EQ(game.ReadIni(), before);
    }
}

TEST_F(DragDropTest, EscapeStillCancelsADrag) {
    SetForegroundWindow(main());
    PumpMessages(50);
    MouseDrag(EntryPoint(3), EntryPoint(0), [] { TypeKeys({VK_ESCAPE}); });
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
    ASSERT_NE(main(), nullptr) << "Escape cancels the drag, not the window";
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(InsertMarkPixels(main(), playList()), 0);
}

// Another window taking the activation in the middle of a drag ends the drag: the user is no
// longer dragging, and the release drops nothing.
TEST_F(DragDropTest, ADragThatLosesTheActivationIsCancelled) {
    SetForegroundWindow(main());
    PumpMessages(50);
    HWND other = nullptr;
    MouseDrag(EntryPoint(3), EntryPoint(0), [&] {
        ASSERT_TRUE(Dragging);
        other = CreateWindowExA(0, "STATIC", "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 1500, 1000,
                                200, 100, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(other);
        PumpMessages(50);
        EXPECT_FALSE(Dragging);
        EXPECT_NE(GetCapture(), playList());
        EXPECT_EQ(InsertMarkPixels(main(), playList()), 0);
    });
    DestroyWindow(other);
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "C", "D", "E"}));
    EXPECT_FALSE(Dragging);
    EXPECT_EQ(PlayListHistory::UndoCount(), 0u);
}

TEST_F(DragDropTest, ArrowButtonsMoveTheSelectedEntryAndLeaveTheCount) {
    ListBox_SetCurSel(playList(), 2);
    ClickControl(cmdUp);
    EXPECT_EQ(ListItems(playList()), (Names{"A", "C", "B", "D", "E"}));
    ClickControl(cmdDown);
    ClickControl(cmdDown);
    EXPECT_EQ(ListItems(playList()), (Names{"A", "B", "D", "C", "E"}));
    EXPECT_EQ(ListBox_GetCurSel(playList()), 3);
    SetWindowTextA(frmMap::lblMapCount(1), "untouched");
    ClickControl(cmdUp);
    EXPECT_EQ(Count(1), "untouched");
}

int DragNotifications = 0;
LRESULT CALLBACK CountDragNotifications(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT *>(lParam)->message == DragListMessage)
        ++DragNotifications;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(DragDropTest, OnlyThePlayListIsADragList) {
    for (const char *name : {"CTF-1.unr", "CTF-2.unr", "CTF-3.unr", "CTF-4.unr"})
        ListBox_AddString(installed(), name);
    auto entryOf = [](HWND list, int index) {
        RECT item;
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        POINT point{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(list, &point);
        return point;
    };
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CountDragNotifications, nullptr, GetCurrentThreadId());
    SetForegroundWindow(main());
    PumpMessages(50);
    DragNotifications = 0;
    MouseDrag(entryOf(installed(), 3), entryOf(installed(), 0), {}, 4);
    EXPECT_EQ(DragNotifications, 0) << "a drag over the installed list is no drag-list drag";
    EXPECT_EQ(ListItems(installed()), (Names{"CTF-1.unr", "CTF-2.unr", "CTF-3.unr", "CTF-4.unr"}));
    MouseDrag(EntryPoint(3), EntryPoint(0), {}, 4);
    EXPECT_GT(DragNotifications, 0);
    UnhookWindowsHookEx(hook);
}

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
Received received;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    received = {hwnd, message, wParam, lParam};
    return 12345;
}

TEST_F(DragDropTest, OtherMessagesReachTheOldProcedureUnchanged) {
    const WNDPROC saved = OldWindowProc;
    OldWindowProc = RecordingProc;
    const LRESULT result = WindowProc(main(), WM_APP + 3, 0xABCD, static_cast<LPARAM>(-7));
    OldWindowProc = saved;
    EXPECT_EQ(result, 12345);
    EXPECT_EQ(received.hwnd, main());
    EXPECT_EQ(received.message, static_cast<UINT>(WM_APP + 3));
    EXPECT_EQ(received.wParam, 0xABCDu);
    EXPECT_EQ(received.lParam, -7);
    // The title carries a mark while the list has unsaved edits.
    EXPECT_EQ(SendMessageA(main(), WM_GETTEXTLENGTH, 0, 0), DefWindowProcA(main(), WM_GETTEXTLENGTH, 0, 0));
    EXPECT_GE(SendMessageA(main(), WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(strlen(Caption)));
}

} // namespace
