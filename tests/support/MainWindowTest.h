#pragma once
// A registered game install of our own and, on demand, the real main window on it.
#include "TestSupport.h"

#include <windowsx.h>

#include "frmMap.h"

#include <gtest/gtest.h>

// What a failed save says: why, and what became of the file.
std::string NotSaved(const std::string &file, const std::string &reason);

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterFolder(const std::string &folder) const;

    GameInstall game;
};

class MainWindowTest : public GameTest {
  protected:
    void TearDown() override;
    // Creates and shows the main window on `game`; fails the test when start-up fails.
    void Open();

    HWND main() const { return frmMap::hWnd(); }
    HWND installed() const { return frmMap::lstMaps(0); }
    HWND playList() const { return frmMap::lstMaps(1); }
    HWND control(int id) const { return GetDlgItem(main(), id); }
    void ClickControl(int id) const { Click(control(id)); }
    std::string Count(int index) const { return WindowText(frmMap::lblMapCount(index)); }
    void SelectInstalled(const std::string &name) const;
    // Pumps messages until the background reading has every installed map's details.
    void WaitForMapDetails() const;
    void SetPlayList(const std::vector<std::string> &entries) const;
    // A drag of play-list entry `from` dropped on entry `to`, as the drag list reports it.
    void DragPlayListEntry(int from, int to) const;
    // Brings the window to the front with the focus on `focus`, so that real keys reach it.
    void FocusForKeys(HWND focus) const;
};
