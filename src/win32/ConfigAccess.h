#pragma once
// Whether the game's configuration can be written, the copy of it that Windows' file
// virtualization keeps for programs it does not let write there, and which of the two the
// editor works on.
#include <string>

// Why this program can neither change `file` nor make files beside it (the copies and the new
// file a save puts in its place), as the system says it; empty when it can. A file another
// program holds for a moment, or one marked read-only, is left to Save to report.
std::string WriteRefusal(const std::string &file);

// Where Windows keeps a virtualized program's copy of `file`: %LOCALAPPDATA%\VirtualStore and
// the path without its drive. Empty for a path without a drive letter, which is never
// virtualized.
std::string VirtualStorePath(const std::string &file);

// The configuration the user chose to edit instead of the game folder's own; empty for that one.
extern std::string ChosenConfigFile;

// Starts this program again with administrator rights, showing map type `mapType`; false when
// it did not start (also when the user declined).
bool RestartAsAdministrator(int mapType);
