#include "General.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

int32_t WindowPositionScratch = 0;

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
