#include "frmMap.h"

#include "AppTitle.h"
#include "General.h"
#include "ListBoxUtil.h"
#include "MapTypeTable.h"
#include "RunningGame.h"
#include "mdlTesk.h"

#include <vector>

namespace frmMap {

namespace {

// False when the user would rather not save while a game program runs.
bool SaveDespiteRunningGame() {
    const std::string running = RunningGameProgram(GameFolder);
    if (running.empty())
        return true;
    const std::string warning = running + " is running. When it exits, it will overwrite the play list "
                                          "with the one it loaded.\n\nSave anyway?";
    return MessageBoxA(hWnd(), warning.c_str(), AppTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// The 32-bit game's file always; the 64-bit build's own copy only where the game has one.
std::vector<std::string> SaveTargets() {
    std::vector<std::string> files{ConfigFilePath()};
    const std::string file64 = ConfigFilePath64();
    const DWORD attributes = GetFileAttributesA(file64.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        files.push_back(file64);
    return files;
}

// Every key is written, empty after the last entry: an empty text blanks a key where a null
// value would delete it.
bool WritePlayList(const MapType &row, const std::string &file, const std::vector<std::string> &entries) {
    const char *section = PlayListSection(row, file, SectionUse::Write);
    for (int i = 0; i < MaxPlayListEntries; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (!WriteProfileValue(section, MapKey(i), index < entries.size() ? entries[index] : std::string(),
                               file))
            return false;
    }
    return true;
}

} // namespace

void cmdSave_Click() {
    if (TooManyMaps) {
        MessageBoxA(hWnd(), "Too many maps in list, MAX is 32!", "Too Many Maps!", MB_OK | MB_ICONERROR);
        return;
    }
    if (!SaveDespiteRunningGame())
        return;
    const MapType &row = MapTypeTable[static_cast<std::size_t>(CurrentMapType)];
    const std::vector<std::string> entries = ListBoxEntries(lstMaps(1));
    for (const std::string &file : SaveTargets()) {
        if (!WritePlayList(row, file, entries)) {
            const std::string message = "Unable to save the play list to " + file + ".";
            MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
            return;
        }
    }
}

} // namespace frmMap
