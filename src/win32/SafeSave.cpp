#include "SafeSave.h"

#include "AsciiCase.h"
#include "Win32Handles.h"

#include <cstring>
#include <memory>
#include <set>

std::function<void(const std::string &file)> BeforeLastLookForTests;
std::function<void()> WhileHeldForTests;

std::string BackupPath(const std::string &file) {
    return file + ".varnock-backup";
}

namespace {

// Files whose copy this run has made, by their path in lower case.
std::set<std::string> BackedUp;

// How many pending names this run has tried: each try takes a number of its own.
unsigned PendingMade = 0;

// The attributes a new version takes from the file.
constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Another program can hold a file no longer than this for a whole save to wait it out.
constexpr int Attempts = 3;

// A path that names no file, as a damaged registry value gives, has none to read either. A path
// too long to open may well name a file: that is a failure, never an empty file.
bool Missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

// The file as this save found it.
struct FileState {
    bool exists = false;
    std::string bytes;
    DWORD attributes = 0;
    DWORD links = 1;
    std::vector<char> security; // its access control list, for the new version
};

bool ReadOpen(HANDLE file, std::string &bytes) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return false;
    if (size.QuadPart > (256 << 20)) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                             read == bytes.size());
}

// Opened for reading with `share`, waiting out a brief lock; false where it does not exist.
bool OpenToRead(const std::string &file, DWORD share, FileHandle &handle) {
    return RetryBriefly([&] {
        handle = FileHandle(CreateFileA(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(handle);
    });
}

enum class LookAt { Bytes, Identity, Both };

// The security descriptor with the parts `what` names of a file open with READ_CONTROL;
// empty where it cannot be had. Asked of the open file, in one call where the room suffices:
// by name, each question opens the file anew, and under Wine each is a round trip to its server.
std::vector<char> Security(HANDLE file, SECURITY_INFORMATION what) {
    std::vector<char> security(1024);
    DWORD needed = 0;
    while (
        !GetKernelObjectSecurity(file, what, security.data(), static_cast<DWORD>(security.size()), &needed)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= security.size())
            return {};
        security.resize(needed);
    }
    security.resize(GetSecurityDescriptorLength(security.data()));
    return security;
}

// Wine keeps no access list of its own: it makes one from the Unix mode, where a read right
// brings the execute right with it, and makes the mode of a new file from the list it is given,
// where the execute right gives the x bits. So a file's own list, given to its new version as it
// is, turns 644 into 755. Under Wine the list goes without that right, which no configuration
// needs; Windows keeps the list it has.
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void WithoutExecuteRight(std::vector<char> &security) {
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    if (security.empty() || !GetSecurityDescriptorDacl(security.data(), &present, &list, &defaulted) ||
        !present || !list)
        return;
    for (DWORD i = 0; i < list->AceCount; ++i) {
        void *entry = nullptr;
        if (GetAce(list, i, &entry) &&
            static_cast<const ACE_HEADER *>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE)
            static_cast<ACCESS_ALLOWED_ACE *>(entry)->Mask &=
                ~static_cast<ACCESS_MASK>(FILE_EXECUTE | GENERIC_EXECUTE);
    }
}

using Token = UniqueHandle<KernelHandleTraits<true>>;

// This process's token, as an access check takes it; made once, as it stays the same.
// Made once, where it could be: one failure (a short moment of low quotas) must not cost every
// later save the file's access list.
HANDLE ThisProcessToken() {
    static Token token;
    if (!token) {
        Token process;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, process.put()))
            DuplicateToken(process.get(), SecurityImpersonation, token.put());
    }
    return token.get();
}

bool LetsThisProcessRead(std::vector<char> &security) {
    const HANDLE token = ThisProcessToken();
    if (security.empty() || !token)
        return false;
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges;
    DWORD size = sizeof privileges, granted = 0;
    BOOL allowed = FALSE;
    return AccessCheck(security.data(), token, FILE_GENERIC_READ, &mapping, &privileges, &size, &granted,
                       &allowed) &&
           allowed;
}

