#pragma once
// What keeps a list from playing as it reads: maps not installed, entries after an empty slot,
// a repeated map (the rotation goes back after its second appearance), and lines of its section
// that the game reads otherwise than they look. Needs no Windows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The entries' problems, one sentence each, in slot order. `installed` answers for a map
// file's name.
std::vector<std::string> EntryProblems(const std::vector<std::string> &entries, int afterGap,
                                       const std::function<bool(const std::string &)> &installed);

// The lines of `section` (every block of that name) that the game reads otherwise than they
// look: keys like Maps[n] that are no slot, a slot given twice, a second header, and headers
// of that name that the game takes for no header.
std::vector<std::string> ShapeProblems(std::string_view ini, std::string_view section);
