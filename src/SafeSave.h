#pragma once
// What keeps a save from damaging the user's configuration: a copy of each file as it was
// before this run's first save into it, and every change made in a fresh copy of the file,
// which takes the file's place in one step only once it has been checked.
#include "ProfileSnapshot.h"

#include <windows.h>

#include <string>

// Beside the file: the file as it was before this run's first save into it.
std::string BackupPath(const std::string &file);
// Beside `target`: where its next version is made before it takes the target's place. A run
// that was stopped may leave one behind; the next save starts it afresh.
std::string PendingPath(const std::string &target);

// The file that `file` leads to: the target of a symbolic link, which keeps being the link;
// `file` itself where it cannot be opened.
std::string FinalPath(const std::string &file);

enum class Backup { Made, Kept, NoFile, Failed };
// Copies `file` to BackupPath(file) before this run's first save into it; later calls keep that
// copy (Kept), and so does a call that finds the file empty, as a save cut short by an earlier
// build may have left it. A file that does not exist yet has nothing to keep.
Backup MakeBackup(const std::string &file);

// Writes `keys` into `section` of a fresh copy of `file` through the profile functions, checks
// that the copy holds them and every other section and key as before, and lets the copy take
// the file's place. False, with the file exactly as it was, when any step fails; a read-only
// file is never replaced.
bool SaveProfileKeys(const std::string &file, const std::string &section, const ProfileKeys &keys);

// Whether `file` can be read now, waiting out a brief lock. A file that does not exist, or a
// path that names none, reads as empty, so it counts as readable.
bool ReadableNow(const std::string &file);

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
