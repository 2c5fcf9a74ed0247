// Holds one hidden window open for the whole test run. Wine's desktop process (explorer.exe
// /desktop) then stays up between tests instead of starting with each test's first window and
// lingering, with the test's output pipe, for a second after its last one.
#include "OneWindowProgram.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return OneWindowProgram::Run(instance, "VarnockTestSessionKeeper", "", WS_POPUP, {1, 1}, false,
                                 [](HWND) {});
}
