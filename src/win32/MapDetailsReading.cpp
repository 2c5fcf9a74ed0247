#include "MapDetailsReading.h"

#include "MapDetails.h"
#include "Win32Handles.h"

#include <shlobj.h>

#include <exception>
#include <utility>

namespace {

// How many pending names a write of the cache tries before it gives up for this time.
constexpr int PendingNames = 100;

struct Stamp {
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;
};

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
    if (const auto info = ReadMapFile(path)) {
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

WPARAM MapDetailsReading::Start(const std::string &mapsFolder, std::vector<std::string> names,
                                std::size_t nearest) {
    Stop();
    stop_ = false;
    finished_ = false;
    nearest_ = nearest;
    worker_ = std::thread(&MapDetailsReading::Read, this, mapsFolder, std::move(names), generation_,
                          std::exchange(cache_, std::nullopt), cacheUnsaved_);
    return generation_;
}

void MapDetailsReading::Stop() {
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    found_.clear();
    // Messages of this reading still in the queue find nothing from now on.
    ++generation_;
}

std::vector<MapTextsFound> MapDetailsReading::Take(WPARAM generation) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_)
        return {};
    return std::exchange(found_, {});
}

void MapDetailsReading::Hand(MapTextsFound found, WPARAM generation) {
    bool first;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        first = found_.empty();
        found_.push_back(std::move(found));
    }
    // One message for all found until the window takes them keeps the queue short.
    if (first)
        PostMessageA(window_, message_, generation, 0);
}

void MapDetailsReading::Read(const std::string &mapsFolder, std::vector<std::string> names, WPARAM generation,
                             std::optional<MapDetailsCache> carried, bool unsaved) {
    const std::string cachePath = MapDetailsCachePath();
    MapDetailsCache cache = carried ? std::move(*carried) : ReadMapDetailsCache(cachePath);
    bool changed = unsaved;
    NearestFirst order(names.size());
    std::size_t index = 0;
    while (!stop_ && order.Next(nearest_, index)) {
        // Nothing a map does may end the thread, which would end the program: one that cannot be
        // read (memory run out on it, among others) is one that gives nothing, and the next follows.
        try {
            const std::string path = mapsFolder + "\\" + names[index];
            Stamp stamp;
            MapTextsFound found;
            found.index = index;
            if (!StampOf(path, stamp)) {
                found.texts.path = path;
            } else if (const CachedMap *kept = cache.Find(path, stamp.size, stamp.writeTime)) {
                found.texts = *kept;
            } else {
                found.texts = TextsOfFile(path, stamp);
                cache.Put(found.texts);
                changed = true;
            }
            Hand(std::move(found), generation);
        } catch (const std::exception &) {
        }
    }
    // Only a reading that ran to its end writes: writing a large cache takes tens of
    // milliseconds, which a stop (a change of map type, closing) must not wait for.
    const bool written = !stop_ && changed && !cachePath.empty() && WriteMapDetailsCache(cachePath, cache);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        cache_ = std::move(cache);
        cacheUnsaved_ = changed && !written;
    }
    finished_ = true;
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

MapDetailsCache ReadMapDetailsCache(const std::string &path) {
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > MapDetailsCacheLargestFile)
        return {};
    // A cache is only ever a help: one that cannot be read, memory run out among the reasons, is
    // rebuilt.
    try {
        std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
            got != bytes.size())
            return {};
        return MapDetailsCache::Parse(bytes).value_or(MapDetailsCache{});
    } catch (const std::exception &) {
        return {};
    }
}

bool WriteMapDetailsCache(const std::string &path, MapDetailsCache &cache) {
    // Maps that are gone have no place in it; a file that cannot be looked at now (a share off
    // line) keeps its entry.
    cache.Prune([](const CachedMap &map) {
        if (GetFileAttributesA(map.path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        const DWORD error = GetLastError();
        return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    });
    std::string bytes;
    try {
        bytes = cache.Serialized();
    } catch (const std::exception &) {
        return false;
    }
    if (bytes.size() > MapDetailsCacheLargestFile)
        return false;
    // A file of this write's own, made by it (CREATE_NEW): a name that anything else took or
    // planted, a link among them, is passed over, never opened. Two programs writing at once
    // each take their own.
    std::string fresh;
    FileHandle file;
    for (int n = 1; n <= PendingNames && !file; ++n) {
        fresh = path + ".varnock-pending-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
        file = FileHandle(CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = GetLastError();
        if (!file && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (!file)
        return false;
    DWORD put = 0;
    const bool written =
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
        put == bytes.size();
    file.reset();
    // Not flushed: a file cut short by a crash is refused by its sum and rebuilt, and flushing
    // would hold up closing the window.
    if (written && MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(fresh.c_str());
    return false;
}
