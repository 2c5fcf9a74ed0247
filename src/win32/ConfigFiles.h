#pragma once
// Where the game's configuration files are, and a map type's list read from one of them.
#include "MapTypeTable.h"
#include "SafeSave.h"

#include <memory>
#include <string>

// GameFolder followed by "\system\UnrealTournament.ini", or the copy of it the user chose to
// edit instead (ChosenConfigFile).
std::string ConfigFilePath();
// The configuration the game's 64-bit build reads instead: GameFolder followed by
// "\System64\UnrealTournament.ini".
std::string ConfigFilePath64();

// `row`'s play list in `file`, from the section it loads from, in one read of the whole file
// that waits out a brief lock, whose bytes are left in `bytes`. False where the file exists but
// cannot be read.
bool ReadPlayList(const MapType &row, const std::string &file, StoredPlayList &list, std::string &bytes);
// The same, the bytes kept taken apart for a save; without `texts`, the list's entries are
// counted but not copied.
bool ReadPlayList(const MapType &row, const std::string &file, StoredPlayList &list,
                  std::unique_ptr<FileAsRead> &asRead, bool texts = true);
