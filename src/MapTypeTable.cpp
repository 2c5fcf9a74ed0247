#include "MapTypeTable.h"

#include "AsciiCase.h"
#include "ConfigAccess.h"
#include "General.h"
#include "mdlTesk.h"

#include <algorithm>
#include <map>

std::string MapKey(int index) {
    return "Maps[" + std::to_string(index) + "]";
}

std::string ConfigFilePath() {
    return ChosenConfigFile.empty() ? GameFolder + "\\system\\UnrealTournament.ini" : ChosenConfigFile;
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

namespace {

// The Maps[n] keys of the section by n; a key beyond the longest list counts for nothing, since
// the game reads none of them.
std::map<int, std::string> MapValues(const std::string &section, const std::string &file) {
    constexpr char Prefix[] = "maps[";
    constexpr std::size_t PrefixLength = sizeof Prefix - 1;
    std::map<int, std::string> values;
    for (auto &[key, value] : ReadProfileSection(section, file)) {
        if (key.size() < PrefixLength + 2 || key.back() != ']' ||
            !SameNameIgnoringCase(key.substr(0, PrefixLength), Prefix))
            continue;
        const std::string digits = key.substr(PrefixLength, key.size() - PrefixLength - 1);
        // "Maps[01]" is no name the game or a read of Maps[1] would find.
        if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos ||
            (digits.size() > 1 && digits[0] == '0') || std::stoi(digits) >= LongCapacity)
            continue;
        // The first line of a key is the one a read of it gives.
        values.emplace(std::stoi(digits), std::move(value));
    }
    return values;
}

int Slots(const std::map<int, std::string> &values) {
    return values.empty() ? 0 : values.rbegin()->first + 1;
}

} // namespace

StoredPlayList ReadPlayList(const MapType &row, const std::string &file) {
    const char *section = PlayListSection(row, file);
    const auto values = MapValues(section, file);
    // A value is seen up to its first 254 characters, as through the 255-character buffer the
    // list was always read with.
    constexpr std::size_t Longest = 254;
    StoredPlayList list;
    list.capacity = Slots(values) > ClassicCapacity ? LongCapacity : ClassicCapacity;
    // The older section is read only where the game's is missing.
    list.gameSlots = section == row.gameSectionRead ? Slots(values) : 0;
    for (int i = 0; i < list.capacity; ++i) {
        const auto value = values.find(i);
        if (value == values.end() || value->second.empty())
            break;
        list.entries.push_back(value->second.substr(0, Longest));
    }
    return list;
}
