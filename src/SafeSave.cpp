#include "SafeSave.h"

std::string BackupPath(const std::string &file) {
    return file + ".varnock-backup";
}

Backup MakeBackup(const std::string &file) {
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES &&
        (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
        return Backup::NoFile;
    const std::string backup = BackupPath(file);
    if (!RetryBriefly([&] { return CopyFileA(file.c_str(), backup.c_str(), FALSE) != FALSE; }))
        return Backup::Failed;
    // The copy takes the file's attributes; a read-only copy could not be replaced next time.
    const DWORD attributes = GetFileAttributesA(backup.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(backup.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return Backup::Made;
}
