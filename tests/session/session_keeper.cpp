// Holds one hidden window open for the whole test run. Wine's desktop process (explorer.exe
// /desktop) then stays up between tests instead of starting with each test's first window and
// lingering, with the test's output pipe, for a second after its last one.
//   session_keeper.exe READY_FILE
// creates READY_FILE once the window, and so the desktop process, exists.
#include "OneWindowProgram.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    return OneWindowProgram::Run(
        instance, "VarnockTestSessionKeeper", "", WS_POPUP, {1, 1}, false, [commandLine](HWND) {
            if (*commandLine)
                CloseHandle(CreateFileA(commandLine, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        });
}
