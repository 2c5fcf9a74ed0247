#pragma once
// The game's own programs hold the configuration in memory and write all of it back when they
// exit, so a play list saved while one of them runs is lost then.
#include <string>

struct RunningProgram {
    // The file name of the program ("UCC.exe"); empty when none runs.
    std::string name;
    // False when the process would not tell from which folder it runs, as for a server of
    // another account or a service; it may then be this install's.
    bool folderChecked = true;
};

// A program of the game install in `gameFolder` ("System" or "System64") that is running now,
// or one of the game's program names whose folder could not be checked. None when no such
// program runs, or when the processes cannot be listed.
RunningProgram RunningGameProgram(const std::string &gameFolder);
