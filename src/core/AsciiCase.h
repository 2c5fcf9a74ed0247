#pragma once
// Names compared as the game compares them: A to Z match a to z, and nothing else changes,
// whatever the user's locale (under Turkish rules "I" and "i" are different letters).
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>

inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
    return text;
}

inline bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// FNV-1a of the name with A to Z taken as a to z: names that compare alike hash alike.
inline std::uint32_t HashIgnoringCase(std::string_view text) {
    return std::accumulate(text.begin(), text.end(), std::uint32_t{2166136261u},
                           [](std::uint32_t hash, char c) {
                               return (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 16777619u;
                           });
}
