// The bare start-up and memory baseline: a Win32 program that opens one empty window.
#include "OneWindowProgram.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return OneWindowProgram::Run(instance, "MinimalWindow", "Minimal Window", WS_OVERLAPPEDWINDOW, {546, 364},
                                 true, [](HWND) {});
}
