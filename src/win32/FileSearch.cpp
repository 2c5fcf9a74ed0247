#include "FileSearch.h"

std::function<void(WIN32_FIND_DATAW &found)> WhileSearchingForTests;

bool ToAnsiExactly(const wchar_t *wide, std::string &ansi) {
    // Every ANSI code page Windows has keeps ASCII as it is, and nearly every map's name is ASCII:
    // three conversions a name cost a load of 100 maps a tenth of a millisecond.
    std::size_t length = 0;
    while (wide[length] && wide[length] < 0x80)
        ++length;
    if (!wide[length]) {
        ansi.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            ansi[i] = static_cast<char>(wide[i]);
        return true;
    }
    // A UTF-8 code page holds every name, and takes no flags.
    const bool utf8 = GetACP() == CP_UTF8;
    BOOL defaulted = FALSE;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(CP_ACP, flags, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return false;
    ansi.assign(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, wide, -1, ansi.data(), size, nullptr,
                            utf8 ? nullptr : &defaulted) != size ||
        defaulted)
        return false;
    ansi.pop_back();
    // Read back, it must be the very name: no best fit, no lost character.
    std::wstring back(static_cast<std::size_t>(size), L'\0');
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.c_str(), -1, back.data(), size) > 0 &&
           std::wstring(back.c_str()) == wide;
}

FoundName ListedName(const WIN32_FIND_DATAW &found, std::string &name) {
    if (ToAnsiExactly(found.cFileName, name))
        return FoundName::Long;
    if (found.cAlternateFileName[0] && ToAnsiExactly(found.cAlternateFileName, name))
        return FoundName::Short;
    // No best fit: "Łódź" must not become "Lodz", the name of another map perhaps.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(CP_ACP, flags, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
    name.assign(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, flags, found.cFileName, -1, name.data(), size, utf8 ? nullptr : "?",
                            nullptr);
    name.pop_back();
    // Whatever the code page made of it, a "?" in the name keeps it from reaching a file.
    if (name.find('?') == std::string::npos)
        name += '?';
    return FoundName::OutOfReach;
}