// The file open as `handle` leads to, as the disk spells its path: the target of a symbolic
// link, which keeps being the link; empty where the system does not say (a share may refuse it).
std::string FinalPath(HANDLE handle) {
    std::string path(MAX_PATH + 8, '\0');
    const DWORD n = GetFinalPathNameByHandleA(handle, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= path.size())
        return {};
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

// False with the last error set where the file exists but cannot be read. Its identity is its
// attributes, names and access list. `finalPath`, where given, takes the file it leads to
// (FinalPath).
bool Look(const std::string &file, FileState &state, LookAt what, std::string *finalPath = nullptr) {
    FileHandle handle;
    if (!OpenToRead(file, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, handle)) {
        state = {};
        return Missing(GetLastError());
    }
    state.exists = true;
    if (finalPath)
        *finalPath = FinalPath(handle.get());
    if (what != LookAt::Identity && !ReadOpen(handle.get(), state.bytes))
        return false;
    if (what == LookAt::Bytes)
        return true;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle.get(), &information))
        return false;
    state.attributes = information.dwFileAttributes;
    state.links = information.nNumberOfLinks;
    state.security = Security(handle.get(), DACL_SECURITY_INFORMATION);
    // A file this process has just read lets it read, on Windows. Under Wine a file of another
    // Unix user has a list that names that user alone, and given to the new version it would
    // shut everyone out (mode 000): such a list is not kept.
    std::vector<char> whole = Security(handle.get(), OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                                         DACL_SECURITY_INFORMATION);
    if (!LetsThisProcessRead(whole))
        state.security.clear();
    else if (UnderWine())
        WithoutExecuteRight(state.security);
    return true;
}

// A file of this save's own beside `beside`, made by this call (CREATE_NEW), holding `bytes`,
// read back and flushed to the disk: a name that anything else took or planted is never
// opened, only passed over.
class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile() { Discard(); }

    bool Make(const std::string &beside, const std::string &bytes, DWORD attributes,
              std::vector<char> security) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, security.empty() ? nullptr : security.data(), FALSE};
        FileHandle handle;
        for (int tries = 0; tries < 100 && !handle; ++tries) {
            path_ = NextPendingPath(beside);
            ++PendingMade;
            handle = FileHandle(CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherit,
                                            CREATE_NEW, attributes, nullptr));
            const DWORD error = GetLastError();
            if (!handle && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                break;
        }
        if (!handle) {
            path_.clear();
            return false;
        }
        // One write of the whole new version, then read back: a full disk must not pass for a
        // written file. A write cut short without an error is a full disk too.
        DWORD written = 0;
        bool made = bytes.empty() || WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                               &written, nullptr);
        if (made && written != bytes.size()) {
            made = false;
            SetLastError(ERROR_DISK_FULL);
        }
        std::string back;
        LARGE_INTEGER start{};
        made = made && FlushFileBuffers(handle.get()) &&
               SetFilePointerEx(handle.get(), start, nullptr, FILE_BEGIN) && ReadOpen(handle.get(), back);
        if (made && back != bytes) {
            made = false;
            SetLastError(ERROR_DISK_FULL);
        }
        const DWORD error = GetLastError();
        // Closing the handle may clear the last error, which tells the user why.
        handle.reset();
        SetLastError(error);
        return made;
    }

    // One rename: the target is either the old file or the new one, never a mix. ReplaceFile
    // would keep more of the old file's identity, but some of its failures leave the target's
    // name on no file at all, and Wine's moves the old file away before the new one comes, which
    // keeps neither its mode nor the name on a file all the while.
    bool TakePlaceOf(const std::string &target, bool replacing) {
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replacing ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!RetryBriefly([&] { return MoveFileExA(path_.c_str(), target.c_str(), flags) != FALSE; }))
            return false;
        path_.clear();
        return true;
    }

    void Discard() {
        if (path_.empty())
            return;
        const DWORD error = GetLastError();
        RetryBriefly([&] { return DeleteFileA(path_.c_str()) != FALSE; });
        path_.clear();
        SetLastError(error);
    }

  private:
    std::string path_;
};

SaveOutcome Failed(SaveFailure failure) {
    return {failure, 0, 0, {}};
}

SaveOutcome FailedWith(DWORD error) {
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
        return Failed(SaveFailure::Held);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_WRITE_PROTECT:
        return Failed(SaveFailure::NoRoom);
    default:
        return {SaveFailure::Other, error, 0, {}};
    }
}

// Whether the file holds `expected`, looked at while no other program may write it; false,
// with the last error set, where it cannot be looked at.
bool LookAgain(const std::string &file, const std::string &expected, bool &same) {
    FileHandle handle;
    if (!OpenToRead(file, FILE_SHARE_READ | FILE_SHARE_DELETE, handle)) {
        same = false;
        return Missing(GetLastError());
    }
    std::string bytes;
    if (!ReadOpen(handle.get(), bytes))
        return false;
    same = bytes == expected;
    return true;
}

} // namespace

