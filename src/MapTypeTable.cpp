#include "MapTypeTable.h"

#include "mdlTesk.h"

std::string MapKey(int index) {
    return "Maps[" + std::to_string(index) + "]";
}

std::string ConfigFilePath() {
    return GameFolder + "\\system\\UnrealTournament.ini";
}
