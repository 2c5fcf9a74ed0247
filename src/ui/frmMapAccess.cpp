#include "frmMap.h"

#include "AppTitle.h"
#include "ConfigAccess.h"
#include "ConfigFiles.h"
#include "mdlTesk.h"

namespace frmMap {

namespace {

// Why the configuration cannot be written, as last found; empty when it can.
std::string Refusal;

std::string FolderOf(const std::string &file) {
    return file.substr(0, file.find_last_of('\\'));
}

std::string ListsIn(const std::string &file) {
    std::string text;
    for (const MapType &row : MapTypeTable) {
        StoredPlayList list;
        std::string bytes;
        ReadPlayList(row, file, list, bytes);
        const std::size_t count = list.entries.size();
        text += "\n    " + std::string(row.caption) + ": " + std::to_string(count) +
                (count == 1 ? " map" : " maps");
    }
    return text;
}

// A game that Windows virtualizes, as it does a 32-bit game without a manifest under Program
// Files, reads and writes the copy; the game's 64-bit build and a game run as administrator
// read the file in the game's folder.
void ChooseBetweenCopies() {
    const std::string own = GameFolder + "\\system\\UnrealTournament.ini";
    const std::string copy = VirtualStorePath(own);
    if (copy.empty() || GetFileAttributesA(copy.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    const std::string message =
        "Windows keeps a copy of the game's configuration for programs it does not let write to the "
        "game's folder, and a game started that way plays the lists in the copy.\n\nIn the game's folder, " +
        own + ":" + ListsIn(own) + "\n\nIn the copy, " + copy + ":" + ListsIn(copy) +
        "\n\nEdit the copy? Yes edits the copy, No the file in the game's folder. Neither file is deleted.";
    ChosenConfigFile =
        MessageBoxA(nullptr, message.c_str(), AppTitle, MB_YESNO | MB_ICONQUESTION) == IDYES ? copy : "";
}

std::string RefusalText(const std::string &file) {
    return "this editor cannot change " + file + " or make files in " + FolderOf(file) + ": " + Refusal;
}

} // namespace

bool CheckConfigAccess(int16_t mapType) {
    ChosenConfigFile.clear();
    ChooseBetweenCopies();
    const std::string file = ConfigFilePath();
    Refusal = WriteRefusal(file);
    if (Refusal.empty())
        return true;
    const std::string message =
        "The play lists are kept in " + file + ", but " + RefusalText(file) +
        "\n\nYou can look at the lists, but Save will not work. Start the editor again "
        "with administrator rights?";
    if (MessageBoxA(nullptr, message.c_str(), AppTitle, MB_YESNO | MB_ICONWARNING) == IDYES &&
        RestartAsAdministrator(mapType))
        return false;
    return true;
}

std::string AccessGuidance() {
    return Refusal.empty()
               ? std::string()
               : "Save will not work: " + FolderOf(ConfigFilePath()) + " cannot be written (" + Refusal + ")";
}

bool SaveRefusedByAccess() {
    const std::string file = ConfigFilePath();
    Refusal = WriteRefusal(file);
    if (Refusal.empty())
        return false;
    ShowGuidance();
    const std::string message =
        "Unable to save the play list: " + RefusalText(file) +
        "\n\nStart the editor again with administrator rights, showing this map type? "
        "Changes not saved are lost.";
    if (MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_YESNO | MB_ICONERROR) == IDYES &&
        RestartAsAdministrator(CurrentMapType))
        CloseForRestart();
    return true;
}

} // namespace frmMap
