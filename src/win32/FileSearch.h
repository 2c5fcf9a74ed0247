#pragma once
// Wildcard search over normal files: folders, hidden and system files are skipped. Names are read
// in their wide form and handed out in the ANSI code page, which the rest of the program uses;
// a name that code page cannot hold is handed out by its short name, which reaches the same file.
// One without a short name (a volume that keeps none) is handed out with "?" for each letter the
// code page lacks: a character no file name holds, so that name reaches no file at all.
#include "Win32Handles.h"

#include <functional>
#include <string>

// `wide` in the ANSI code page; false where it cannot hold every character, so that the name
// would reach another file or none.
bool ToAnsiExactly(const wchar_t *wide, std::string &ansi);

enum class FoundName {
    Long,       // the file's own name
    Short,      // its short name, since the code page cannot hold its long one
    OutOfReach, // neither: the name reaches no file
};

// The name the program lists `found` by, and which kind of name it is.
FoundName ListedName(const WIN32_FIND_DATAW &found, std::string &name);

// Runs on each file found, before it is named: tests take its short name away, as a volume that
// keeps none would.
extern std::function<void(WIN32_FIND_DATAW &found)> WhileSearchingForTests;

// Calls onFile(name, kind) for each file.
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
        if (WhileSearchingForTests)
            WhileSearchingForTests(found);
        const FoundName kind = ListedName(found, name);
        onFile(name, kind);
    } while (FindNextFileW(search.get(), &found));
}
