#include "Files.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdlib>
#include <memory>

namespace {

struct CloseHandleOf {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, CloseHandleOf>;

Handle Owned(HANDLE handle) {
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::string Reason(DWORD error) {
    char *text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string reason = length ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

std::string FullPath(const std::string &path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : path;
}

bool SameTextIgnoringCase(const std::string &a, const std::string &b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

// False with ERROR_FILE_TOO_LARGE past `limit`.
bool ReadAll(HANDLE file, std::string &bytes, std::size_t limit = ConfigurationFileLimit) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        if (bytes.size() > limit) {
            SetLastError(ERROR_FILE_TOO_LARGE);
            return false;
        }
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, got);
    }
}

// The new version, written whole into a file of this run's own beside `file` (CREATE_NEW: a
// name already taken is passed over, never opened), with the file's attributes, flushed and
// read back.
FileResult WritePending(const std::string &file, DWORD attributes, const std::string &bytes,
                        std::string &name) {
    static int counter = 0;
    Handle pending;
    for (int tries = 0; tries < 100 && !pending; ++tries) {
        name = file + ".varnock-pending-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(counter++);
        pending = Owned(CreateFileA(
            name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE), nullptr));
        if (!pending && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return {FileStatus::CannotWrite,
                    "cannot create a new file beside " + file + ": " + Reason(GetLastError())};
    }
    if (!pending)
        return {FileStatus::CannotWrite, "cannot create a new file beside " + file};
    DWORD put = 0;
    std::string back;
    const bool written =
        WriteFile(pending.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
        put == bytes.size() && FlushFileBuffers(pending.get()) &&
        SetFilePointer(pending.get(), 0, nullptr, FILE_BEGIN) == 0 && ReadAll(pending.get(), back) &&
        back == bytes;
    const DWORD error = GetLastError();
    pending.reset();
    if (!written) {
        DeleteFileA(name.c_str());
        return {FileStatus::CannotWrite, "cannot write the new version of " + file + ": " + Reason(error)};
    }
    return {};
}

} // namespace

bool IsFolder(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> FilesIn(const std::string &folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(JoinPath(folder, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

FileResult ReadFileBytes(const std::string &path, std::string &bytes, std::size_t limit) {
    const Handle file = Owned(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileStatus::NotFound
                                                                               : FileStatus::Unreadable,
                path + ": " + Reason(error)};
    }
    if (!ReadAll(file.get(), bytes, limit)) {
        const DWORD error = GetLastError();
        bytes.clear();
        if (error == ERROR_FILE_TOO_LARGE)
            return {FileStatus::TooLarge, TooLargeReason(path, limit)};
        return {FileStatus::Unreadable, path + ": " + Reason(error)};
    }
    return {};
}

std::string AbsolutePath(const std::string &path) {
    return FullPath(path);
}

std::string RealPath(const std::string &path) {
    return FullPath(path);
}

std::string HomeFolder() {
    const char *home = std::getenv("USERPROFILE");
    return home ? home : "";
}

std::string ProgramRunningFrom(const std::string &install) {
    std::string root = FullPath(install);
    if (!root.empty() && root.back() != '\\')
        root += '\\';
    const Handle snapshot = Owned(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return {};
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more;
         more = Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId())
            continue;
        const Handle process =
            Owned(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        char path[MAX_PATH];
        DWORD length = MAX_PATH;
        if (process && QueryFullProcessImageNameA(process.get(), 0, path, &length) && length > root.size() &&
            SameTextIgnoringCase(std::string(path, root.size()), root))
            return std::to_string(entry.th32ProcessID) + " " + std::string(path, length);
    }
    return {};
}

FileResult KeepBackup(const std::string &file, const std::string &bytes) {
    const std::string backup = file + ".varnock-backup";
    std::string pending;
    if (FileResult written = WritePending(backup, GetFileAttributesA(file.c_str()), bytes, pending);
        written.status != FileStatus::Ok)
        return written;
    if (!MoveFileExA(pending.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileA(pending.c_str());
        return {FileStatus::CannotWrite, "cannot keep a copy of " + file + ": " + Reason(error)};
    }
    return {};
}

FileResult ReplaceWithVersion(const std::string &file, const std::string &asRead, const MakeVersion &make) {
    std::string current = asRead;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string next;
        if (!make(current, next))
            return {FileStatus::FailedCheck,
                    "the new version of " + file + " failed its check; nothing was written"};
        const DWORD attributes = GetFileAttributesA(file.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return {FileStatus::CannotWrite, file + " is read-only"};
        {
            const Handle handle = Owned(CreateFileA(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            BY_HANDLE_FILE_INFORMATION information{};
            if (handle && GetFileInformationByHandle(handle.get(), &information) &&
                information.nNumberOfLinks > 1)
                return {FileStatus::CannotWrite,
                        file + " has " + std::to_string(information.nNumberOfLinks) +
                            " names (hard links); a new version would replace one of them only"};
        }
        std::string pending;
        if (FileResult written = WritePending(file, attributes, next, pending);
            written.status != FileStatus::Ok)
            return written;
        // The last look, with no writer let in while it reads: another program's write is never
        // undone. The handle goes before the rename, which it would keep from replacing the file.
        std::string now;
        bool looked = false;
        DWORD error = 0;
        {
            const Handle look = Owned(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            looked = look && ReadAll(look.get(), now);
            error = GetLastError();
        }
        if (!looked) {
            DeleteFileA(pending.c_str());
            return {FileStatus::CannotWrite, file + ": " + Reason(error)};
        }
        if (now != current) {
            DeleteFileA(pending.c_str());
            current = now;
            continue;
        }
        const bool moved =
            MoveFileExA(pending.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!moved) {
            error = GetLastError();
            DeleteFileA(pending.c_str());
            return {FileStatus::CannotWrite, "cannot replace " + file + ": " + Reason(error)};
        }
        return {};
    }
    return {FileStatus::KeptChanging, "another program kept changing " + file + "; nothing was written"};
}