bool ReadWholeFile(const std::string &file, std::string &bytes) {
    FileState state;
    const bool read = Look(file, state, LookAt::Bytes);
    bytes = std::move(state.bytes);
    return read;
}

std::string NextPendingPath(const std::string &file) {
    return file + ".varnock-pending-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(PendingMade + 1);
}

Backup MakeBackup(const std::string &file) {
    const std::string key = AsciiLowerCase(file);
    if (BackedUp.count(key) != 0)
        return Backup::Kept;
    FileState state;
    if (!Look(file, state, LookAt::Both))
        return Backup::Failed;
    if (!state.exists)
        return Backup::NoFile;
    const std::string backup = BackupPath(file);
    if (state.bytes.empty() && GetFileAttributesA(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        BackedUp.insert(key);
        return Backup::Kept;
    }
    // Made under a name of its own first, so that a copy that fails half-way never touches the
    // earlier one. It keeps out whom the file keeps out, as it may hold AdminPassword, but stays
    // in sight where the file is hidden.
    PendingFile pending;
    if (!pending.Make(backup, state.bytes, FILE_ATTRIBUTE_NORMAL, state.security) ||
        !pending.TakePlaceOf(backup, true))
        return Backup::Failed;
    BackedUp.insert(key);
    return Backup::Made;
}

SaveOutcome SavePlayList(const std::string &file, const PlayListSave &save, const FileAsRead &asRead) {
    // Every attempt after the first is made on the file the link led to at the first.
    std::string target = file;
    bool spelled = false;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // The first new version is made from the bytes read when the save began; the last look
        // tells whether the file still holds them.
        FileState state;
        const bool looked =
            attempt == 0 ? Look(file, state, LookAt::Identity, &target) : Look(target, state, LookAt::Both);
        if (!looked)
            return FailedWith(GetLastError());
        if (attempt == 0) {
            spelled = !target.empty();
            if (!spelled)
                target = file;
        }
        // Every save is into a file that exists: one gone meanwhile would come back holding only
        // the list.
        if (!state.exists)
            return Failed(SaveFailure::Removed);
        if (state.attributes & FILE_ATTRIBUTE_READONLY)
            return Failed(SaveFailure::ReadOnly);
        if (state.attributes & FILE_ATTRIBUTE_DIRECTORY)
            return FailedWith(ERROR_ACCESS_DENIED);
        // A new file in its place would leave the other names on the old list.
        if (state.links > 1)
            return {SaveFailure::HardLinks, 0, state.links, {}};
        // Taken apart again only where another program wrote the file since the save began.
        std::unique_ptr<PlayListFile> readAgain;
        if (attempt > 0)
            readAgain = std::make_unique<PlayListFile>(state.bytes);
        const PlayListFile &old = readAgain ? *readAgain : asRead.text;
        // Written meanwhile in another encoding, the file would take the texts for other characters.
        if (old.Encoding() != save.encoding)
            return Failed(SaveFailure::KeptChanging);
        const StoredPlayList stored = old.Slots(save.sections);
        if (save.entries.size() > static_cast<std::size_t>(stored.capacity))
            return Failed(SaveFailure::KeptChanging);
        const int slots = SlotsToWrite(stored, save.entries.size());
        const std::string bytes = old.With(save.sections, save.header, save.entries, slots);
        const std::string &from = readAgain ? state.bytes : asRead.bytes;
        if (!old.OnlyListChangedIn(bytes, save.sections, save.entries, slots))
            return Failed(SaveFailure::FailedCheck);
        PendingFile pending;
        const DWORD attributes = state.attributes & Kept;
        if (!pending.Make(target, bytes, attributes ? attributes : FILE_ATTRIBUTE_NORMAL, state.security))
            return FailedWith(GetLastError());
        if (BeforeLastLookForTests)
            BeforeLastLookForTests(target);
        // Looked at once more just before the rename, with no writer let in meanwhile: a write
        // by another program since the first look is never undone.
        bool same = false;
        if (!LookAgain(target, from, same))
            return FailedWith(GetLastError());
        if (!same)
            continue;
        if (!pending.TakePlaceOf(target, true))
            return FailedWith(GetLastError());
        return {SaveFailure::None, 0, 0, spelled ? target : std::string()};
    }
    return Failed(SaveFailure::KeptChanging);
}

bool PassingFailure() {
    const DWORD error = GetLastError();
    // A scanner's open handle also shows as access denied, for instance while a delete or a
    // rename is pending.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}
