#include "ProgramWindows.h"
#include "StartArguments.h"
#include "frmMap.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    // Anything but a valid map type switch is ignored: the program opens as usual.
    const int mapType = StartMapTypeArgument(commandLine);
    frmMap::StartMapType = static_cast<int16_t>(mapType < 0 ? 0 : mapType);
    if (!frmMap::Create())
        return 1;
    frmMap::Show();
    return RunMessageLoop();
}
