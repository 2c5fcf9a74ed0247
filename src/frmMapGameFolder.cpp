#include "frmMap.h"

#include "GameFolderPicker.h"
#include "GameFolderSearch.h"
#include "mdlTesk.h"

namespace frmMap {

namespace {

// Which install is edited, for a user with more than one.
void ShowGameFolder() {
    const std::string title = std::string(Caption) + " - " + GameFolder;
    SetWindowTextA(hWnd(), title.c_str());
}

} // namespace

bool GameFolder_Load() {
    GameFolder = FindGameFolder();
    if (GameFolder.empty()) {
        GameFolder = PickGameFolder(nullptr);
        if (GameFolder.empty())
            return false;
        RememberGameFolder(GameFolder);
    }
    ShowGameFolder();
    HMENU menu = GetSystemMenu(hWnd(), FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, mnuGameFolder, mnuGameFolderText);
    return true;
}

void mnuGameFolder_Click() {
    const std::string folder = PickGameFolder(hWnd(), GameFolder);
    if (folder.empty())
        return;
    // Another install replaces the lists shown here from this point on.
    LoadGameFolder(folder);
}

void LoadGameFolder(const std::string &folder) {
    GameFolder = folder;
    RememberGameFolder(folder);
    ShowGameFolder();
    optMapType_Click(CurrentMapType);
}

} // namespace frmMap
