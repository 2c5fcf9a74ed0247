#pragma once
// A tip over each entry of the two lists with its map's title, author, ideal player count and
// screenshot, shown after the system's hover time.
#include <windows.h>

#include <commctrl.h>

#include <string>

// Adds the tips to the lists of `form`, which owns the tip window.
void AttachMapTips(HWND form, HWND installed, HWND playList);

// The tip's own notifications, which reach the form and the lists; true when `header` was one,
// with the answer in `result`.
bool MapTipsNotify(const NMHDR &header, LRESULT &result);

// What a screen reader says of a list's entry: the same as its tip.
std::wstring MapEntryDescription(HWND list, int item);
