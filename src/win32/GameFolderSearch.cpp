#include "GameFolderSearch.h"

#include "AsciiCase.h"
#include "Registry.h"

#include <windows.h>

namespace {

bool IsFolder(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:\" keeps its meaning as "C:" once "\System" is appended.
std::string WithoutTrailingSeparator(std::string folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

} // namespace

bool HoldsGame(const std::string &folder) {
    const std::string root = WithoutTrailingSeparator(folder);
    return IsFolder(root + "\\System") &&
           (IsFile(root + "\\System\\UnrealTournament.ini") || IsFolder(root + "\\Maps"));
}

std::string GameFolderAround(const std::string &folder) {
    const std::string path = WithoutTrailingSeparator(folder);
    if (path.empty())
        return {};
    if (HoldsGame(path))
        return path;
    const auto separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return {};
    const std::string name = path.substr(separator + 1);
    const std::string parent = WithoutTrailingSeparator(path.substr(0, separator));
    if ((SameNameIgnoringCase(name, "System") || SameNameIgnoringCase(name, "System64")) && !parent.empty() &&
        HoldsGame(parent))
        return parent;
    return {};
}

namespace {

std::string Lack(const std::string &folder) {
    const std::string root = WithoutTrailingSeparator(folder);
    return IsFolder(root + "\\System")
               ? "its System folder has no UnrealTournament.ini, and it has no Maps folder."
               : "it has no System folder.";
}

} // namespace

std::string WhatTheFolderLacks(const std::string &folder) {
    return folder + " does not hold Unreal Tournament: " + Lack(folder) +
           "\n\nChoose the game's own folder, the one that holds System and Maps.";
}

std::string GameFolderOfProgram(const std::string &programPath) {
    const auto separator = programPath.find_last_of("\\/");
    return separator == std::string::npos ? std::string()
                                          : GameFolderAround(programPath.substr(0, separator));
}

std::string ChosenGameFolder() {
    const std::string folder = GetValue(ChosenGameFolderPath, ChosenGameFolderValue);
    return folder != "Error" && !folder.empty() && HoldsGame(folder) ? folder : std::string();
}

void RememberGameFolder(const std::string &folder) {
    CreateKey(ChosenGameFolderPath);
    SetValue(ChosenGameFolderPath, ChosenGameFolderValue, folder);
}

GameFolderFound FindGameFolder() {
    std::string passedOver;
    const auto passOver = [&](const char *source, const std::string &folder) {
        const std::string root = WithoutTrailingSeparator(folder);
        passedOver += std::string(source) + ", " + folder + ", was passed over: " +
                      (IsFolder(root) ? Lack(folder) : "it does not exist or cannot be reached.") + " ";
    };
    const auto found = [&](std::string folder, const char *source) {
        return GameFolderFound{std::move(folder),
                               passedOver.empty() ? std::string() : passedOver + "Editing " + source + "."};
    };
    const std::string chosen = GetValue(ChosenGameFolderPath, ChosenGameFolderValue);
    if (chosen != "Error" && !chosen.empty()) {
        if (HoldsGame(chosen))
            return found(chosen, "the install chosen before");
        passOver("The install chosen before", chosen);
    }
    // The game's installer is a 32-bit program: its key lives in the 32-bit view, which a
    // 64-bit build must ask for.
    const std::string registered = GetValue(GameFolderRegistryPath, "Folder", KEY_WOW64_32KEY);
    if (registered != "Error" && !registered.empty()) {
        if (HoldsGame(registered))
            return found(registered, "the install the game's installer registered");
        passOver("The install the game's installer registered", registered);
    }
    char program[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH + 1);
    std::string around = length > 0 && length <= MAX_PATH ? GameFolderOfProgram(program) : std::string();
    if (!around.empty())
        return found(std::move(around), "the install this program stands in");
    return {{}, passedOver};
}
