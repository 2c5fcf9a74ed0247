// Holds one hidden window open for the whole test run. Wine's desktop process (explorer.exe
// /desktop) then stays up between tests instead of starting with each test's first window and
// lingering, with the test's output pipe, for a second after its last one.
//   session_keeper.exe READY_FILE
// creates READY_FILE once the window, and so the desktop process, exists.
#include "OneWindowProgram.h"

#include <string>

namespace {

// Wine hands on an argument that holds a space still inside its quotes.
std::string Unquoted(std::string argument) {
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        return argument.substr(1, argument.size() - 2);
    return argument;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    const std::string ready = Unquoted(commandLine);
    return OneWindowProgram::Run(
        instance, "VarnockTestSessionKeeper", "", WS_POPUP, {1, 1}, false, [&ready](HWND) {
            if (!ready.empty())
                CloseHandle(CreateFileA(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        });
}
