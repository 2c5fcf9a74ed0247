#include "MainWindowTest.h"

#include "ListBoxUtil.h"
#include "frmAbout.h"

void GameTest::SetUp() {
    RegisterFolder(game.folder());
    DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
}

void GameTest::TearDown() {
    DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
}

void GameTest::RegisterFolder(const std::string &folder) const {
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", folder);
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

void MainWindowTest::SelectInstalled(const std::string &name) const {
    ListBox_SetCurSel(installed(), ListBox_FindStringExact(installed(), -1, name.c_str()));
}

void MainWindowTest::SetPlayList(const std::vector<std::string> &entries) const {
    frmMap::cmdClear_Click();
    for (const auto &entry : entries)
        ListBox_AddString(playList(), entry.c_str());
    frmMap::RefreshPlayListCount();
}
