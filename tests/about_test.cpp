#include "MainWindowTest.h"
#include "ProgramProcess.h"

#include "frmAbout.h"

namespace {

using frmMap::cmdAbout;

int AboutWindowsOpen() {
    int count = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, frmAbout::Caption); w;
         w = FindWindowExA(nullptr, w, nullptr, frmAbout::Caption))
        count += IsWindowVisible(w) ? 1 : 0;
    return count;
}

class AboutTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Open();
    }
    HWND about() const { return frmAbout::hWnd(); }
};

TEST_F(AboutTest, OpensOnceCentredWithItsVersionAndNoControlBox) {
    ClickControl(cmdAbout);
    ASSERT_NE(about(), nullptr);
    HWND first = about();
    ClickControl(cmdAbout);
    EXPECT_EQ(about(), first);
    EXPECT_EQ(AboutWindowsOpen(), 1);
    EXPECT_EQ(GetActiveWindow(), first);

    EXPECT_EQ(WindowText(GetDlgItem(first, frmAbout::lblVersion)), VARNOCK_PROJECT_VERSION);
    EXPECT_EQ(WindowText(GetDlgItem(first, frmAbout::Label3)), "Version:");
    EXPECT_EQ(WindowText(GetDlgItem(first, frmAbout::Label1)), "By the Varnock team");
    // The release's guide lies beside the program; a build that names the project's address
    // shows that instead.
    EXPECT_EQ(WindowText(GetDlgItem(first, frmAbout::Label2)), std::string(VARNOCK_HOME_PAGE_SETTING).empty()
                                                                   ? "See guide.md beside this program"
                                                                   : VARNOCK_HOME_PAGE_SETTING);
    EXPECT_EQ(WindowText(first), "About Varnock Editor");
    EXPECT_EQ(GetWindow(first, GW_OWNER), nullptr);
    const LONG style = GetWindowLongA(first, GWL_STYLE);
    EXPECT_EQ(style & WS_SYSMENU, 0);
    EXPECT_NE(style & WS_THICKFRAME, 0);
    EXPECT_NE(GetWindowLongA(first, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    RECT client;
    GetClientRect(first, &client);
    EXPECT_EQ(client.right, 267);
    EXPECT_EQ(client.bottom, 126);
    EXPECT_EQ(GetFocus(), GetDlgItem(first, frmAbout::cmdOK));

    RECT rect;
    GetWindowRect(first, &rect);
    EXPECT_NEAR((rect.left + rect.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(AboutTest, OkClosesAndTheNextClickOpensANewCentredWindow) {
    ClickControl(cmdAbout);
    SetWindowPos(about(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ClickControl(cmdAbout);
    RECT moved;
    GetWindowRect(about(), &moved);
    EXPECT_EQ(moved.left, 10) << "an open window stays where the user left it";
    Click(GetDlgItem(about(), frmAbout::cmdOK));
    EXPECT_EQ(about(), nullptr);
    EXPECT_EQ(AboutWindowsOpen(), 0);
    ClickControl(cmdAbout);
    RECT rect;
    GetWindowRect(about(), &rect);
    EXPECT_NEAR((rect.left + rect.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_EQ(WindowText(GetDlgItem(about(), frmAbout::lblVersion)), VARNOCK_PROJECT_VERSION);
}

// A repository's address, as long as one is likely to be, fits the line that shows where to find
// the project, in the font it is shown in.
TEST_F(AboutTest, AnAddressFitsItsLine) {
    ClickControl(cmdAbout);
    HWND line = GetDlgItem(about(), frmAbout::Label2);
    const std::string address = "https://github.com/varnock-editor/varnock-editor";
    HDC dc = GetDC(line);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(line, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32A(dc, address.c_str(), static_cast<int>(address.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(line, dc);
    RECT box;
    GetClientRect(line, &box);
    EXPECT_LE(extent.cx, box.right);
    EXPECT_LE(extent.cy, box.bottom);
}

TEST_F(AboutTest, EnterClosesItAndEscapeDoesNot) {
    ClickControl(cmdAbout);
    PressKey(VK_ESCAPE);
    EXPECT_NE(about(), nullptr);
    EXPECT_NE(main(), nullptr) << "Escape in the About window is not the main window's";
    PressKey(VK_RETURN);
    EXPECT_EQ(about(), nullptr);
}

TEST_F(AboutTest, MainWindowWorksWhileItIsOpen) {
    game.AddMaps({"CTF-A.unr"});
    ClickControl(cmdAbout);
    frmMap::optMapType_Click(0);
    ListBox_SetSel(installed(), TRUE, 0);
    ClickControl(frmMap::cmdAddOne);
    EXPECT_EQ(Count(1), "8") << "the built-in seven and the one added";
    EXPECT_NE(about(), nullptr);
}

TEST_F(AboutTest, ProgramRunsUntilBothWindowsAreClosed) {
    DestroyWindow(main());
    ProgramProcess program;
    HWND mainWindow = program.FindWindowByCaption(frmMap::Caption, 20000);
    ASSERT_NE(mainWindow, nullptr);
    SendMessageA(GetDlgItem(mainWindow, cmdAbout), BM_CLICK, 0, 0);
    HWND aboutWindow = program.FindWindowByCaption(frmAbout::Caption, 10000);
    ASSERT_NE(aboutWindow, nullptr);
    SendMessageA(mainWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(program.WaitForExit(500));
    EXPECT_FALSE(IsWindow(mainWindow));
    SendMessageA(GetDlgItem(aboutWindow, frmAbout::cmdOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(program.WaitForExit(10000));
}

} // namespace
