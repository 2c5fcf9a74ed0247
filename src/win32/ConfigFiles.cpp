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
