#include "PlayListCheck.h"

#include "AsciiCase.h"
#include "ConfigLines.h"
#include "PlayListCatalog.h"

#include <map>

namespace {

std::string Slot(std::size_t index) {
    return "Maps[" + std::to_string(index) + "]";
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// "Maps [ 01 ]" and the like: what a hand-written key meant as a slot.
bool LooksLikeSlot(std::string_view key) {
    std::string squeezed;
    for (const char c : key)
        if (c != ' ' && c != '\t')
            squeezed += AsciiLower(c);
    return squeezed.rfind("maps[", 0) == 0 && squeezed.back() == ']';
}

} // namespace

std::vector<std::string> EntryProblems(const std::vector<std::string> &entries, int afterGap,
                                       const std::function<bool(const std::string &)> &installed) {
    std::vector<std::string> problems;
    std::map<std::string, std::size_t> firstAt;
    bool ended = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!installed(entries[i]))
            problems.push_back(Slot(i) + ": " + entries[i] + " is not installed");
        const auto [first, isNew] = firstAt.emplace(AsciiLowerCase(entries[i]), i);
        if (!isNew && !ended) {
            problems.push_back(
                Slot(i) + ": " + entries[i] + " stands again (first at " + Slot(first->second) +
                "); the rotation goes back to the start after it, and the maps after it never play");
            ended = true;
        }
    }
    if (afterGap > 0)
        problems.push_back(std::to_string(afterGap) + " map" + (afterGap == 1 ? "" : "s") +
                           " after the first empty slot (" + Slot(entries.size()) + ") never play");
    return problems;
}

std::vector<std::string> ShapeProblems(std::string_view ini, std::string_view section) {
    std::vector<std::string> problems;
    std::map<int, int> slotLine;
    int headers = 0;
    ForEachConfigLine(ini, [&](const ConfigLine &line) {
        const std::string where = "line " + std::to_string(line.number) + ": ";
        const std::string trimmed = Trimmed(line.text);
        if (!line.header && trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']' &&
            SameNameIgnoringCase(Trimmed(std::string_view(trimmed).substr(1, trimmed.size() - 2)), section))
            problems.push_back(where + "\"" + std::string(line.text) +
                               "\" is no header for the game (spaces around it), so its keys belong to the "
                               "section above");
        if (!SameNameIgnoringCase(line.section, section))
            return;
        if (line.header) {
            if (++headers == 2)
                problems.push_back(where + "a second [" + std::string(section) +
                                   "] header; the game reads both blocks as one section");
            return;
        }
        std::string_view key;
        int slot = 0;
        if (!KeyOf(line.text, key))
            return;
        if (IsSlotKey(key, slot)) {
            const auto [earlier, isNew] = slotLine.emplace(slot, line.number);
            if (!isNew) {
                problems.push_back(where + Slot(slot) + " again (first on line " +
                                   std::to_string(earlier->second) + "); the game takes the last one");
                earlier->second = line.number;
            }
        } else if (LooksLikeSlot(key)) {
            problems.push_back(where + "\"" + std::string(key) +
                               "\" is no slot the game reads (it reads Maps[n] "
                               "exactly, n from 0 to 4095)");
        }
    });
    return problems;
}
