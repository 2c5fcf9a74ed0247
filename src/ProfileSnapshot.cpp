#include "ProfileSnapshot.h"

#include "AsciiCase.h"

#include <algorithm>

namespace {

std::string Trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string KeyOf(const std::string &line) {
    return Trimmed(line.substr(0, line.find('=')));
}

bool IsWritten(const std::string &line, const ProfileKeys &keys) {
    const std::string key = KeyOf(line);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const auto &pair) { return SameNameIgnoringCase(pair.first, key); });
}

std::vector<std::string> WithoutWrittenKeys(std::vector<std::string> lines, const ProfileKeys &keys) {
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::string &line) { return IsWritten(line, keys); }),
                lines.end());
    return lines;
}

// The reader, like the game, takes the first of two lines with the same key.
bool HoldsKeys(const std::vector<std::string> &lines, const ProfileKeys &keys) {
    return std::all_of(keys.begin(), keys.end(), [&](const auto &pair) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string &text) {
            return SameNameIgnoringCase(KeyOf(text), pair.first);
        });
        if (line == lines.end())
            return false;
        const auto equals = line->find('=');
        return equals != std::string::npos && Trimmed(line->substr(equals + 1)) == Trimmed(pair.second);
    });
}

// Characters outside Latin-1 become "?" in both the old and the new text alike.
std::string FromUtf16(const std::string &bytes) {
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += bytes[i + 1] == 0 ? bytes[i] : '?';
    return text;
}

std::string Normalized(const std::string &line) {
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return line;
    return Trimmed(line.substr(0, equals)) + "=" + Trimmed(line.substr(equals + 1));
}

} // namespace

ProfileSnapshot ParseProfile(const std::string &bytes) {
    const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const std::string text = utf16 ? FromUtf16(bytes) : bytes;
    ProfileSnapshot snapshot{{}};
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        const auto close = line.find(']');
        if (line[0] == '[' && close != std::string::npos)
            snapshot.push_back({Trimmed(line.substr(1, close - 1)), {}});
        else
            snapshot.back().lines.push_back(Normalized(line));
    }
    return snapshot;
}

bool OnlyKeysChanged(const ProfileSnapshot &before, const ProfileSnapshot &after, const std::string &section,
                     const ProfileKeys &keys) {
    // The writer changes the first section of that name; a later one with the same name is
    // left as it was.
    const auto isSection = [&](const ProfileSection &s) { return SameNameIgnoringCase(s.name, section); };
    const auto old = std::find_if(before.begin(), before.end(), isSection);
    const auto index = static_cast<std::size_t>(old - before.begin());
    const bool added = old == before.end();
    if (after.size() != before.size() + (added ? 1 : 0))
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!SameNameIgnoringCase(before[i].name, after[i].name))
            return false;
        if (i != index && before[i].lines != after[i].lines)
            return false;
    }
    const ProfileSection &written = after[added ? after.size() - 1 : index];
    if (!isSection(written) || !HoldsKeys(written.lines, keys))
        return false;
    return WithoutWrittenKeys(written.lines, keys) ==
           (added ? std::vector<std::string>{} : WithoutWrittenKeys(old->lines, keys));
}
