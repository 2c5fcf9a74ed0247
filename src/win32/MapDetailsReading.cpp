#include "MapDetailsReading.h"

#include "MapDetails.h"
#include "Win32Handles.h"

#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// How many pending names a write of the cache tries before it gives up for this time.
constexpr int PendingNames = 100;

struct Stamp {
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;
};

// Asked of the file itself, not taken from the search's directory entry: a hard link's entry is
// brought up to date only by changes made through it, so a map saved through another install's
// link would show its old details for good.
bool StampOf(const std::string &path, Stamp &stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    stamp.size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    stamp.writeTime = static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                      data.ftLastWriteTime.dwLowDateTime;
    return true;
}

CachedMap TextsOfFile(const std::string &path, const Stamp &stamp) {
    CachedMap map;
    map.path = path;
    map.size = stamp.size;
    map.writeTime = stamp.writeTime;
    if (const auto info = ReadMapFile(path, MapParts::Texts)) {
        map.isMap = true;
        map.title = info->title;
        map.author = info->author;
        map.idealPlayerCount = info->idealPlayerCount;
    }
    return map;
}

// Hands out the places 0 to count - 1, each once, always the one nearest to `nearest` of
// those left, which may change between calls.
class NearestFirst {
  public:
    explicit NearestFirst(std::size_t count) : done_(count, false) {}
    bool Next(std::size_t nearest, std::size_t &index) {
        const std::size_t count = done_.size();
        if (nearest != centre_ || !started_) {
            started_ = true;
            centre_ = nearest < count ? nearest : (count ? count - 1 : 0);
            up_ = centre_;
            down_ = centre_;
        }
        while (up_ < count && done_[up_])
            ++up_;
        while (down_ > 0 && done_[down_ - 1])
            --down_;
        const bool upLeft = up_<count, downLeft = down_> 0;
        if (!upLeft && !downLeft)
            return false;
        // Below the centre first at equal distance: a list shows what follows its top.
        index = upLeft && (!downLeft || up_ - centre_ <= centre_ - (down_ - 1)) ? up_ : down_ - 1;
        done_[index] = true;
        return true;
    }

  private:
    std::vector<bool> done_;
    bool started_ = false;
    std::size_t centre_ = 0, up_ = 0, down_ = 0;
};

} // namespace

struct MapDetailsReading::Work {
    HWND window;
    UINT message;
    WPARAM generation;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<std::size_t> nearest{0};
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<MapTextsFound> found;
    // The cache file's entries, read by the first reading and handed from each reading to the
    // next, so that a change of map type reads the file no more.
    std::optional<MapDetailsCache> cache;
    // Whether it holds entries the file does not, from a reading that was stopped.
    bool cacheUnsaved = false;
    // The reading before, whose cache this one takes once it has ended.
    std::shared_ptr<Work> previous;

    void Hand(MapTextsFound map) {
        bool first;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            first = found.empty();
            found.push_back(std::move(map));
        }
        // One message for all found until the window takes them keeps the queue short.
        if (first)
            PostMessageA(window, message, generation, 0);
    }
};

WPARAM MapDetailsReading::Start(const std::string &mapsFolder, Names names, std::size_t nearest) {
    Stop();
    auto work = std::make_shared<Work>();
    work->window = window_;
    work->message = message_;
    work->generation = generation_;
    work->nearest = nearest;
    work->previous = std::move(work_);
    work_ = work;
    // The thread keeps its share of the work alive; nothing waits for it.
    std::thread(&MapDetailsReading::Read, std::move(work), mapsFolder, std::move(names)).detach();
    return generation_;
}

void MapDetailsReading::Stop() {
    if (work_)
        work_->stop = true;
    // Messages of this reading still in the queue, and anything it hands out from now on, find
    // nothing.
    ++generation_;
}

void MapDetailsReading::SetNearest(std::size_t index) {
    if (work_)
        work_->nearest = index;
}

