#pragma once
// The play list as the window shows it beside the texts the file holds: the window holds each
// entry in the ANSI code page, the file in its own form of text, which may hold more (a name
// beyond the code page in a UTF-16 file). An entry the file gave keeps its text; only a new
// one is converted.
#include "PlayListText.h"

#include <string>
#include <vector>

// The entries as the window shows them.
std::vector<std::string> ShownEntries(const StoredPlayList &list);

// Whether each entry, as the window shows it, is its own text in the form of `to`: from a
// code-page file into one, where every text `loaded` gave is the entry shown (`loadedShown`).
// FileTexts would then give the entries back as they are: a caller uses them and makes no copy.
bool EntriesAreTexts(const StoredPlayList &loaded, const std::vector<std::string> &loadedShown,
                     TextEncoding to);

// The texts of the window's entries `shown`, in the form of `to`: an entry that `loaded` (shown
// as `loadedShown`) holds keeps its text, the first unused one of that name; a new one is taken
// from the code page. False where `to` is the code page and cannot hold an entry; `lacking` is
// then the entry as shown.
bool FileTexts(const std::vector<std::string> &shown, const StoredPlayList &loaded,
               const std::vector<std::string> &loadedShown, TextEncoding to, std::vector<std::string> &texts,
               std::string &lacking);
