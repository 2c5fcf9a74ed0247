#include "Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// One owner for a descriptor.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    // Closes it now, for the error a close may report (a write that failed late).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_;
};

struct CloseFolder {
    void operator()(DIR *dir) const { closedir(dir); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

// False with errno EFBIG past `limit`.
bool ReadAll(int fd, std::string &bytes, std::size_t limit = ConfigurationFileLimit) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        if (bytes.size() > limit) {
            errno = EFBIG;
            return false;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// The rename reaches the disk with its folder.
bool SyncFolder(const std::string &folder) {
    const Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && fsync(fd.get()) == 0;
}

std::string Resolved(const std::string &path) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

// This process and the chain of its parents: a shell whose working folder is the game's waits
// for this program and is no game.
std::set<std::string> ThisAndItsCallers() {
    std::set<std::string> ids;
    for (pid_t id = getpid(); id > 1 && ids.insert(std::to_string(id)).second;) {
        std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the command name, which may hold spaces and parentheses: state, parent.
        const std::size_t close = line.rfind(')');
        std::istringstream rest(close == std::string::npos ? std::string() : line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (!(rest >> state >> parent))
            break;
        id = parent;
    }
    return ids;
}

// A program argument as a path of this system: Wine's Z: drive is the root.
std::string AsLocalPath(std::string argument) {
    if (argument.size() > 2 && (argument[0] == 'Z' || argument[0] == 'z') && argument[1] == ':' &&
        (argument[2] == '\\' || argument[2] == '/')) {
        argument.erase(0, 2);
        std::replace(argument.begin(), argument.end(), '\\', '/');
    }
    return argument;
}

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// An argument of the process that names a path inside `root` (a game run by Wine: its program
// file is Wine's own and its working folder may be anywhere), compared without regard to case
// as Windows compares names; empty where none does.
std::string ArgumentInside(const std::string &id, const std::string &root) {
    std::ifstream file("/proc/" + id + "/cmdline", std::ios::binary);
    std::string argument;
    const std::string lowerRoot = LowerCase(root);
    while (std::getline(file, argument, '\0')) {
        const std::string path = AsLocalPath(argument);
        if (path.empty() || path[0] != '/')
            continue;
        const std::string lower = LowerCase(Resolved(path));
        if (lower.size() > lowerRoot.size() && lower.compare(0, lowerRoot.size(), lowerRoot) == 0 &&
            (lowerRoot.back() == '/' || lower[lowerRoot.size()] == '/'))
            return argument;
    }
    return {};
}

struct Pending {
    std::string name;
    int fd = -1;
};

// A new file of this run's own beside `file`: a name already taken (a leftover, a folder, a
// link planted there) is passed over, never opened or followed.
Pending CreatePending(const std::string &file, const char *kind) {
    static int counter = 0;
    for (int tries = 0; tries < 100; ++tries) {
        Pending pending;
        pending.name = file + "." + kind + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        pending.fd = open(pending.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (pending.fd >= 0 || errno != EEXIST)
            return pending;
    }
    errno = EEXIST;
    return {};
}

// Writes `bytes` into a new pending file with `like`'s mode and owner, flushed and read back;
// its name, or a failure.
FileResult WritePending(const std::string &file, const struct stat &like, const std::string &bytes,
                        std::string &name) {
    Pending pending = CreatePending(file, "varnock-pending");
    if (pending.fd < 0)
        return {FileStatus::CannotWrite, "cannot create a new file beside " + file + ": " + Reason(errno)};
    Descriptor fd(pending.fd);
    name = pending.name;
    const auto fail = [&](const std::string &what) {
        const int error = errno;
        unlink(name.c_str());
        return FileResult{FileStatus::CannotWrite, what + ": " + Reason(error)};
    };
    if ((like.st_uid != geteuid() || like.st_gid != getegid()) &&
        fchown(fd.get(), like.st_uid, like.st_gid) != 0)
        return fail("cannot give the new version the file's owner (run as the user who owns " + file + ")");
    if (fchmod(fd.get(), like.st_mode & 07777) != 0)
        return fail("cannot give the new version the file's mode");
    if (!WriteAll(fd.get(), bytes) || fsync(fd.get()) != 0)
        return fail("cannot write the new version of " + file);
    std::string back;
    const Descriptor reader(open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (reader.get() < 0 || !ReadAll(reader.get(), back))
        return fail("cannot read back the new version of " + file);
    if (back != bytes) {
        unlink(name.c_str());
        return {FileStatus::CannotWrite, "the new version of " + file + " did not read back as written"};
    }
    if (!fd.Close())
        return fail("cannot write the new version of " + file);
    return {};
}

} // namespace

bool IsFolder(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FilesIn(const std::string &folder) {
    std::vector<std::string> names;
    const Folder dir(opendir(folder.c_str()));
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && IsFile(JoinPath(folder, name)))
            names.push_back(name);
    }
    return names;
}

FileResult ReadFileBytes(const std::string &path, std::string &bytes, std::size_t limit) {
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return {errno == ENOENT ? FileStatus::NotFound : FileStatus::Unreadable, path + ": " + Reason(errno)};
    struct stat st {};
    // A device or a pipe tells no size; the read's own count stops those.
    const bool tooLarge = fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
                          static_cast<unsigned long long>(st.st_size) > limit;
    if (tooLarge || !ReadAll(fd.get(), bytes, limit)) {
        if (tooLarge || errno == EFBIG) {
            bytes.clear();
            return {FileStatus::TooLarge, TooLargeReason(path, limit)};
        }
        return {FileStatus::Unreadable, path + ": " + Reason(errno)};
    }
    return {};
}

std::string AbsolutePath(const std::string &path) {
    if (!path.empty() && path[0] == '/')
        return path;
    std::unique_ptr<char, decltype(&std::free)> here(getcwd(nullptr, 0), &std::free);
    return here ? JoinPath(here.get(), path) : path;
}

std::string RealPath(const std::string &path) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : AbsolutePath(path);
}

std::string HomeFolder() {
    const char *home = std::getenv("HOME");
    return home ? home : "";
}

std::string ProgramRunningFrom(const std::string &install) {
    const std::string root = Resolved(install);
    const auto inside = [&](const std::string &path) {
        return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                                (root.back() == '/' || path[root.size()] == '/'));
    };
    const Folder proc(opendir("/proc"));
    if (!proc)
        return {};
    const std::set<std::string> ours = ThisAndItsCallers();
    while (const dirent *entry = readdir(proc.get())) {
        const std::string id = entry->d_name;
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || ours.count(id))
            continue;
        const std::string named = ArgumentInside(id, root);
        if (!named.empty())
            return id + " " + named;
        for (const char *link : {"exe", "cwd"}) {
            char target[PATH_MAX];
            const ssize_t length = readlink(("/proc/" + id + "/" + link).c_str(), target, sizeof target - 1);
            if (length <= 0)
                continue;
            const std::string path(target, static_cast<std::size_t>(length));
            if (inside(path)) {
                std::string program;
                const ssize_t exe = readlink(("/proc/" + id + "/exe").c_str(), target, sizeof target - 1);
                if (exe > 0)
                    program.assign(target, static_cast<std::size_t>(exe));
                return id + " " + program;
            }
        }
    }
    return {};
}

FileResult KeepBackup(const std::string &file, const std::string &bytes) {
    const std::string target = Resolved(file);
    struct stat st {};
    if (stat(target.c_str(), &st) != 0)
        return {FileStatus::CannotWrite, target + ": " + Reason(errno)};
    std::string pending;
    if (FileResult written = WritePending(target + ".varnock-backup", st, bytes, pending);
        written.status != FileStatus::Ok)
        return written;
    if (rename(pending.c_str(), (target + ".varnock-backup").c_str()) != 0) {
        const int error = errno;
        unlink(pending.c_str());
        return {FileStatus::CannotWrite, "cannot keep a copy of " + target + ": " + Reason(error)};
    }
    // The copy's rename reaches the disk with the save's, in the same folder.
    return {};
}

FileResult ReplaceWithVersion(const std::string &file, const std::string &asRead, const MakeVersion &make) {
    const std::string target = Resolved(file);
    std::string current = asRead;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string next;
        if (!make(current, next))
            return {FileStatus::FailedCheck,
                    "the new version of " + target + " failed its check; nothing was written"};
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0)
            return {FileStatus::CannotWrite, target + ": " + Reason(errno)};
        if (st.st_nlink > 1)
            return {FileStatus::CannotWrite,
                    target + " has " + std::to_string(st.st_nlink) +
                        " names (hard links); a new version would replace one of them only"};
        std::string pending;
        if (FileResult written = WritePending(target, st, next, pending); written.status != FileStatus::Ok)
            return written;
        // The last look: another program's write since the version was made is never undone.
        std::string now;
        if (FileResult read = ReadFileBytes(target, now); read.status != FileStatus::Ok) {
            unlink(pending.c_str());
            return {FileStatus::CannotWrite, read.reason};
        }
        if (now != current) {
            unlink(pending.c_str());
            current = now;
            continue;
        }
        if (rename(pending.c_str(), target.c_str()) != 0) {
            const int error = errno;
            unlink(pending.c_str());
            return {FileStatus::CannotWrite, "cannot replace " + target + ": " + Reason(error)};
        }
        if (!SyncFolder(FolderOf(target)))
            return {FileStatus::CannotWrite,
                    "the new version of " + target + " may not have reached the disk: " + Reason(errno)};
        return {};
    }
    return {FileStatus::KeptChanging, "another program kept changing " + target + "; nothing was written"};
}
