#include "frmMap.h"

#include "GameFolderPicker.h"
#include "GameFolderSearch.h"
#include "PlayListHistory.h"
#include "mdlTesk.h"

namespace frmMap {

std::string GameFolderNote;

bool GameFolder_Load() {
    const GameFolderFound found = FindGameFolder();
    GameFolder = found.folder;
    GameFolderNote = found.note;
    if (GameFolder.empty()) {
        GameFolder = PickGameFolder(nullptr);
        if (GameFolder.empty())
            return false;
        RememberGameFolder(GameFolder);
        if (!GameFolderNote.empty())
            GameFolderNote += "Editing the install you chose.";
    }
    ShowUnsavedMark();
    HMENU menu = GetSystemMenu(hWnd(), FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, mnuGameFolder, mnuGameFolderText);
    return true;
}

void mnuGameFolder_Click() {
    const std::string folder = PickGameFolder(hWnd(), GameFolder);
    // Asked before the install changes, so that Yes saves into the install the edits were made for.
    if (folder.empty() || !UnsavedChangesSettled())
        return;
    LoadGameFolder(folder);
}

void LoadGameFolder(const std::string &folder) {
    GameFolder = folder;
    GameFolderNote.clear();
    RememberGameFolder(folder);
    // The histories, the copy chosen to edit and what refuses writes were the other install's.
    PlayListHistory::Forget();
    ShowUnsavedMark();
    if (!CheckConfigAccess(CurrentMapType)) {
        CloseForRestart();
        return;
    }
    optMapType_Click(CurrentMapType);
}

} // namespace frmMap
