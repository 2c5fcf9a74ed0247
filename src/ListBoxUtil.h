/*
 * Reads list-box entries as strings and holds off a list's repainting while it is refilled.
 */
#pragma once
// std::string access to list-box entries, and filling a list without repainting every line.
#include <windows.h>
#include <windowsx.h>

#include <string>
#include <vector>

inline std::string ListBoxText(HWND list, int index) {
    const int length = ListBox_GetTextLen(list, index);
    // An invalid index gives an empty string, the same as an empty entry.
    if (length == LB_ERR)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    ListBox_GetText(list, index, text.data());
    return text;
}

inline std::vector<std::string> ListBoxEntries(HWND list) {
    std::vector<std::string> entries;
    const int count = ListBox_GetCount(list);
    for (int i = 0; i < count; ++i)
        entries.push_back(ListBoxText(list, i));
    return entries;
}

class RedrawPause {
  public:
    explicit RedrawPause(HWND list) : list_(list) { SetWindowRedraw(list_, FALSE); }
    // Redraw is turned back on and the whole list invalidated, so lines added while paused are
    // drawn once.
    ~RedrawPause() {
        SetWindowRedraw(list_, TRUE);
        InvalidateRect(list_, nullptr, TRUE);
    }
    RedrawPause(const RedrawPause &) = delete;
    RedrawPause &operator=(const RedrawPause &) = delete;

  private:
    HWND list_;
};
