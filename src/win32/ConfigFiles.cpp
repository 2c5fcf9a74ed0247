#include "ConfigFiles.h"

#include "ConfigAccess.h"
#include "SafeSave.h"
#include "mdlTesk.h"

std::string ConfigFilePath() {
    return ChosenConfigFile.empty() ? GameFolder + "\\system\\UnrealTournament.ini" : ChosenConfigFile;
}

std::string ConfigFilePath64() {
    return GameFolder + "\\System64\\UnrealTournament.ini";
}

bool ReadPlayList(const MapType &row, const std::string &file, StoredPlayList &list, std::string &bytes) {
    if (!ReadWholeFile(file, bytes))
        return false;
    list = ReadPlayListText(bytes, SectionsOf(row));
    return true;
}

bool ReadPlayList(const MapType &row, const std::string &file, StoredPlayList &list,
                  std::unique_ptr<FileAsRead> &asRead, bool texts) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes))
        return false;
    asRead = std::make_unique<FileAsRead>(std::move(bytes));
    list = texts ? asRead->text.List(SectionsOf(row)) : asRead->text.Slots(SectionsOf(row));
    return true;
}
