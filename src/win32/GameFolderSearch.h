#pragma once
// Where the game is: the install the user chose, the one the game's installer registered, or
// the one the editor stands in; and whether a folder holds the game at all.
#include <string>

// The registry value the game's installer writes.
inline constexpr char GameFolderRegistryPath[] =
    "HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
// Where the editor keeps the install the user chose.
inline constexpr char ChosenGameFolderPath[] = "HKEY_CURRENT_USER\\Software\\Varnock";
inline constexpr char ChosenGameFolderValue[] = "Game Folder";

// A folder with System\UnrealTournament.ini, or with a Maps folder beside its System folder.
bool HoldsGame(const std::string &folder);
// The install `folder` belongs to: the folder itself, or the install whose System or System64
// folder it is; empty when it is neither. Without a trailing "\".
std::string GameFolderAround(const std::string &folder);
// Says what `folder` lacks to be an install, for a user who chose it.
std::string WhatTheFolderLacks(const std::string &folder);
// The install the program file at `programPath` stands in, or empty.
std::string GameFolderOfProgram(const std::string &programPath);

// The install chosen last, while it still holds the game; else empty.
std::string ChosenGameFolder();
void RememberGameFolder(const std::string &folder);

// The install to edit without asking, in this order: the one the user chose, the registered one,
// the one the running editor stands in; each only while it holds the game. Empty when there is
// none.
struct GameFolderFound {
    std::string folder;
    // Where a source was passed over: why, and which source was taken (none where none holds the
    // game); else empty.
    std::string note;
};
GameFolderFound FindGameFolder();
