#pragma once
// A profile file's sections, read from its bytes as the profile functions read them, to check
// what a write changed. Needs no Windows.
#include <string>
#include <utility>
#include <vector>

using ProfileKeys = std::vector<std::pair<std::string, std::string>>;

struct ProfileSection {
    std::string name; // empty for the lines before the first header
    // Every line but blank ones, comments included, as "key=value" without the spaces that
    // the profile writer may take out around the "=".
    std::vector<std::string> lines;
};
using ProfileSnapshot = std::vector<ProfileSection>;

// The sections of a file's text in file order. A file that starts with a UTF-16 byte-order
// mark, which the profile functions also read, is taken a character a byte.
ProfileSnapshot ParseProfile(const std::string &bytes);

// Whether `after` is `before` with `keys` holding their values in `section` (a section the
// file lacked added after the others) and every other section, line and key as it was.
bool OnlyKeysChanged(const ProfileSnapshot &before, const ProfileSnapshot &after, const std::string &section,
                     const ProfileKeys &keys);
