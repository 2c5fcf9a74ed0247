#include "MapFileName.h"

#include "AsciiCase.h"

bool IsMapFileName(std::string_view name, std::string_view searchPattern) {
    const auto separator = searchPattern.rfind('\\');
    const std::string_view file =
        separator == std::string_view::npos ? searchPattern : searchPattern.substr(separator + 1);
    const auto star = file.find('*');
    if (star == std::string_view::npos)
        return SameNameIgnoringCase(name, file);
    const std::string_view prefix = file.substr(0, star);
    const std::string_view suffix = file.substr(star + 1);
    return name.size() >= prefix.size() + suffix.size() &&
           SameNameIgnoringCase(name.substr(0, prefix.size()), prefix) &&
           SameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}
