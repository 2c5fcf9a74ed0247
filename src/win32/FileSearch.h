#pragma once
// Wildcard search over normal files: folders, hidden and system files are skipped. Names are read
// in their wide form and handed out in the ANSI code page, which the rest of the program uses;
// a name that code page cannot hold is handed out by its short name, which reaches the same file,
// and one without a short name (a volume that keeps none) is not handed out at all.
#include "Win32Handles.h"

#include <string>

// `wide` in the ANSI code page; false where it cannot hold every character, so that the name
// would reach another file or none.
inline bool ToAnsiExactly(const wchar_t *wide, std::string &ansi) {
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

// Calls onFile(name, byShortName) for each file.
template <typename OnFile> void ForEachNormalFile(const std::string &pattern, OnFile &&onFile) {
    constexpr DWORD Skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const int length = MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return;
    std::wstring widePattern(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, widePattern.data(), length);
    WIN32_FIND_DATAW found;
    FindHandle search(FindFirstFileW(widePattern.c_str(), &found));
    if (!search)
        return;
    std::string name;
    do {
        if (found.dwFileAttributes & Skipped)
            continue;
        if (ToAnsiExactly(found.cFileName, name))
            onFile(name, false);
        else if (found.cAlternateFileName[0] && ToAnsiExactly(found.cAlternateFileName, name))
            onFile(name, true);
    } while (FindNextFileW(search.get(), &found));
}
