#pragma once
// Whether a file's long name is one of a map type's maps. A wildcard search also matches the
// short (8.3) names Windows makes for long ones, so "CTF-Face.unr_old", whose short name is
// like "CTF-FA~1.UNR", turns up in a search for "ctf*.unr".
#include <string_view>

// True when `name` matches the file part of `searchPattern` (such as "\maps\ctf*.unr": one
// "*" between a prefix and a suffix), letters A to Z in either case.
bool IsMapFileName(std::string_view name, std::string_view searchPattern);
