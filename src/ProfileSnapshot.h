#pragma once
// A profile file's sections as the profile reader sees them, to check what a write changed.
#include <string>
#include <utility>
#include <vector>

using ProfileKeys = std::vector<std::pair<std::string, std::string>>;

struct ProfileSection {
    std::string name;
    std::vector<std::string> lines; // "key=value", as the reader gives them
};
using ProfileSnapshot = std::vector<ProfileSection>;

// Every section of the file in file order; empty for a missing file.
ProfileSnapshot TakeProfileSnapshot(const std::string &file);

// Whether `after` is `before` with `keys` holding their values in `section` (a section the
// file lacked added after the others) and every other section, line and key as it was.
bool OnlyKeysChanged(const ProfileSnapshot &before, const ProfileSnapshot &after, const std::string &section,
                     const ProfileKeys &keys);
