/*
 * Reads profile text into sections of normalized lines and answers three questions about writing
 * some keys into one section: which keys really differ, what the section's whole text would be if
 * rewritten in one go, and whether the file read back after the write differs from the one before
 * only in those keys. Keys and section names match ignoring ASCII case and values match after
 * trimming.
 */
#include "ProfileSnapshot.h"

#include "AsciiCase.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <numeric>
#include <set>

namespace {

std::string Trimmed(const std::string &text) {
    // Only spaces, tabs and carriage returns are trimmed, so a Windows line end split at the
    // newline loses its carriage return here.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string KeyOf(const std::string &line) {
    return Trimmed(line.substr(0, line.find('=')));
}

std::set<std::string> LowerKeys(const ProfileKeys &keys) {
    std::set<std::string> names;
    for (const auto &pair : keys)
        names.insert(AsciiLowerCase(pair.first));
    return names;
}

std::vector<std::string> WithoutWrittenKeys(std::vector<std::string> lines,
                                            const std::set<std::string> &written) {
    // Every line of a written key goes, duplicates included, so what remains is what a write of
    // those keys must leave untouched.
    lines.erase(std::remove_if(
                    lines.begin(), lines.end(),
                    [&](const std::string &line) { return written.count(AsciiLowerCase(KeyOf(line))) != 0; }),
                lines.end());
    return lines;
}

// Each key's value by the first line of the key, as the reader and the game take it.
std::map<std::string, std::string> FirstValues(const std::vector<std::string> &lines) {
    std::map<std::string, std::string> values;
    for (const std::string &line : lines) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            values.emplace(AsciiLowerCase(KeyOf(line)), Trimmed(line.substr(equals + 1)));
    }
    return values;
}

bool Holds(const std::map<std::string, std::string> &values,
           const std::pair<std::string, std::string> &pair) {
    const auto value = values.find(AsciiLowerCase(pair.first));
    return value != values.end() && value->second == Trimmed(pair.second);
}

// Characters outside Latin-1 become "?" in both the old and the new text alike.
std::string FromUtf16(const std::string &bytes) {
    std::string text;
    // Starts past the two-byte mark and reads little-endian pairs; a last byte without a partner
    // is dropped. For the bytes FF FE 41 00 the text is "A".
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
    // Starts with one unnamed section, so the lines before the first header have a place and
    // back() always has a section to add to.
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
        // A header is any line that starts with '[' and holds a ']'; the name is what lies between
        // the '[' and the first ']', and any text after that is ignored.
        if (line[0] == '[' && close != std::string::npos)
            snapshot.push_back({Trimmed(line.substr(1, close - 1)), {}});
        else
            snapshot.back().lines.push_back(Normalized(line));
    }
    return snapshot;
}

ProfileKeys ChangedKeys(const ProfileSnapshot &snapshot, const std::string &section,
                        const ProfileKeys &keys) {
    const auto found = std::find_if(snapshot.begin(), snapshot.end(), [&](const ProfileSection &s) {
        return SameNameIgnoringCase(s.name, section);
    });
    const auto values =
        found == snapshot.end() ? std::map<std::string, std::string>{} : FirstValues(found->lines);
    ProfileKeys changed;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(changed),
                 [&](const auto &pair) { return !Holds(values, pair); });
    return changed;
}

bool SectionWithKeys(const ProfileSnapshot &snapshot, const std::string &section, const ProfileKeys &keys,
                     std::vector<std::string> &lines) {
    const auto isSection = [&](const ProfileSection &s) { return SameNameIgnoringCase(s.name, section); };
    if (std::count_if(snapshot.begin(), snapshot.end(), isSection) > 1)
        return false;
    const auto found = std::find_if(snapshot.begin(), snapshot.end(), isSection);
    lines = found == snapshot.end() ? std::vector<std::string>{} : found->lines;
    std::map<std::string, std::size_t> firstLine;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // No line is empty here, since the parser skips blank ones, so front() always has a
        // character.
        if (lines[i].front() == ';' || lines[i].find('=') == std::string::npos)
            return false;
        // emplace keeps the first line of a repeated key, which is the one replaced below; later
        // lines of that key stay as they are.
        firstLine.emplace(AsciiLowerCase(KeyOf(lines[i])), i);
    }
    for (const auto &[key, value] : keys) {
        const auto line = firstLine.find(AsciiLowerCase(key));
        if (line == firstLine.end())
            lines.push_back(key + "=" + value);
        else
            lines[line->second] = KeyOf(lines[line->second]) + "=" + value;
    }
    constexpr std::size_t Limit = 65535;
    // Each line ends with a null, and the text with one more.
    const std::size_t size =
        std::accumulate(lines.begin(), lines.end(), std::size_t{1},
                        [](std::size_t total, const std::string &line) { return total + line.size() + 1; });
    return size <= Limit;
}

bool OnlyKeysChanged(const ProfileSnapshot &before, const ProfileSnapshot &after, const std::string &section,
                     const ProfileKeys &keys) {
    // The writer changes the first section of that name; a later one with the same name is
    // left as it was.
    const auto isSection = [&](const ProfileSection &s) { return SameNameIgnoringCase(s.name, section); };
    const auto old = std::find_if(before.begin(), before.end(), isSection);
    const auto index = static_cast<std::size_t>(old - before.begin());
    const bool added = old == before.end();
    // A missing section must come back as exactly one new section; otherwise the number of
    // sections must not change.
    if (after.size() != before.size() + (added ? 1 : 0))
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!SameNameIgnoringCase(before[i].name, after[i].name))
            return false;
        // When the section was added, index equals before.size(), so every old section is compared
        // whole.
        if (i != index && before[i].lines != after[i].lines)
            return false;
    }
    const ProfileSection &written = after[added ? after.size() - 1 : index];
    const auto values = FirstValues(written.lines);
    // The name check matters where a section was added: the new last section must be the one that
    // was written.
    if (!isSection(written) ||
        !std::all_of(keys.begin(), keys.end(), [&](const auto &pair) { return Holds(values, pair); }))
        return false;
    const std::set<std::string> names = LowerKeys(keys);
    // For old lines [a=1, ;note, b=2] written with a=5, the new lines are [a=5, ;note, b=2];
    // without the a lines both sides are [;note, b=2], so the check holds.
    return WithoutWrittenKeys(written.lines, names) ==
           (added ? std::vector<std::string>{} : WithoutWrittenKeys(old->lines, names));
}
