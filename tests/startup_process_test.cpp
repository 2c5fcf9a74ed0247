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
        {"key missing", [] { DeleteRegKey(HKEY_LOCAL_MACHINE, "Software\\Unreal Technology"); }},
        {"value missing",
         [] {
             DeleteRegKey(HKEY_LOCAL_MACHINE, "Software\\Unreal Technology");
             SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Other", "x");
         }},
        {"value empty", [] { SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", ""); }},
        {"value too long for the buffer",
         [] { SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", "C:\\" + std::string(252, 'u')); }},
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
    // A 254-character folder fits the buffer, so the same start goes through.
    RegisterFolder("C:\\" + std::string(251, 'u'));
    ProgramProcess program;
    EXPECT_NE(program.FindWindowByCaption(frmMap::Caption, 20000), nullptr);
}

TEST_F(FatalStartTest, AFolderThatDoesNotExistStillOpensTheWindow) {
    RegisterFolder("C:\\No Such Game Folder");
    ProgramProcess program;
    HWND window = program.FindWindowByCaption(frmMap::Caption, 20000);
    ASSERT_NE(window, nullptr);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitForExit(20000));
}

} // namespace
