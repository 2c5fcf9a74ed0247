#include "OutOfReachMaps.h"

#include "AsciiCase.h"

#include <unordered_set>

namespace OutOfReachMaps {

namespace {

// In lower case.
std::unordered_set<std::string> Names;

} // namespace

void Clear() {
    Names.clear();
}

void Add(const std::string &listedName) {
    Names.insert(AsciiLowerCase(listedName));
}

bool Holds(const std::string &listedName) {
    return Names.count(AsciiLowerCase(listedName)) != 0;
}

MapDetails DetailsOf(const std::string &listedName) {
    if (!Holds(listedName))
        return DetailsOfMap(listedName);
    const int length = MultiByteToWideChar(CP_ACP, 0, listedName.c_str(), -1, nullptr, 0);
    std::wstring name(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, listedName.c_str(), -1, name.data(), length);
    name.pop_back();
    // Three lines, which a screen reader hears as one sentence.
    return {{name, L"cannot be added: letters of its file name are outside the system's code page",
             L"and its disk keeps no short name for it, so the game could find it by no name saved in "
             L"its configuration. Rename the file in letters of the code page to add it."},
            nullptr};
}

} // namespace OutOfReachMaps
