#pragma once
// Where an install keeps its configuration, its mods' files and its maps, found from the
// command line's --ini, --game and --home.
#include <string>
#include <vector>

struct Install {
    std::string mainFile;     // the configuration file
    std::string systemFolder; // the folder that holds it, and the mods' .ini files
    std::string folder;       // the game's own folder; empty where not known
    // Where a running game or server would run from: the game's folder, and the one above the
    // configuration's folder (~/.utpg for ~/.utpg/System), links followed.
    std::vector<std::string> runningFolders;
    std::string mapsFolder; // empty where not known
    // The folders whose .int files may declare lists.
    std::vector<std::string> declaringFolders;
};

struct InstallOptions {
    std::string ini, game;
    bool home = false;
};

// The install, or false with `error` saying what was looked for and `code` the exit code.
bool FindInstall(const InstallOptions &options, Install &install, std::string &error, int &code);

// The name in `folder` that matches `name` without regard to case: the exact name where it
// exists, else the first that matches, else `name`.
std::string NameInFolder(const std::string &folder, const std::string &name);
