#pragma once
// The lists an install holds or declares, where each lives, and what each holds: the command
// line's one layer over the core's play-list text, so that the core's reading rules reach every
// command the same way.
#include "Install.h"
#include "PlayListText.h"

#include <string>
#include <vector>

struct ListPlace {
    std::string shortName; // empty where the list has none
    std::string section;
    std::string file;
    std::string mapPrefix; // empty where not known: every map then
    int mapType = -1;      // the row of MapTypeTable, for the stock lists
};

struct FoundLists {
    // The four stock lists, and every list a mod's .int declares or a section with Maps[n]
    // keys holds, in that order.
    std::vector<ListPlace> lists;
    std::vector<std::string> notes; // sections found in several files, and the one taken
    std::string tooLarge;           // the reason, where a file searched was too large to read
};
FoundLists ListsOf(const Install &install);

// The list `name` names (a short name or a section name), or false.
bool FindList(const std::vector<ListPlace> &lists, const std::string &name, ListPlace &place);

// A list as the game reads it: the entries it plays (built-in ones where no key gives a slot),
// in the file's own form of text.
struct ListRead {
    std::vector<std::string> entries;
    int capacity = ClassicCapacity;
    int afterGap = 0; // maps after the first empty slot, never played
};

PlayListSections SectionsOf(const ListPlace &place);
ListRead ReadList(const std::string &bytes, const ListPlace &place);

// `current` with the list holding `entries`, checked: nothing but the list's lines changed,
// and the game reads `entries` from it. False where the check fails.
bool WithList(const std::string &current, const ListPlace &place, const std::vector<std::string> &entries,
              std::string &next);
