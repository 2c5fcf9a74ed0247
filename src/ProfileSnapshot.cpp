#include "ProfileSnapshot.h"

#include "General.h"

#include <algorithm>

ProfileSnapshot TakeProfileSnapshot(const std::string &file) {
    ProfileSnapshot snapshot;
    for (std::string &name : ProfileSectionNames(file)) {
        std::vector<std::string> lines = ProfileSectionLines(name, file);
        snapshot.push_back({std::move(name), std::move(lines)});
    }
    return snapshot;
}

namespace {

std::string Trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The reader may give a line as written or with the spaces around "=" taken out.
std::string KeyOf(const std::string &line) {
    return Trimmed(line.substr(0, line.find('=')));
}

bool IsWritten(const std::string &line, const ProfileKeys &keys) {
    const std::string key = KeyOf(line);
    return std::any_of(keys.begin(), keys.end(), [&](const auto &pair) { return SameNameIgnoringCase(pair.first, key); });
}

std::vector<std::string> WithoutWrittenKeys(std::vector<std::string> lines, const ProfileKeys &keys) {
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const std::string &line) { return IsWritten(line, keys); }),
                lines.end());
    return lines;
}

// The reader, like the game, takes the first of two lines with the same key.
bool HoldsKeys(const std::vector<std::string> &lines, const ProfileKeys &keys) {
    return std::all_of(keys.begin(), keys.end(), [&](const auto &pair) {
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string &text) { return SameNameIgnoringCase(KeyOf(text), pair.first); });
        if (line == lines.end())
            return false;
        const auto equals = line->find('=');
        return equals != std::string::npos && Trimmed(line->substr(equals + 1)) == Trimmed(pair.second);
    });
}

} // namespace

bool OnlyKeysChanged(const ProfileSnapshot &before, const ProfileSnapshot &after, const std::string &section,
                     const ProfileKeys &keys) {
    const auto isSection = [&](const ProfileSection &s) { return SameNameIgnoringCase(s.name, section); };
    const bool added = std::none_of(before.begin(), before.end(), isSection);
    if (after.size() != before.size() + (added ? 1 : 0))
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!SameNameIgnoringCase(before[i].name, after[i].name))
            return false;
        if (!isSection(before[i]) && before[i].lines != after[i].lines)
            return false;
    }
    const auto written = std::find_if(after.begin(), after.end(), isSection);
    if (written == after.end() || (added && written != after.end() - 1) || !HoldsKeys(written->lines, keys))
        return false;
    if (added)
        return WithoutWrittenKeys(written->lines, keys).empty();
    const auto old = std::find_if(before.begin(), before.end(), isSection);
    return WithoutWrittenKeys(old->lines, keys) == WithoutWrittenKeys(written->lines, keys);
}