bool MapDetailsReading::Running() const {
    return work_ && !work_->finished;
}

bool MapDetailsReading::Current(WPARAM generation) const {
    return work_ && generation == generation_ && work_->generation == generation;
}

std::vector<MapTextsFound> MapDetailsReading::Take(WPARAM generation) {
    if (!Current(generation))
        return {};
    const std::lock_guard<std::mutex> lock(work_->mutex);
    return std::exchange(work_->found, {});
}

void MapDetailsReading::Read(const std::shared_ptr<Work> &work, const std::string &mapsFolder,
                             const Names &names) {
    // The reading before hands its cache on once it has ended, which a stop makes soon; one held
    // by a read that blocks hands nothing on, and this one reads the file itself.
    std::optional<MapDetailsCache> carried;
    bool unsaved = false;
    if (const std::shared_ptr<Work> previous = std::exchange(work->previous, nullptr)) {
        std::unique_lock<std::mutex> lock(previous->mutex);
        if (previous->ended.wait_for(lock, std::chrono::seconds(2),
                                     [&] { return previous->finished.load(); })) {
            carried = std::exchange(previous->cache, std::nullopt);
            unsaved = previous->cacheUnsaved;
        }
    }
    const std::string cachePath = MapDetailsCachePath();
    // The cache holds the maps of the folder it was read for: one of another folder is read anew.
    const std::string folder = mapsFolder + "\\";
    MapDetailsCache cache =
        carried && carried->Folder() == folder ? std::move(*carried) : ReadMapDetailsCache(cachePath, folder);
    cache.NewReading();
    bool changed = unsaved;
    NearestFirst order(names->size());
    std::size_t index = 0;
    while (!work->stop && order.Next(work->nearest, index)) {
        // Nothing a map does may end the thread, which would end the program: one that cannot be
        // read (memory run out on it, among others) is one that gives nothing, and the next follows.
        try {
            const std::string path = mapsFolder + "\\" + (*names)[index];
            Stamp stamp;
            MapTextsFound found;
            found.index = index;
            if (!StampOf(path, stamp)) {
                found.texts.path = path;
            } else if (auto kept = cache.Find(path, stamp.size, stamp.writeTime)) {
                found.texts = std::move(*kept);
            } else {
                found.texts = TextsOfFile(path, stamp);
                cache.Put(found.texts);
                changed = true;
            }
            work->Hand(std::move(found));
        } catch (const std::exception &) {
        }
    }
    // The window need not wait for its next turn to take the last it found, nor for the write.
    if (!work->stop)
        PostMessageA(work->window, work->message, work->generation, 1);
    // Only a reading that ran to its end writes: writing a large cache takes tens of
    // milliseconds, which the next reading must not wait for.
    const bool written =
        !work->stop && changed && !cachePath.empty() && WriteMapDetailsCache(cachePath, cache);
    {
        const std::lock_guard<std::mutex> lock(work->mutex);
        work->cache = std::move(cache);
        work->cacheUnsaved = changed && !written;
        work->finished = true;
    }
    work->ended.notify_all();
}

