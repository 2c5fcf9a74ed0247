#include "MapTypeTable.h"

#include "General.h"
#include "mdlTesk.h"

#include <windows.h>

#include <algorithm>

std::string MapKey(int index) {
    return "Maps[" + std::to_string(index) + "]";
}

std::string ConfigFilePath() {
    return GameFolder + "\\system\\UnrealTournament.ini";
}

std::string ConfigFilePath64() {
    return GameFolder + "\\System64\\UnrealTournament.ini";
}

const char *PlayListSection(const MapType &row, const std::string &file, SectionUse use) {
    const std::vector<std::string> sections = ProfileSectionNames(file);
    // The game matches section names without regard to case, and so do the profile functions.
    const auto has = [&](const char *name) {
        return std::any_of(sections.begin(), sections.end(), [name](const std::string &section) {
            return lstrcmpiA(section.c_str(), name) == 0;
        });
    };
    const bool own = !has(row.gameSectionRead) && has(row.sectionRead);
    if (use == SectionUse::Read)
        return own ? row.sectionRead : row.gameSectionRead;
    return own ? row.sectionWritten : row.gameSectionWritten;
}
