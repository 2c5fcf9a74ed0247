#pragma once
// The few file services the command line needs, one implementation a platform: PosixFiles.cpp
// on Linux, Win32Files.cpp on Windows. Paths are the system's own narrow strings.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class FileStatus { Ok, NotFound, Unreadable, TooLarge, CannotWrite, KeptChanging, FailedCheck };
struct FileResult {
    FileStatus status = FileStatus::Ok;
    std::string reason; // in plain words, for the message
};

bool IsFolder(const std::string &path);
bool IsFile(const std::string &path);
// The plain names of the folder's files, in no set order.
std::vector<std::string> FilesIn(const std::string &folder);
// The largest configuration file read, as the window's; and the largest list of maps given, room
// for 4,096 entries many times over. Past them a read stops, whatever the file or pipe holds.
inline constexpr std::size_t ConfigurationFileLimit = 256u << 20;
inline constexpr std::size_t MapListInputLimit = 16u << 20;
// The file's bytes; TooLarge where it holds more than `limit`.
FileResult ReadFileBytes(const std::string &path, std::string &bytes,
                         std::size_t limit = ConfigurationFileLimit);
inline std::string TooLargeReason(const std::string &path, std::size_t limit) {
    return path + " holds more than " + std::to_string(limit >> 20) + " MiB; nothing was read from it";
}
// The user's home folder, or empty where the system names none.
std::string HomeFolder();
std::string JoinPath(const std::string &folder, const std::string &name);
// The path from the root, for a path given relative to the working folder.
std::string AbsolutePath(const std::string &path);
std::string FolderOf(const std::string &path);
// The path from the root with every link followed, where it exists; else AbsolutePath's.
std::string RealPath(const std::string &path);

// A program running from inside `install` (its program file or its working folder), as
// "<id> <program>"; empty where none is. This program's own callers (the shell or script that
// waits for it) are none.
std::string ProgramRunningFrom(const std::string &install);

// Makes the next version of a file from its current bytes; false where that version fails its
// check, which writes nothing.
using MakeVersion = std::function<bool(const std::string &current, std::string &next)>;

// Keeps `bytes`, the file as it was found, beside it as "<file>.varnock-backup", made under a
// pending name and put in place, so that a copy cut short never replaces a whole one.
FileResult KeepBackup(const std::string &file, const std::string &bytes);

// Replaces `file` (the file it leads to, where it is a link) with `make`'s version of `asRead`:
// written whole into a pending file of this run's own beside it, flushed, read back and checked,
// and renamed over the file only while the file still holds the bytes that version was made
// from; where another program wrote it meanwhile, the version is made again from its new
// bytes, a few times at most. The file's mode and owner are kept; a file of several names (hard
// links) is refused. On any failure the file is as the last writer left it.
FileResult ReplaceWithVersion(const std::string &file, const std::string &asRead, const MakeVersion &make);
