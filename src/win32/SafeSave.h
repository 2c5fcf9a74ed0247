#pragma once
// What keeps a save from damaging the user's configuration or undoing another program's write:
// a copy of each file as it was before this run's first save into it, and each new version
// made whole in a file of the save's own, checked, and put in the file's place in one step,
// only while the file still holds the bytes it was made from.
#include "PlayListText.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Beside the file: the file as it was before this run's first save into it.
std::string BackupPath(const std::string &file);
// The name the next pending file made beside `file` takes first; one that is taken is passed
// over for the next number.
std::string NextPendingPath(const std::string &file);

// The whole file, waiting out a brief lock. A file that does not exist, or a path that names
// none, reads as empty. False, with the last error set, where it stays held or cannot be read.
bool ReadWholeFile(const std::string &file, std::string &bytes);

// A file's bytes as read when a save began, taken apart once for its list, its new version and
// that version's check. Neither copied nor moved: the lines view the bytes.
struct FileAsRead {
    explicit FileAsRead(std::string read) : bytes(std::move(read)), text(bytes) {}
    const std::string bytes;
    const PlayListFile text;
};

enum class Backup { Made, Kept, NoFile, Failed };
// Copies `file` to BackupPath(file) before this run's first save into it; later calls keep that
// copy (Kept), and so does a call that finds the file empty, as a save cut short by an earlier
// build may have left it. A file that does not exist yet has nothing to keep.
Backup MakeBackup(const std::string &file);

enum class SaveFailure {
    None,
    ReadOnly,     // the file's read-only attribute
    Held,         // another program holds the file past the retries
    NoRoom,       // the disk is full or read-only
    KeptChanging, // another program wrote the file at every attempt
    FailedCheck,  // the new version changed more than the list
    HardLinks,    // the file has more than one name
    Removed,      // another program removed the file during the save
    Other,
};
struct SaveOutcome {
    SaveFailure failure = SaveFailure::None;
    DWORD error = 0; // the system's error code, for Other
    DWORD links = 0; // for HardLinks
    // Once saved: the file written, the one a link leads to, as the disk spells its path; empty
    // where the system did not say.
    std::string savedTo;
};

struct PlayListSave {
    PlayListSections sections;
    std::string header;                      // of the game's section, where the file has none
    const std::vector<std::string> &entries; // in the file's form of text
    TextEncoding encoding;                   // of the file the entries were made for
};

// Saves the play list into `file` (the file it leads to, where it is a link): the list's lines
// of `asRead`, the file's bytes as read when the save began, replaced, checked, written whole
// into a pending file of this save's own, which takes the file's place only while the file
// still holds those bytes. Where another program wrote the file meanwhile, the list goes into
// its new bytes, a few times at most; where it removed the file, nothing is written. On any
// failure the file is exactly as another program left it.
SaveOutcome SavePlayList(const std::string &file, const PlayListSave &save, const FileAsRead &asRead);

// Runs once a new version is ready, before the file's last look: tests widen that moment.
extern std::function<void(const std::string &file)> BeforeLastLookForTests;

// Runs each time an attempt meets a file held by another program: tests let it go then.
extern std::function<void()> WhileHeldForTests;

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
        if (WhileHeldForTests)
            WhileHeldForTests();
        Sleep(Pause);
    }
    return true;
}
