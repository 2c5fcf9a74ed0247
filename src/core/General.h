#pragma once
// The scratch value of the window-position restore and the number conversion it uses.
#include <cstdint>
#include <string>

// Both stored coordinates pass through this one value, so a coordinate that fails to read
// takes whatever the previous one left here.
extern int32_t WindowPositionScratch;

// The text without the spaces (character 32 only) at its start and end.
std::string TrimSpaces(const std::string &text);

// Decimal text to a signed 32-bit number, a fractional part rounded half to even.
// False (and `result` untouched) for text that is not a number or lies outside the range.
bool ConvertToLong(const std::string &text, int32_t &result);
