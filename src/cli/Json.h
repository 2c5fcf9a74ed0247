#pragma once
// JSON text for --json. Names come from files in the ANSI code page or UTF-8: valid UTF-8 is
// kept, and any other byte above 127 is taken as its Latin-1 letter.
#include <string>
#include <vector>

std::string JsonString(const std::string &text);
std::string JsonArray(const std::vector<std::string> &texts);
