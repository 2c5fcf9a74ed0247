#include "General.h"

#include <windows.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

int32_t WindowPositionScratch = 0;

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Hands `each` the strings that `read` fills a buffer with, each ended by a null. `read`
// answers as the profile functions do: the buffer's size less two when the strings do not fit,
// so the buffer grows until they do; a configuration file may run to a megabyte.
template <typename Read, typename Each> void ForEachString(Read &&read, Each &&each) {
    constexpr DWORD Limit = 64u << 20;
    std::string buffer;
    DWORD n = 0;
    for (DWORD size = 4096; size <= Limit; size *= 2) {
        buffer.assign(size, '\0');
        n = read(buffer.data(), size);
        if (n + 2 < size)
            break;
    }
    const std::string_view strings(buffer.data(), n);
    for (std::size_t start = 0; start < n;) {
        const std::size_t end = strings.find('\0', start);
        if (end == std::string_view::npos)
            break;
        each(strings.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> ProfileSectionNames(const std::string &file) {
    std::vector<std::string> names;
    // A null section asks for all section names.
    ForEachString(
        [&](char *buffer, DWORD size) {
            return GetPrivateProfileStringA(nullptr, nullptr, "", buffer, size, file.c_str());
        },
        [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string &section,
                                                                    const std::string &file) {
    std::vector<std::pair<std::string, std::string>> keys;
    // Taken apart in the buffer itself: a list section may have thousands of lines.
    ForEachString(
        [&](char *buffer, DWORD size) {
            return GetPrivateProfileSectionA(section.c_str(), buffer, size, file.c_str());
        },
        [&](std::string_view line) {
            const auto equals = line.find('=');
            if (equals == std::string_view::npos)
                return;
            std::string_view value = TrimBlanks(line.substr(equals + 1));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            keys.emplace_back(TrimBlanks(line.substr(0, equals)), value);
        });
    return keys;
}

bool WriteProfileSection(const std::string &section, const std::vector<std::string> &lines,
                         const std::string &file) {
    std::string text;
    for (const std::string &line : lines)
        text += line + '\0';
    text += '\0';
    return WritePrivateProfileSectionA(section.c_str(), text.c_str(), file.c_str()) != FALSE;
}

bool WriteProfileValue(const std::string &section, const std::string &key, const std::string &value,
                       const std::string &file) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

std::string TrimSpaces(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool ConvertToLong(const std::string &text, int32_t &result) {
    const std::string number = TrimSpaces(text);
    if (number.empty())
        return false;
    // strtod also takes hexadecimal, "inf" and "nan", which are no decimal numbers.
    if (number.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    char *end = nullptr;
    errno = 0;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || errno == ERANGE)
        return false;
    // The default rounding mode rounds halves to the even neighbour.
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return false;
    result = static_cast<int32_t>(rounded);
    return true;
}
