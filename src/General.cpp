#include "General.h"

#include <windows.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

int32_t WindowPositionScratch = 0;

namespace {
constexpr DWORD ReadBufferSize = 255;
}

std::string ReadProfileValue(const std::string &section, const std::string &key, const std::string &file) {
    std::string buffer(ReadBufferSize, ' ');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), ReadBufferSize,
                                             file.c_str());
    buffer.resize(n);
    return buffer;
}

namespace {

// `read` fills a buffer with NUL-ended strings and answers as the profile functions do: the
// buffer's size less two when the strings do not fit. A configuration file may run to a
// megabyte.
template <typename Read> std::vector<std::string> ReadStringList(Read &&read) {
    constexpr DWORD Limit = 64u << 20;
    std::string buffer;
    DWORD n = 0;
    for (DWORD size = 4096; size <= Limit; size *= 2) {
        buffer.assign(size, '\0');
        n = read(buffer.data(), size);
        if (n + 2 < size)
            break;
    }
    std::vector<std::string> strings;
    for (std::size_t start = 0; start < n;) {
        const std::size_t end = buffer.find('\0', start);
        if (end == std::string::npos || end > n)
            break;
        strings.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

} // namespace

std::vector<std::string> ProfileSectionNames(const std::string &file) {
    // A null section asks for all section names.
    return ReadStringList([&](char *buffer, DWORD size) {
        return GetPrivateProfileStringA(nullptr, nullptr, "", buffer, size, file.c_str());
    });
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
