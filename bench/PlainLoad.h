#pragma once
// The loading every baseline does in plain Win32, without any of the editor's code: which
// section holds a play list depends on the sections the file has, then the section in one read
// and the map search.
#include <windows.h>
#include <windowsx.h>

#include <cstring>
#include <string>
#include <vector>

// All section names, in a buffer grown until they fit.
inline std::size_t ListSectionNames(const std::string &file) {
    std::vector<char> names(4096);
    DWORD n;
    while ((n = GetPrivateProfileStringA(nullptr, nullptr, "", names.data(), static_cast<DWORD>(names.size()),
                                         file.c_str())) +
               2 >=
           names.size())
        names.resize(names.size() * 2);
    return n;
}

// The play list's section in one read: its lines, each ended by a null.
inline std::vector<char> ReadListSection(const std::string &file) {
    std::vector<char> lines(4096);
    while (GetPrivateProfileSectionA("Botpack.CTFMapList", lines.data(), static_cast<DWORD>(lines.size()),
                                     file.c_str()) +
               2 >=
           lines.size())
        lines.resize(lines.size() * 2);
    return lines;
}

// The play list into one list box and the map files into another, both with redraw off.
inline void LoadIntoLists(HWND installed, HWND playList, const std::string &folder) {
    const std::string file = folder + "\\system\\UnrealTournament.ini";
    // Whether another program holds the file, which would read as an empty list.
    CloseHandle(CreateFileA(file.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                            nullptr));
    ListSectionNames(file);
    for (HWND list : {installed, playList}) {
        SetWindowRedraw(list, FALSE);
        ListBox_ResetContent(list);
    }
    const std::vector<char> lines = ReadListSection(file);
    for (const char *line = lines.data(); *line; line += strlen(line) + 1) {
        const char *equals = strchr(line, '=');
        if (!equals || equals[1] == '\0')
            break;
        ListBox_AddString(playList, equals + 1);
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\maps\\ctf*.unr").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            ListBox_AddString(installed, found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    for (HWND list : {installed, playList}) {
        SetWindowRedraw(list, TRUE);
        InvalidateRect(list, nullptr, TRUE);
    }
}
