#include "SafeSave.h"

#include "AsciiCase.h"
#include "General.h"
#include "Win32Handles.h"

#include <algorithm>
#include <cstring>
#include <set>

std::string BackupPath(const std::string &file) {
    return file + ".varnock-backup";
}

std::string PendingPath(const std::string &target) {
    return target + ".varnock-pending";
}

namespace {

// Files whose copy this run has made, by their path in lower case.
std::set<std::string> BackedUp;

// A path that cannot name a file, as a damaged registry value gives, has nothing to keep
// either; any other failure may hide a file that exists.
bool NoSuchFile(const std::string &file) {
    if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

bool FileSize(const std::string &file, ULONGLONG &size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data))
        return false;
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// The move below makes the new name durable, not the data behind it: without this, a power
// cut right after it could leave the name on an empty file.
bool FlushToDisk(const std::string &file) {
    const FileHandle handle(CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    return handle && FlushFileBuffers(handle.get());
}

// CopyFile hands on the read-only attribute, which would stop the profile writer and the
// delete below.
void MakeWritable(const std::string &file) {
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void Discard(const std::string &file) {
    MakeWritable(file);
    DeleteFileA(file.c_str());
}

// One rename: the target is either the old file or the new one, never a mix. ReplaceFile
// would keep more of the old file's identity, but some of its failures leave the target's
// name on no file at all.
bool PutInPlace(const std::string &pending, const std::string &target) {
    return RetryBriefly([&] {
        return MoveFileExA(pending.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    });
}

// The whole file; false where it cannot be read.
bool ReadBytes(const std::string &file, std::string &bytes) {
    const FileHandle handle(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!handle || !GetFileSizeEx(handle.get(), &size) || size.QuadPart > (256 << 20))
        return false;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() ||
           (ReadFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
            read == bytes.size());
}

// A copy made whole, checked by its size, or none at all.
bool CopyWhole(const std::string &from, const std::string &to) {
    ULONGLONG original = 0, copied = 0;
    return RetryBriefly([&] { return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE; }) &&
           FileSize(from, original) && FileSize(to, copied) && original == copied;
}

// The whole section in one write where that changes nothing but the keys: each profile write
// rewrites the whole file, so thousands of keys one by one would rewrite it thousands of times.
// Elsewhere only the keys that change are written.
bool WriteKeys(const std::string &file, const std::string &section, const ProfileKeys &keys,
               const ProfileSnapshot &before) {
    std::vector<std::string> lines;
    if (SectionWithKeys(before, section, keys, lines))
        return RetryBriefly([&] { return WriteProfileSection(section, lines, file); });
    const ProfileKeys changed = ChangedKeys(before, section, keys);
    return std::all_of(changed.begin(), changed.end(), [&](const auto &pair) {
        return RetryBriefly([&] { return WriteProfileValue(section, pair.first, pair.second, file); });
    });
}

} // namespace

std::string FinalPath(const std::string &file) {
    const FileHandle handle(CreateFileA(file.c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return file;
    std::string path(MAX_PATH + 8, '\0');
    const DWORD n = GetFinalPathNameByHandleA(handle.get(), path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= path.size())
        return file;
    // Vista's ANSI form counts the terminating null in its answer.
    path.resize(std::strlen(path.c_str()));
    // The answer comes in the long form, which not every ANSI call takes: \\?\C:\... for a
    // drive, \\?\UNC\server\share\... for a share.
    constexpr char Long[] = "\\\\?\\", LongUnc[] = "\\\\?\\UNC\\";
    if (path.rfind(LongUnc, 0) == 0)
        return "\\\\" + path.substr(sizeof LongUnc - 1);
    if (path.rfind(Long, 0) == 0)
        return path.substr(sizeof Long - 1);
    return path;
}

Backup MakeBackup(const std::string &file) {
    const std::string key = AsciiLowerCase(file);
    if (BackedUp.count(key) != 0)
        return Backup::Kept;
    if (NoSuchFile(file))
        return Backup::NoFile;
    const std::string backup = BackupPath(file);
    ULONGLONG size = 0;
    if (FileSize(file, size) && size == 0 && GetFileAttributesA(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        BackedUp.insert(key);
        return Backup::Kept;
    }
    // Made under another name first, so that a copy that fails half-way never touches the
    // earlier one.
    const std::string pending = PendingPath(backup);
    Discard(pending);
    bool made = CopyWhole(file, pending);
    MakeWritable(pending);
    // A read-only or hidden copy left by an earlier build would refuse the move.
    MakeWritable(backup);
    made = made && FlushToDisk(pending) && PutInPlace(pending, backup);
    if (!made) {
        Discard(pending);
        return Backup::Failed;
    }
    BackedUp.insert(key);
    return Backup::Made;
}

bool SaveProfileKeys(const std::string &file, const std::string &section, const ProfileKeys &keys) {
    const std::string target = FinalPath(file);
    const std::string pending = PendingPath(target);
    Discard(pending);
    const DWORD attributes = GetFileAttributesA(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    if (exists && !CopyWhole(target, pending)) {
        Discard(pending);
        return false;
    }
    // The profile writer cannot write a hidden copy; the attributes come back before the move.
    MakeWritable(pending);
    // The profile writer may report success for a file cut short by a full disk, so the copy
    // is read back whole and compared with what it held before.
    std::string bytes;
    const bool read = !exists || ReadBytes(pending, bytes);
    const ProfileSnapshot before = ParseProfile(bytes);
    const bool saved = read && WriteKeys(pending, section, keys, before) && ReadBytes(pending, bytes) &&
                       OnlyKeysChanged(before, ParseProfile(bytes), section, keys) && FlushToDisk(pending) &&
                       (!exists || SetFileAttributesA(pending.c_str(), attributes)) &&
                       PutInPlace(pending, target);
    if (!saved)
        Discard(pending);
    return saved;
}

bool ReadableNow(const std::string &file) {
    const bool opened = RetryBriefly([&] {
        return static_cast<bool>(FileHandle(
            CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    });
    // A missing file or a path that names none reads as empty, as it always has.
    return opened || !PassingFailure();
}

bool PassingFailure() {
    const DWORD error = GetLastError();
    // A scanner's open handle also shows as access denied, for instance while a delete or a
    // rename is pending.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}
