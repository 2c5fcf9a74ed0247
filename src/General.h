#pragma once
// The private-profile (INI) access of the play lists, and the scratch value of the window-position restore.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Every section header of the file, keys or not, in file order; none for a missing file.
std::vector<std::string> ProfileSectionNames(const std::string &file);

// Every key line of the section, each key with its value as a read of it gives it: without the
// spaces around the value or one pair of quotes enclosing it. In file order, a key that repeats
// as often as it does (a read takes the first); none for a missing file or section. One read,
// however long the section.
std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string &section,
                                                                    const std::string &file);

// Replaces every line of the section with `lines` ("key=value" each), in one write; creates the
// section where the file has none. False when the platform could not write the file.
bool WriteProfileSection(const std::string &section, const std::vector<std::string> &lines,
                         const std::string &file);

// False when the platform could not write the file.
bool WriteProfileValue(const std::string &section, const std::string &key, const std::string &value,
                       const std::string &file);

// Both stored coordinates pass through this one value, so a coordinate that fails to read
// takes whatever the previous one left here.
extern int32_t WindowPositionScratch;

// The text without the spaces (character 32 only) at its start and end.
std::string TrimSpaces(const std::string &text);

// Decimal text to a signed 32-bit number, a fractional part rounded half to even.
// False (and `result` untouched) for text that is not a number or lies outside the range.
bool ConvertToLong(const std::string &text, int32_t &result);
