#include "frmMap.h"

#include "AppTitle.h"
#include "General.h"
#include "ListBoxUtil.h"
#include "MapTypeTable.h"
#include "RunningGame.h"
#include "mdlTesk.h"

namespace frmMap {

void cmdSave_Click() {
    if (TooManyMaps) {
        MessageBoxA(hWnd(), "Too many maps in list, MAX is 32!", "Too Many Maps!", MB_OK | MB_ICONERROR);
        return;
    }
    const std::string running = RunningGameProgram(GameFolder);
    if (!running.empty()) {
        const std::string warning = running + " is running. When it exits, it will overwrite the play list "
                                              "with the one it loaded.\n\nSave anyway?";
        if (MessageBoxA(hWnd(), warning.c_str(), AppTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
            IDYES)
            return;
    }
    const char *section = MapTypeTable[static_cast<std::size_t>(CurrentMapType)].sectionWritten;
    const std::string file = ConfigFilePath();
    HWND playList = lstMaps(1);
    const int count = ListBoxCount(playList);
    // Every key is written, empty after the last entry: an empty text blanks a key where a
    // null value would delete it.
    for (int i = 0; i < MaxPlayListEntries; ++i) {
        const std::string value = i < count ? ListBoxText(playList, i) : std::string();
        if (!WriteProfileValue(section, MapKey(i), value, file)) {
            const std::string message = "Unable to save the play list to " + file + ".";
            MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
            return;
        }
    }
}

} // namespace frmMap
