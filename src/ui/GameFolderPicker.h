#pragma once
// The system's folder picker, asking for the game's folder.
#include <windows.h>

#include <string>

inline constexpr wchar_t GameFolderPickerTitle[] = L"Choose the Unreal Tournament folder";

// Asks until the user chooses a folder that holds the game, or the game's System or System64
// folder, and gives that install's folder; says what a folder lacks before asking again.
// Opens beside the `current` install, where there is one. Empty when the user cancels.
std::string PickGameFolder(HWND owner, const std::string &current = {});
