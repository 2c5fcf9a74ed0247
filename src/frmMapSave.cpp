#include "frmMap.h"

#include "AppTitle.h"
#include "General.h"
#include "ListBoxUtil.h"
#include "MapTypeTable.h"
#include "RunningGame.h"
#include "SafeSave.h"
#include "mdlTesk.h"

#include <vector>

namespace frmMap {

namespace {

// False when the user would rather not save while a game program runs.
bool SaveDespiteRunningGame() {
    const RunningProgram running = RunningGameProgram(GameFolder);
    if (running.name.empty())
        return true;
    const std::string warning =
        running.folderChecked
            ? running.name +
                  " is running. When it exits, it will overwrite the play list with the one it loaded."
                  "\n\nSave anyway?"
            : running.name + " is running, and this editor could not check from which folder. If it is this "
                             "game's, it will overwrite the play list with the one it loaded when it exits."
                             "\n\nSave anyway?";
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
        const std::string value = index < entries.size() ? entries[index] : std::string();
        if (!RetryBriefly([&] { return WriteProfileValue(section, MapKey(i), value, file); }))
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
    const std::vector<std::string> files = SaveTargets();
    // Every copy is made before the first write, so a save that cannot keep one writes nothing.
    std::vector<Backup> backups;
    for (const std::string &file : files) {
        backups.push_back(MakeBackup(file));
        if (backups.back() == Backup::Failed) {
            const std::string message = "Unable to copy " + file + " to " + BackupPath(file) +
                                        " before saving, so the play list was not saved.";
            MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
            return;
        }
    }
    const MapType &row = MapTypeTable[static_cast<std::size_t>(CurrentMapType)];
    const std::vector<std::string> entries = ListBoxEntries(lstMaps(1));
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (WritePlayList(row, files[i], entries))
            continue;
        std::string message = "Unable to save the play list to " + files[i] + ".";
        if (backups[i] == Backup::Made)
            message += "\n\nThe file as it was before this save is in " + BackupPath(files[i]) + ".";
        MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
        return;
    }
}

} // namespace frmMap
