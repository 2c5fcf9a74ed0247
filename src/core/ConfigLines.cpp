#include "ConfigLines.h"

#include <algorithm>

void ForEachConfigLine(std::string_view bytes, const std::function<void(const ConfigLine &)> &visit) {
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF"))
        return;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string_view section;
    int number = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        const std::string_view text = bytes.substr(at, end - at);
        const bool header = text.size() >= 2 && text.front() == '[' && text.back() == ']';
        if (header)
            section = text.substr(1, text.size() - 2);
        visit({++number, text, section, header});
        at = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n')
            ++at;
    }
}

bool KeyOf(std::string_view line, std::string_view &key) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    key = line.substr(0, equals);
    return true;
}
