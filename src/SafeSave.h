#pragma once
// What keeps a save from losing the user's configuration: a copy of each file before it is
// written, and writes that outlast a brief lock.
#include <windows.h>

#include <string>

// Beside the file, replaced by every save.
std::string BackupPath(const std::string &file);

enum class Backup { Made, NoFile, Failed };
// Copies `file` as it is now to BackupPath(file). A file that does not exist yet has nothing
// to keep; the profile writer creates it.
Backup MakeBackup(const std::string &file);

// Whether the last error is one that a file held by another program gives, and so may pass.
bool PassingFailure();

// A virus scanner or a sync tool may hold a file for a moment, so an attempt that fails for
// that reason is tried again for about a second. Other failures, such as a missing folder,
// would not pass and end it at once.
template <typename Attempt> bool RetryBriefly(Attempt &&attempt) {
    constexpr ULONGLONG Patience = 1000, Pause = 50;
    const ULONGLONG start = GetTickCount64();
    while (!attempt()) {
        if (!PassingFailure() || GetTickCount64() - start >= Patience)
            return false;
        Sleep(Pause);
    }
    return true;
}
