#pragma once
// The longest path the editor's file functions take (they are the ANSI ones, which Windows limits
// to MAX_PATH), and what to tell the user of a longer one.
#include <windows.h>

#include <string>

inline constexpr std::size_t LongestPath = MAX_PATH - 1;

inline bool PathTooLong(const std::string &path) {
    return path.size() > LongestPath;
}

inline std::string PathTooLongText(const std::string &path) {
    return "The path " + path + " has " + std::to_string(path.size()) + " characters, more than the " +
           std::to_string(LongestPath) +
           " Windows lets this editor use. Move the game to a folder with a shorter path, or give one of its "
           "folders a shorter name.";
}
