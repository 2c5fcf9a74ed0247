#include "ProgramWindows.h"
#include "frmMap.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (!frmMap::Create())
        return 1;
    frmMap::Show();
    return RunMessageLoop();
}
