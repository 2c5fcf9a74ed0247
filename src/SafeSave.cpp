#include "SafeSave.h"

std::string BackupPath(const std::string &file) {
    return file + ".varnock-backup";
}

namespace {

// A path that cannot name a file, as a damaged registry value gives, has nothing to keep
// either; any other failure may hide a file that exists.
bool NoSuchFile(const std::string &file) {
    if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

} // namespace

bool PassingFailure() {
    const DWORD error = GetLastError();
    // A scanner's open handle also shows as access denied, for instance while a delete or a
    // rename is pending.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

Backup MakeBackup(const std::string &file) {
    if (NoSuchFile(file))
        return Backup::NoFile;
    const std::string backup = BackupPath(file);
    if (!RetryBriefly([&] { return CopyFileA(file.c_str(), backup.c_str(), FALSE) != FALSE; }))
        return Backup::Failed;
    // The copy takes the file's attributes, and CopyFile refuses to replace a read-only or
    // hidden copy, which would stop the next save.
    constexpr DWORD Blocking = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    const DWORD attributes = GetFileAttributesA(backup.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & Blocking))
        SetFileAttributesA(backup.c_str(), attributes & ~Blocking);
    return Backup::Made;
}
