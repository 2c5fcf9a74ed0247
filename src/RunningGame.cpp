/*
 * Tells whether a program of one game install is running: each process in a snapshot whose
 * executable name is one of three known names has its full image path compared, both sides in one
 * spelling, with that name under the install's System and System64 folders, and the first match's
 * file name is returned.
 */
#include "RunningGame.h"

#include "Win32Handles.h"

#include <tlhelp32.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char *, 3> GamePrograms{"UnrealTournament.exe", "UnrealEd.exe", "UCC.exe"};
constexpr std::array<const char *, 2> ProgramFolders{"System", "System64"};

// One spelling for one file: absolute, without "." or "..", and with long names where the
// file exists (Windows may report a process under its short 8.3 path, or the reverse).
std::string Canonical(const std::string &path) {
    std::string full(MAX_PATH, '\0');
    DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full.data(), nullptr);
    // A result of MAX_PATH or more is the size the path would need, so the path is kept as given.
    if (length == 0 || length >= MAX_PATH)
        return path;
    full.resize(length);
    std::string longPath(MAX_PATH, '\0');
    length = GetLongPathNameA(full.c_str(), longPath.data(), MAX_PATH);
    // This call fails for a file that does not exist, which leaves the full path without long
    // names.
    if (length == 0 || length >= MAX_PATH)
        return full;
    longPath.resize(length);
    return longPath;
}

std::string ImagePath(DWORD processId) {
    // The limited right is granted even for processes running elevated.
    ProcessHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    std::string path(MAX_PATH, '\0');
    DWORD length = MAX_PATH;
    // On input length is the buffer size; on success it becomes the number of characters written,
    // without the null.
    if (!QueryFullProcessImageNameA(process.get(), 0, path.data(), &length))
        return {};
    path.resize(length);
    return path;
}

bool IsInstalledProgram(const std::string &image, const std::string &gameFolder, const char *program) {
    return std::any_of(ProgramFolders.begin(), ProgramFolders.end(), [&](const char *folder) {
        // With gameFolder C:\UT and UCC.exe, this tries C:\UT\System\UCC.exe and
        // C:\UT\System64\UCC.exe.
        const std::string path = Canonical(gameFolder + "\\" + folder + "\\" + program);
        return lstrcmpiA(image.c_str(), path.c_str()) == 0;
    });
}

} // namespace

std::string RunningGameProgram(const std::string &gameFolder) {
    Snapshot processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!processes)
        return {};
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(processes.get(), &entry); more;
         more = Process32Next(processes.get(), &entry)) {
        const auto known = std::find_if(GamePrograms.begin(), GamePrograms.end(), [&](const char *program) {
            return lstrcmpiA(entry.szExeFile, program) == 0;
        });
        if (known == GamePrograms.end())
            continue;
        const std::string image = ImagePath(entry.th32ProcessID);
        // A matching name alone could be another install's program, so the image path must also
        // lie in this install.
        if (!image.empty() && IsInstalledProgram(Canonical(image), gameFolder, *known))
            return *known;
    }
    return {};
}
