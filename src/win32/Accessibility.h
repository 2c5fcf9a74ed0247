#pragma once
// Names and descriptions that a screen reader says for controls whose captions it cannot use:
// Marlett glyphs, ">" and "<", "?", lists with no label just before them, and a count that
// means nothing without its label.
#include <windows.h>

#include <cstddef>
#include <string>

struct AccessibleText {
    int id;
    const char *name;
    const char *description;
    // Nonzero: the name is this label's text, a space and the control's own text, read when
    // asked, so "Current # of Maps:" and "10" are said as one phrase.
    int labelId = 0;
    // For a list: the description of entry `item`, said for its child object.
    std::wstring (*itemDescription)(HWND list, int item) = nullptr;
    // Said after the name, as the control's state asks.
    std::string (*nameSuffix)(HWND control) = nullptr;
};

// Gives each control its name and description through its accessible object, keeping what
// the window shows and its tab order; the rest of the object stays the system's own.
void NameControls(HWND parent, const AccessibleText *texts, std::size_t count);
