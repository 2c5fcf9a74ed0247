#pragma once
// The private-profile (INI) access of the play lists, and the scratch value of the window-position restore.
#include <cstdint>
#include <string>
#include <vector>

// Read through a 255-character buffer, so a value is seen up to its first 254 characters;
// a missing file, section or key reads as empty text.
std::string ReadProfileValue(const std::string &section, const std::string &key, const std::string &file);

// Every section header of the file, keys or not, in file order; none for a missing file.
std::vector<std::string> ProfileSectionNames(const std::string &file);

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
