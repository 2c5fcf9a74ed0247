#pragma once
// std::string access to list-box entries, and filling a list without repainting every line.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

// The play list is a drag list, whose common-controls subclass sees every message sent to it;
// under Wine each such message costs a round trip to the server (about 0.1 ms) for the
// subclass's window property. Messages about the entries and redrawing, which the drag list
// leaves alone, go straight to the list box's own procedure instead.
inline WNDPROC EntryProcedure(HWND list) {
    return reinterpret_cast<WNDPROC>(GetClassLongPtrA(list, GCLP_WNDPROC));
}

inline LRESULT EntryMessage(HWND list, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return CallWindowProcA(EntryProcedure(list), list, message, wParam, lParam);
}

inline int ListBoxCount(HWND list) {
    return static_cast<int>(EntryMessage(list, LB_GETCOUNT));
}

inline int ListBoxInsert(HWND list, int index, const char *text) {
    return static_cast<int>(
        EntryMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

// LB_GETTEXTLEN may report more than the text's length with some mixtures of ANSI and Unicode
// (the play list is an ANSI list box that the drag list's subclass makes Unicode), so it only
// sizes the buffer: the text is what LB_GETTEXT says it copied, up to its first NUL.
inline std::string ListBoxText(HWND list, int index, WNDPROC procedure) {
    const auto room =
        static_cast<int>(CallWindowProcA(procedure, list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    if (room == LB_ERR)
        return {};
    // One more for the terminating NUL that LB_GETTEXT writes.
    std::string text(static_cast<std::size_t>(room) + 1, '\0');
    const auto copied = static_cast<int>(CallWindowProcA(
        procedure, list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())));
    if (copied == LB_ERR)
        return {};
    text.resize(std::min(text.find('\0'), static_cast<std::size_t>(std::min(copied, room))));
    return text;
}

inline std::string ListBoxText(HWND list, int index) {
    return ListBoxText(list, index, EntryProcedure(list));
}

// A save reads thousands of entries: the list box's procedure is looked up once.
inline std::vector<std::string> ListBoxEntries(HWND list) {
    const WNDPROC procedure = EntryProcedure(list);
    std::vector<std::string> entries(static_cast<std::size_t>(std::max(ListBoxCount(list), 0)));
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = ListBoxText(list, static_cast<int>(i), procedure);
    return entries;
}

class RedrawPause {
  public:
    explicit RedrawPause(HWND list) : list_(list) { EntryMessage(list_, WM_SETREDRAW, FALSE); }
    ~RedrawPause() {
        EntryMessage(list_, WM_SETREDRAW, TRUE);
        InvalidateRect(list_, nullptr, TRUE);
    }
    RedrawPause(const RedrawPause &) = delete;
    RedrawPause &operator=(const RedrawPause &) = delete;

  private:
    HWND list_;
};
