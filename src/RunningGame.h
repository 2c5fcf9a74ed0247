#pragma once
// The game's own programs hold the configuration in memory and write all of it back when they
// exit, so a play list saved while one of them runs is lost then.
#include <string>

// The file name of a program of the game install in `gameFolder` ("System" or "System64")
// that is running now, or empty text when none is, or when the processes cannot be listed.
std::string RunningGameProgram(const std::string &gameFolder);
