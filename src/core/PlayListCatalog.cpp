#include "PlayListCatalog.h"

#include "AsciiCase.h"
#include "ConfigLines.h"
#include "PlayListText.h"

#include <algorithm>

namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && SameNameIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool Contains(const std::vector<std::string> &names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string &known) { return SameNameIgnoringCase(known, name); });
}

} // namespace

const KnownList *KnownListNamed(std::string_view name) {
    const auto found = std::find_if(KnownLists.begin(), KnownLists.end(), [&](const KnownList &list) {
        return SameNameIgnoringCase(name, list.shortName) || SameNameIgnoringCase(name, list.section);
    });
    return found == KnownLists.end() ? nullptr : &*found;
}

std::vector<std::string> ListClassesOfPresets(std::string_view intText) {
    std::vector<std::string> classes;
    ForEachConfigLine(intText, [&](const ConfigLine &line) {
        const std::string lower = AsciiLowerCase(std::string(line.text));
        if (lower.rfind("object=(", 0) != 0)
            return;
        const std::size_t at = lower.find("metaclass=");
        if (at == std::string::npos)
            return;
        const std::size_t from = at + 10;
        const std::size_t end = std::min(lower.find_first_of(",)", from), lower.size());
        std::string metaClass(line.text.substr(from, end - from));
        if (AsciiLowerCase(metaClass).find("maplist") != std::string::npos && !Contains(classes, metaClass))
            classes.push_back(metaClass);
    });
    return classes;
}

bool IsSlotKey(std::string_view key, int &slot) {
    if (key.size() < 7 || !SameNameIgnoringCase(key.substr(0, 5), "Maps[") || key.back() != ']')
        return false;
    const std::string_view digits = key.substr(5, key.size() - 6);
    if (digits.empty() || digits.size() > 4 || (digits.size() > 1 && digits[0] == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    slot = std::stoi(std::string(digits));
    return slot < LongCapacity;
}

std::vector<std::string> SectionsWithSlots(std::string_view ini) {
    std::vector<std::string> sections;
    ForEachConfigLine(ini, [&](const ConfigLine &line) {
        std::string_view key;
        int slot = 0;
        if (!line.header && !line.section.empty() && KeyOf(line.text, key) && IsSlotKey(key, slot) &&
            !Contains(sections, line.section))
            sections.emplace_back(line.section);
    });
    return sections;
}

std::string MapEntryName(std::string name) {
    if (!EndsWithIgnoringCase(name, ".unr"))
        name += ".unr";
    return name;
}
