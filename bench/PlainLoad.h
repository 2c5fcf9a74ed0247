#pragma once
// The loading every baseline does in plain Win32, without any of the editor's code: the file
// read whole and every line looked at, the section names (which decide where a play list is),
// each key Maps[n] of the list's section with its slot and value, the list up to its first
// empty slot, the map search, and each entry measured for how far its list scrolls sideways.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The whole file through one handle; empty where it cannot be read.
inline std::string ReadWholeFile(const std::string &file) {
    HANDLE handle =
        CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(GetFileSize(handle, nullptr), '\0');
    DWORD read = 0;
    if (!ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        read = 0;
    bytes.resize(read);
    CloseHandle(handle);
    return bytes;
}

struct PlainList {
    std::vector<std::string> sections, entries;
    int highestSlot = -1; // decides the capacity: 32, or 4,096 from a slot of 32 on
};

// Every line of the file: a header names a section; in the play list's section a key Maps[n]
// gives slot n its value, the first such line winning.
inline PlainList ParsePlainList(const std::string &text) {
    constexpr char Header[] = "[Botpack.CTFMapList]";
    PlainList list;
    std::vector<std::string> slots;
    std::vector<bool> given;
    bool inside = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t content = end > start && text[end - 1] == '\r' ? end - 1 : end;
        const char *line = text.c_str() + start;
        if (text[start] == '[') {
            const std::size_t close = text.find(']', start);
            list.sections.emplace_back(line + 1, close < content ? close - start - 1 : content - start - 1);
            inside = content - start == sizeof Header - 1 && _strnicmp(line, Header, sizeof Header - 1) == 0;
        } else if (inside && content - start > 7 && _strnicmp(line, "Maps[", 5) == 0) {
            char *close = nullptr;
            const long n = std::strtol(line + 5, &close, 10);
            if (close && close[0] == ']' && close[1] == '=' && n >= 0 && n < 4096) {
                const auto slot = static_cast<std::size_t>(n);
                if (slot >= slots.size()) {
                    slots.resize(slot + 1);
                    given.resize(slot + 1);
                }
                if (!given[slot])
                    slots[slot].assign(static_cast<const char *>(close) + 2, text.c_str() + content);
                given[slot] = true;
                list.highestSlot = std::max(list.highestSlot, static_cast<int>(n));
            }
        }
        start = end + 1;
    }
    const std::size_t capacity = list.highestSlot >= 32 ? 4096 : 32;
    for (const std::string &value : slots) {
        if (value.empty() || list.entries.size() == capacity)
            break;
        list.entries.push_back(value);
    }
    return list;
}

// Adds entries to a list box, each measured in the list's font: the widest decides how far the
// list scrolls sideways.
class PlainFiller {
  public:
    explicit PlainFiller(HWND box)
        : box_(box), dc_(GetDC(box)), oldFont_(SelectObject(dc_, GetWindowFont(box))) {}
    ~PlainFiller() {
        SelectObject(dc_, oldFont_);
        ReleaseDC(box_, dc_);
        ListBox_SetHorizontalExtent(box_, widest_ + 4);
    }
    PlainFiller(const PlainFiller &) = delete;
    PlainFiller &operator=(const PlainFiller &) = delete;
    void Add(const char *text) {
        ListBox_AddString(box_, text);
        SIZE size{};
        GetTextExtentPoint32A(dc_, text, static_cast<int>(std::strlen(text)), &size);
        widest_ = std::max(widest_, size.cx);
    }

  private:
    HWND box_;
    HDC dc_;
    HGDIOBJ oldFont_;
    LONG widest_ = 0;
};

// The play list into one list box and the map files into another, both with redraw off.
inline void LoadIntoLists(HWND installed, HWND playList, const std::string &folder) {
    const PlainList list = ParsePlainList(ReadWholeFile(folder + "\\system\\UnrealTournament.ini"));
    for (HWND box : {installed, playList}) {
        SetWindowRedraw(box, FALSE);
        ListBox_ResetContent(box);
    }
    {
        PlainFiller entries(playList);
        for (const std::string &entry : list.entries)
            entries.Add(entry.c_str());
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\maps\\ctf*.unr").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        PlainFiller maps(installed);
        do
            maps.Add(found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    for (HWND box : {installed, playList}) {
        SetWindowRedraw(box, TRUE);
        InvalidateRect(box, nullptr, TRUE);
    }
}
