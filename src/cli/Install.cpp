#include "Install.h"

#include "AsciiCase.h"
#include "ExitCodes.h"
#include "Files.h"

#include <algorithm>

namespace {

// The names a server or a game gives its main configuration file.
constexpr const char *MainFileNames[] = {"UnrealTournament.ini", "ut99server.ini"};

std::string FolderNamed(const std::string &parent, const std::string &name) {
    if (IsFolder(JoinPath(parent, name)))
        return JoinPath(parent, name);
    const std::string lower = JoinPath(parent, AsciiLowerCase(name));
    return IsFolder(lower) ? lower : std::string();
}

void AddGameFolders(Install &install, const std::string &game) {
    install.folder = game;
    install.mapsFolder = FolderNamed(game, "Maps");
    for (const char *system : {"System", "System64"})
        if (const std::string folder = FolderNamed(game, system); !folder.empty())
            install.declaringFolders.push_back(folder);
}

} // namespace

std::string NameInFolder(const std::string &folder, const std::string &name) {
    if (IsFile(JoinPath(folder, name)))
        return name;
    const std::vector<std::string> files = FilesIn(folder);
    const auto found = std::find_if(files.begin(), files.end(), [&](const std::string &file) {
        return SameNameIgnoringCase(file, name);
    });
    return found == files.end() ? name : *found;
}

bool FindInstall(const InstallOptions &options, Install &install, std::string &error, int &code) {
    code = ExitNotFound;
    if (!options.game.empty() && !IsFolder(options.game)) {
        error = "no game folder " + options.game;
        return false;
    }
    if (!options.ini.empty()) {
        if (!IsFile(options.ini)) {
            error = "no configuration file " + options.ini;
            return false;
        }
        // A link's own folder tells nothing of the install: the file it leads to does.
        const std::string real = RealPath(options.ini);
        install.mainFile = options.ini;
        install.systemFolder = FolderOf(real);
        AddGameFolders(install, options.game.empty() ? FolderOf(install.systemFolder) : options.game);
    } else if (options.home) {
        const std::string home = HomeFolder();
        install.systemFolder = JoinPath(JoinPath(home, ".utpg"), "System");
        for (const char *name : MainFileNames)
            if (install.mainFile.empty() && IsFile(JoinPath(install.systemFolder, name)))
                install.mainFile = JoinPath(install.systemFolder, name);
        if (install.mainFile.empty()) {
            error = "no configuration file in " + install.systemFolder +
                    " (looked for UnrealTournament.ini and "
                    "ut99server.ini)";
            return false;
        }
        if (!options.game.empty())
            AddGameFolders(install, options.game);
    } else if (!options.game.empty()) {
        std::string looked;
        for (const char *system : {"System64", "System"}) {
            const std::string folder = FolderNamed(options.game, system);
            for (const char *name : MainFileNames) {
                looked += (looked.empty() ? "" : ", ") + std::string(system) + "/" + name;
                if (install.mainFile.empty() && !folder.empty() && IsFile(JoinPath(folder, name))) {
                    install.mainFile = JoinPath(folder, name);
                    install.systemFolder = folder;
                }
            }
        }
        if (install.mainFile.empty()) {
            error = "no configuration file in " + options.game + " (looked for " + looked +
                    "; with --home, in ~/.utpg/System)";
            return false;
        }
        AddGameFolders(install, options.game);
    } else {
        error = "give the configuration file (--ini FILE) or the game's folder (--game DIR)";
        code = ExitUsage;
        return false;
    }
    install.declaringFolders.push_back(install.systemFolder);
    for (const std::string &folder : {install.folder, FolderOf(RealPath(install.systemFolder))})
        if (!folder.empty() && std::find(install.runningFolders.begin(), install.runningFolders.end(),
                                         RealPath(folder)) == install.runningFolders.end())
            install.runningFolders.push_back(RealPath(folder));
    return true;
}