namespace {

// The shell's answer, where the system sets no LOCALAPPDATA (before Windows Vista). Loaded when
// needed rather than imported: shell32 and what it loads cost every start of the program time
// and several megabytes.
std::string LocalAppDataFromShell() {
    const HMODULE shell = LoadLibraryA("shell32.dll");
    if (!shell)
        return {};
    using GetFolder = HRESULT(WINAPI *)(HWND, int, HANDLE, DWORD, LPSTR);
    const auto getFolder =
        reinterpret_cast<GetFolder>(reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetFolderPathA")));
    char folder[MAX_PATH] = "";
    const bool found = getFolder && getFolder(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                              SHGFP_TYPE_CURRENT, folder) == S_OK;
    FreeLibrary(shell);
    return found ? folder : "";
}

} // namespace

std::string MapDetailsCachePath() {
    // The system sets LOCALAPPDATA to the same folder for every program of the user.
    char variable[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", variable, sizeof variable);
    const std::string folder = length > 0 && length < sizeof variable ? variable : LocalAppDataFromShell();
    if (folder.empty())
        return {};
    const std::string ours = std::string(folder) + "\\Varnock";
    CreateDirectoryA(ours.c_str(), nullptr);
    return ours + "\\MapDetails.cache";
}

namespace {

HANDLE OpenCache(const std::string &path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The cache file from its start, a piece at a time: read whole, it cost as much again as its
// entries.
bool ReadInPieces(HANDLE file, const std::function<bool(std::string_view)> &take) {
    LARGE_INTEGER size{};
    const LARGE_INTEGER start{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > MapDetailsCacheLargestFile ||
        !SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return false;
    std::string piece(MapDetailsCache::PieceBytes, '\0');
    for (auto left = static_cast<std::uint64_t>(size.QuadPart); left > 0;) {
        DWORD got = 0;
        if (!ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr) || got == 0 ||
            got > left || !take(std::string_view(piece).substr(0, got)))
            return false;
        left -= got;
    }
    return true;
}

} // namespace

MapDetailsCache ReadMapDetailsCache(const std::string &path, const std::string &folder) {
    // A cache is only ever a help: one that cannot be read, memory run out among the reasons, is
    // rebuilt.
    try {
        const FileHandle file(OpenCache(path));
        MapDetailsCacheParser parser(folder);
        if (!file || !ReadInPieces(file.get(), [&](std::string_view piece) { return parser.Take(piece); }))
            return MapDetailsCache(folder);
        return parser.Finish().value_or(MapDetailsCache(folder));
    } catch (const std::exception &) {
        return MapDetailsCache(folder);
    }
}

bool WriteMapDetailsCache(const std::string &path, MapDetailsCache &cache) {
    // Maps that are gone have no place in it; a file that cannot be looked at now (a share off
    // line) keeps its entry. Those the reading found a moment ago are not asked again.
    const auto stillThere = [](const CachedMap &map) {
        if (GetFileAttributesA(map.path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        const DWORD error = GetLastError();
        return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    };
    cache.Prune(stillThere);
    if (cache.Bytes() > MapDetailsCacheLargestFile)
        return false;
    // A file of this write's own, made by it (CREATE_NEW): a name that anything else took or
    // planted, a link among them, is passed over, never opened. Two programs writing at once
    // each take their own. Made at the first piece, once the other folders' entries have been
    // counted and each map asked after: a write cut short by the program's end leaves its file
    // behind, so it stands no longer than the writing itself.
    std::string fresh;
    FileHandle file;
    const auto makeFresh = [&] {
        for (int n = 1; n <= PendingNames; ++n) {
            const std::string name =
                path + ".varnock-pending-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
            file = FileHandle(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
            const DWORD error = GetLastError();
            if (file) {
                fresh = name;
                return true;
            }
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return false;
        }
        return false;
    };
    // Written a piece at a time, as it is read, the other folders' entries from the file before.
    bool written = false;
    try {
        const FileHandle before(OpenCache(path));
        written = cache.SerializeWith(
            [&](std::string_view piece) {
                // A write that gave false is not called again.
                if (!file && !makeFresh())
                    return false;
                DWORD put = 0;
                return WriteFile(file.get(), piece.data(), static_cast<DWORD>(piece.size()), &put, nullptr) &&
                       put == piece.size();
            },
            [&](const std::function<bool(std::string_view)> &take) {
                return before && ReadInPieces(before.get(), take);
            },
            stillThere);
    } catch (const std::exception &) {
    }
    file.reset();
    // Not flushed: a file cut short by a crash is refused by its sum and rebuilt, and flushing
    // would hold up closing the window.
    if (fresh.empty())
        return false;
    if (written && MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(fresh.c_str());
    return false;
}
