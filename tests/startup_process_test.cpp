#include "FolderPickerDriver.h"
#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"
#include "ProgramProcess.h"

namespace {

class FatalStartTest : public GameTest {};

// The program is started as a process of its own, since the fatal path ends it.
TEST_F(FatalStartTest, NoGameFolderShowsTheFatalMessageAndEndsTheProgram) {
    struct Case {
        const char *name;
        void (*prepare)();
    };
    const Case cases[] = {
        {"key missing", [] { DeleteRegKey(HKEY_LOCAL_MACHINE, "Software\\Unreal Technology", GameView); }},
        {"value missing",
         [] {
             DeleteRegKey(HKEY_LOCAL_MACHINE, "Software\\Unreal Technology", GameView);
             SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Other", "x", GameView);
         }},
        {"value empty", [] { SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", "", GameView); }},
        {"value too long for the buffer",
         [] {
             SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", "C:\\" + std::string(252, 'u'), GameView);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ProgramProcess program;
        MessageBoxWatcher watcher(program.id());
        // No install beside the program, and none chosen before: the folder picker asks, and
        // the user cancels it.
        FolderPickerDriver picker({}, program.id());
        bool mainWindowShown = false;
        while (program.Running() && watcher.Seen().empty())
            mainWindowShown |= program.FindWindowByCaption(frmMap::Caption, 0) != nullptr;
        ASSERT_TRUE(program.WaitForExit(20000));
        EXPECT_EQ(picker.Answered().size(), 1u);
        const auto boxes = watcher.Seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Fatal Error");
        EXPECT_EQ(
            boxes[0].text,
            "Unable to identify location of Unreal Tournament!  Please ensure UT is installed correctly!");
        EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_FALSE(boxes[0].hasIcon);
        EXPECT_FALSE(mainWindowShown);
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Varnock")) << "nothing is stored";
    }
    // A 254-character folder fits the buffer: it is read whole, then passed over, since no such
    // folder exists, and the guidance label names it.
    const std::string folder = "C:\\" + std::string(251, 'u');
    RegisterFolder(folder);
    ProgramProcess program;
    FolderPickerDriver picker({game.folder()}, program.id());
    const HWND window = program.FindWindowByCaption(frmMap::Caption, 20000);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowText(GetDlgItem(window, frmMap::lblInfo)).find(", " + folder + ", was passed over"),
              std::string::npos);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitForExit(20000));
}

// A registered folder that does not exist is passed over to the picker, and the window opens on
// the install chosen there.
TEST_F(FatalStartTest, AFolderThatDoesNotExistIsPassedOverToThePicker) {
    RegisterFolder("C:\\No Such Game Folder");
    ProgramProcess program;
    FolderPickerDriver picker({game.folder()}, program.id());
    HWND window = program.FindWindowByCaption(frmMap::Caption, 20000);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), std::string(frmMap::Caption) + " - " + game.folder());
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitForExit(20000));
}

class StartupProcessTest : public GameTest {};

// The Restart Manager closes a program with WM_QUERYENDSESSION and WM_ENDSESSION, both with
// ENDSESSION_CLOSEAPP, and then waits for it to end by itself.
TEST_F(StartupProcessTest, RestartManagerCloseEndsTheProgramAfterStoringThePosition) {
    ProgramProcess program;
    HWND window = program.FindWindowByCaption(frmMap::Caption, 20000);
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, nullptr, 150, 75, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(SendMessageA(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
    SendMessageA(window, WM_ENDSESSION, FALSE, ENDSESSION_CLOSEAPP);
    EXPECT_TRUE(program.Running()) << "a close that was called off leaves the program running";
    SendMessageA(window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    ASSERT_TRUE(program.WaitForExit(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
    std::string left, top;
    EXPECT_TRUE(GetRegString(HKEY_CURRENT_USER, PositionKey, "Left", left));
    EXPECT_TRUE(GetRegString(HKEY_CURRENT_USER, PositionKey, "Top", top));
    EXPECT_EQ(left, "2250");
    EXPECT_EQ(top, "1125");
}

// Starting again with administrator rights keeps the map type shown through this argument;
// any other command line opens the first map type.
TEST_F(StartupProcessTest, TheMapTypeArgumentChoosesTheFirstListShown) {
    for (auto [arguments, selected] : {std::pair{"/maptype:2", 2}, {"/maptype:7", 0}}) {
        SCOPED_TRACE(arguments);
        ProgramProcess program(ProgramPath(), arguments);
        HWND window = program.FindWindowByCaption(frmMap::Caption, 20000);
        ASSERT_NE(window, nullptr);
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(SendMessageA(GetDlgItem(window, frmMap::optMapType0 + index), BM_GETCHECK, 0, 0),
                      index == selected ? BST_CHECKED : BST_UNCHECKED)
                << index;
        SendMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.WaitForExit(20000));
    }
}

} // namespace
