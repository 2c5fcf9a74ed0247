#pragma once
// The loading every baseline does in plain Win32, without any of the editor's code: which
// section holds a play list depends on the sections the file has, then the 32 profile reads
// and the map search.
#include <windows.h>
#include <windowsx.h>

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

// The play list into one list box and the map files into another, both with redraw off.
inline void LoadIntoLists(HWND installed, HWND playList, const std::string &folder) {
    const std::string file = folder + "\\system\\UnrealTournament.ini";
    ListSectionNames(file);
    for (HWND list : {installed, playList}) {
        SetWindowRedraw(list, FALSE);
        ListBox_ResetContent(list);
    }
    char value[255];
    for (int i = 0; i < 32; ++i) {
        const std::string key = "Maps[" + std::to_string(i) + "]";
        if (!GetPrivateProfileStringA("Botpack.CTFMapList", key.c_str(), "", value, sizeof value,
                                      file.c_str()))
            break;
        ListBox_AddString(playList, value);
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
