#pragma once
// Wildcard search over normal files: folders, hidden and system files are skipped.
#include "Win32Handles.h"

#include <string>

template <typename OnFile> void ForEachNormalFile(const std::string &pattern, OnFile &&onFile) {
    constexpr DWORD Skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA(pattern.c_str(), &found));
    if (!search)
        return;
    do {
        if (!(found.dwFileAttributes & Skipped))
            onFile(static_cast<const char *>(found.cFileName));
    } while (FindNextFileA(search.get(), &found));
}
