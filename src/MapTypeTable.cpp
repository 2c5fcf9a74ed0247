#include "MapTypeTable.h"

#include "AsciiCase.h"
#include "General.h"
#include "mdlTesk.h"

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

const char *PlayListSection(const MapType &row, const std::string &file) {
    const std::vector<std::string> sections = ProfileSectionNames(file);
    const auto has = [&](const char *name) {
        return std::any_of(sections.begin(), sections.end(), [name](const std::string &section) {
            return SameNameIgnoringCase(section, name);
        });
    };
    return !has(row.gameSectionRead) && has(row.sectionRead) ? row.sectionRead : row.gameSectionRead;
}

std::vector<std::string> ReadPlayList(const MapType &row, const std::string &file) {
    const char *section = PlayListSection(row, file);
    std::vector<std::string> entries;
    for (int i = 0; i < MaxPlayListEntries; ++i) {
        std::string value = ReadProfileValue(section, MapKey(i), file);
        if (value.empty())
            break;
        entries.push_back(std::move(value));
    }
    return entries;
}
