#pragma once
// A window's text set only where it changes: under Wine every new text is a round trip to its
// server, and a label given its text again is drawn again.
#include <windows.h>

#include <string>

inline std::string WindowTextOf(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Whether the text changed.
inline bool ShowText(HWND window, const std::string &text) {
    if (WindowTextOf(window) == text)
        return false;
    SetWindowTextA(window, text.c_str());
    return true;
}
