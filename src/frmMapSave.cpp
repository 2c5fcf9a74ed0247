#include "frmMap.h"

#include "AppTitle.h"
#include "ListBoxUtil.h"
#include "MapTypeTable.h"
#include "RunningGame.h"
#include "SafeSave.h"
#include "mdlTesk.h"

#include <algorithm>
#include <vector>

namespace frmMap {

namespace {

const MapType &CurrentRow() {
    return MapTypeTable[static_cast<std::size_t>(CurrentMapType)];
}

void ShowError(const std::string &message) {
    MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
}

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

bool IsFile(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct SaveTarget {
    std::string file;
    StoredPlayList stored; // as the file holds it now
};

// The 32-bit game's file always. The 64-bit build's own copy only where the game has one, and
// where it holds a list the user never saw, only when the user says so. Empty: save nothing.
std::vector<SaveTarget> SaveTargets(StoredPlayList stored) {
    std::vector<SaveTarget> targets{{ConfigFilePath(), std::move(stored)}};
    const std::string file64 = ConfigFilePath64();
    if (!IsFile(file64))
        return targets;
    SaveTarget target64{file64, ReadPlayList(CurrentRow(), file64)};
    if (target64.stored.entries != LoadedPlayList) {
        const std::string &file = targets[0].file;
        const std::string question =
            file64 + " holds another " + CurrentRow().caption + " play list than " + file +
            ", which is the one shown." +
            "\n\nSave this play list into both files?\n\nYes saves into both, No saves only into " + file +
            ", Cancel saves nothing.";
        switch (MessageBoxA(hWnd(), question.c_str(), AppTitle,
                            MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3)) {
        case IDYES:
            break;
        case IDNO:
            return targets;
        default:
            return {};
        }
    }
    targets.push_back(std::move(target64));
    return targets;
}

void RefuseTooManyMaps(int capacity) {
    const std::string message = "Too many maps in list, MAX is " + std::to_string(capacity) + "!";
    MessageBoxA(hWnd(), message.c_str(), "Too Many Maps!", MB_OK | MB_ICONERROR);
}

// The entries, then empty values up to the highest slot the game's section already has (32 at
// least), as the game itself writes a list: no old entry stays behind the new list. An empty
// text blanks a key where a null value would delete it.
ProfileKeys PlayListKeys(const std::vector<std::string> &entries, const StoredPlayList &stored) {
    const std::size_t slots = std::max({entries.size(), static_cast<std::size_t>(ClassicCapacity),
                                        static_cast<std::size_t>(stored.gameSlots)});
    ProfileKeys keys;
    for (std::size_t i = 0; i < slots; ++i)
        keys.emplace_back(MapKey(static_cast<int>(i)), i < entries.size() ? entries[i] : std::string());
    return keys;
}

// What became of each file, once one could not be saved: those before it were, it and those
// after it were left as they were.
std::string FailedSaveMessage(const std::vector<SaveTarget> &targets, std::size_t failed) {
    std::string message = "Unable to save the play list to " + targets[failed].file + ".\n";
    for (std::size_t i = 0; i < targets.size(); ++i)
        message += "\n" + targets[i].file + (i < failed ? " was saved." : " was not saved and is unchanged.");
    return message;
}

} // namespace

void cmdSave_Click() {
    if (PlayListUnread) {
        ShowError("The " + std::string(CurrentRow().caption) + " play list could not be read from " +
                  ConfigFilePath() + ", so it was not saved.\n\nChoose the map type again to read it.");
        return;
    }
    if (SaveRefusedByAccess())
        return;
    // Decided again from the file, which the game may have written since the list was loaded.
    StoredPlayList stored = ReadPlayList(CurrentRow(), ConfigFilePath());
    PlayListCapacityLoaded = stored.capacity;
    lblMapCount_Change(1);
    if (TooManyMaps) {
        RefuseTooManyMaps(PlayListCapacityLoaded);
        return;
    }
    if (!SaveDespiteRunningGame())
        return;
    const std::vector<std::string> entries = ListBoxEntries(lstMaps(1));
    const std::vector<SaveTarget> targets = SaveTargets(std::move(stored));
    // The 64-bit file may hold shorter lists than the other.
    if (targets.size() > 1 && entries.size() > static_cast<std::size_t>(targets[1].stored.capacity)) {
        RefuseTooManyMaps(targets[1].stored.capacity);
        return;
    }
    // Every copy is made before the first write, so a save that cannot keep one writes nothing.
    const auto uncopied = std::find_if(targets.begin(), targets.end(), [](const SaveTarget &target) {
        return MakeBackup(target.file) == Backup::Failed;
    });
    if (uncopied != targets.end()) {
        ShowError("Unable to copy " + uncopied->file + " to " + BackupPath(uncopied->file) +
                  " before saving, so the play list was not saved.");
        return;
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!SaveProfileKeys(targets[i].file, CurrentRow().gameSectionWritten,
                             PlayListKeys(entries, targets[i].stored))) {
            ShowError(FailedSaveMessage(targets, i));
            return;
        }
        // What the 32-bit file holds now is the list the user has seen there.
        if (i == 0)
            LoadedPlayList = entries;
    }
}

} // namespace frmMap
