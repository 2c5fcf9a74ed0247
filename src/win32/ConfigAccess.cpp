#include "ConfigAccess.h"

#include "StartArguments.h"

#include <windows.h>

#include <shellapi.h>

std::string ChosenConfigFile;

namespace {

std::string SystemMessage(DWORD error) {
    char *text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

std::string FolderOf(const std::string &file) {
    const auto separator = file.find_last_of("\\/");
    return separator == std::string::npos ? "." : file.substr(0, separator);
}

} // namespace

std::string WriteRefusal(const std::string &file) {
    // A file made and removed again is the one way to learn what the folder allows: the
    // access rules may depend on groups, inheritance and the elevation of the process.
    // (GetTempFileNameA would do, but Wine's reports success where the file was refused.)
    const std::string probe = FolderOf(file) + "\\varnock-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    HANDLE made = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        // Only rights are refused so; a folder that does not exist, a path too long and the
        // like are left to loading and saving, which report them in their own words.
        const DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED ? SystemMessage(error) : std::string();
    }
    CloseHandle(made);
    // Opening for writing changes nothing in the file.
    HANDLE opened =
        CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
        CloseHandle(opened);
        return {};
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED)
        return {};
    // A read-only file refuses writing too, which a save reports in its own words; its
    // attributes are asked for only then, as every question is a round trip under Wine.
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return {};
    return SystemMessage(error);
}

std::string VirtualStorePath(const std::string &file) {
    const bool driveLetter = file.size() > 2 && file[1] == ':' && (file[2] == '\\' || file[2] == '/') &&
                             ((file[0] >= 'A' && file[0] <= 'Z') || (file[0] >= 'a' && file[0] <= 'z'));
    if (!driveLetter)
        return {};
    char localAppData[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", localAppData, sizeof localAppData);
    if (length == 0 || length >= sizeof localAppData)
        return {};
    return std::string(localAppData) + "\\VirtualStore" + file.substr(2);
}

bool RestartAsAdministrator(int mapType) {
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length == 0 || length >= sizeof program)
        return false;
    const std::string arguments = MapTypeArgument(mapType);
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = "runas";
    info.lpFile = program;
    info.lpParameters = arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    // The shell is loaded only here: under Wine it costs every start-up time, and few runs need it.
    HMODULE shell = LoadLibraryA("shell32.dll");
    const auto execute = shell ? reinterpret_cast<decltype(&ShellExecuteExA)>(
                                     reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteExA")))
                               : nullptr;
    const bool started = execute && execute(&info) != FALSE;
    if (shell)
        FreeLibrary(shell);
    return started;
}
