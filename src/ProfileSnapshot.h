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

// The lines of `section` with `keys` set: each in place of the first line of its key, the rest
// after the section's lines in their order. False where replacing the section in one write
// could change more than the keys: a second section of the same name, a line that is no key (a
// comment, a line without "="), or more text than the section writer is documented to take
// (65,535 bytes). Wine's section writer empties every section of the name and drops such lines.
bool SectionWithKeys(const ProfileSnapshot &snapshot, const std::string &section, const ProfileKeys &keys,
                     std::vector<std::string> &lines);

// The keys whose value differs from what the first section of that name holds, or that it
// lacks: the others need no write.
ProfileKeys ChangedKeys(const ProfileSnapshot &snapshot, const std::string &section, const ProfileKeys &keys);

// Whether `after` is `before` with `keys` holding their values in `section` (a section the
// file lacked added after the others) and every other section, line and key as it was.
bool OnlyKeysChanged(const ProfileSnapshot &before, const ProfileSnapshot &after, const std::string &section,
                     const ProfileKeys &keys);
