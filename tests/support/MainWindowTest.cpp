#include "MainWindowTest.h"

#include "ListBoxUtil.h"
#include "frmAbout.h"
#include "mdlSubclass.h"

#include <commctrl.h>

void GameTest::SetUp() {
    RegisterFolder(game.folder());
    DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
}

void GameTest::TearDown() {
    DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
}

void GameTest::RegisterFolder(const std::string &folder) const {
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", folder, GameView);
}

void MainWindowTest::Open() {
    ASSERT_TRUE(frmMap::Create());
    frmMap::Show();
    PumpMessages();
}

void MainWindowTest::TearDown() {
    if (frmAbout::hWnd())
        DestroyWindow(frmAbout::hWnd());
    if (main())
        DestroyWindow(main());
    PumpMessages();
    GameTest::TearDown();
}

void MainWindowTest::WaitForMapDetails() const {
    const DWORD end = GetTickCount() + 10000;
    while (!frmMap::DetailsProgress().empty() && static_cast<int>(end - GetTickCount()) > 0)
        PumpMessages(10);
    ASSERT_EQ(frmMap::DetailsProgress(), "");
}

void MainWindowTest::SelectInstalled(const std::string &name) const {
    // The installed list takes several maps at once: this one only.
    ListBox_SetSel(installed(), FALSE, -1);
    ListBox_SetSel(installed(), TRUE, ListBox_FindStringExact(installed(), -1, name.c_str()));
}

void MainWindowTest::SetPlayList(const std::vector<std::string> &entries) const {
    frmMap::cmdClear_Click();
    {
        // As the program fills a list: a list that redraws at every entry takes seconds for
        // thousands of them.
        const RedrawPause pause(playList());
        for (const auto &entry : entries)
            ListBoxInsert(playList(), ListBoxCount(playList()), entry.c_str());
    }
    frmMap::RefreshPlayListCount();
}

void MainWindowTest::DragPlayListEntry(int from, int to) const {
    auto entryPoint = [this](int index) {
        RECT item;
        SendMessageA(playList(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        POINT point{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(playList(), &point);
        return point;
    };
    ListBox_SetCurSel(playList(), from);
    for (auto [notification, index] : {std::pair{DL_BEGINDRAG, from}, {DL_DRAGGING, to}, {DL_DROPPED, to}}) {
        DRAGLISTINFO info{static_cast<UINT>(notification), playList(), entryPoint(index)};
        SendMessageA(main(), DragListMessage, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void MainWindowTest::FocusForKeys(HWND focus) const {
    SetForegroundWindow(GetAncestor(focus, GA_ROOT));
    SetFocus(focus);
    PumpMessages(50);
}

std::string NotSaved(const std::string &file, const std::string &reason) {
    return "Unable to save the play list to " + file + ".\n\n" + reason + "\n\n" + file +
           " was not saved; this editor left it as it was.";
}
