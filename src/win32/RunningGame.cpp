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
    if (length == 0 || length >= MAX_PATH)
        return path;
    full.resize(length);
    std::string longPath(MAX_PATH, '\0');
    length = GetLongPathNameA(full.c_str(), longPath.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return full;
    longPath.resize(length);
    return longPath;
}

// Empty when the process does not let us ask.
std::string ImagePath(DWORD processId) {
    // The limited right is granted even for processes running elevated.
    ProcessHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    std::string path(MAX_PATH, '\0');
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameA(process.get(), 0, path.data(), &length))
        return {};
    path.resize(length);
    return path;
}

// Access 0 opens even a running program's file, and reads nothing of it.
bool FileIdentity(const std::string &path, BY_HANDLE_FILE_INFORMATION &info) {
    FileHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    return file && GetFileInformationByHandle(file.get(), &info);
}

// The same file by any spelling: another drive letter, a link or junction, a short name. The
// text comparison serves only where a file cannot be opened.
bool SameFile(const std::string &a, const std::string &b) {
    BY_HANDLE_FILE_INFORMATION infoA, infoB;
    if (FileIdentity(a, infoA) && FileIdentity(b, infoB))
        return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
               infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
    return lstrcmpiA(Canonical(a).c_str(), Canonical(b).c_str()) == 0;
}

bool IsInstalledProgram(const std::string &image, const std::string &gameFolder, const char *program) {
    return std::any_of(ProgramFolders.begin(), ProgramFolders.end(), [&](const char *folder) {
        return SameFile(image, gameFolder + "\\" + folder + "\\" + program);
    });
}

} // namespace

RunningProgram RunningGameProgram(const std::string &gameFolder) {
    Snapshot processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!processes)
        return {};
    RunningProgram unchecked;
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
        if (image.empty() && unchecked.name.empty())
            unchecked = {*known, false};
        else if (!image.empty() && IsInstalledProgram(image, gameFolder, *known))
            return {*known, true};
    }
    return unchecked;
}
