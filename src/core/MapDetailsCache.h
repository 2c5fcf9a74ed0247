#pragma once
// The texts of every map file read before, kept in a file between runs so that the next start
// finds maps by title and author at once. An entry holds for a file only while its path, size
// and time of last writing are still the same. A file that is damaged, cut short, of another
// version or not this one at all reads as nothing, to be rebuilt. Needs no Windows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CachedMap {
    std::string path;
    std::uint64_t size = 0;
    // The file's time of last writing, as Windows counts it (100 ns steps since 1601).
    std::uint64_t writeTime = 0;
    // False for a file that gives no map information, so that it is not read again either.
    bool isMap = false;
    std::optional<std::string> title;
    std::string author;
    std::string idealPlayerCount;
};

class MapDetailsCache {
  public:
    MapDetailsCache() = default;
    // An empty cache of the maps in `folder`, as MapDetailsCacheParser(folder) reads one.
    explicit MapDetailsCache(std::string folder) : folder_(std::move(folder)) {}

    // None when the bytes are not a whole, undamaged cache of this version. Taken `pieceBytes` at
    // a time, as the program reads its file.
    static std::optional<MapDetailsCache> Parse(std::string_view bytes, std::size_t pieceBytes = PieceBytes);
    // The entries this cache holds as a file.
    std::string Serialized() const;
    // The bytes Serialized() makes, handed to `write` in pieces of at most `PieceBytes` (an entry
    // longer than that in one of its own), so that the whole file is never in memory at once;
    // false as soon as `write` gives false.
    bool Serialize(const std::function<bool(std::string_view)> &write) const;
    // Reads the bytes of a file, handing them to the function it is given until that gives false.
    using FileReading = std::function<bool(const std::function<bool(std::string_view)> &)>;
    // As Serialize, with the entries of other folders than this cache's taken from the file
    // `readFile` reads (twice), those `keep` takes, in their places; where that file is no
    // whole cache, or they would make it too large, without them.
    bool SerializeWith(const std::function<bool(std::string_view)> &write, const FileReading &readFile,
                       const std::function<bool(const CachedMap &)> &keep) const;
    // The folder whose maps' entries this cache holds; empty where it holds all of its file's.
    const std::string &Folder() const { return folder_; }

    // The entry of `path` (any case) when its size and time are still these.
    std::optional<CachedMap> Find(const std::string &path, std::uint64_t size, std::uint64_t writeTime) const;
    // Takes the place of any entry of the same path. Where the cache is full, an entry not asked
    // for in this run makes room, the other folders' entries of the file last and all at once;
    // where every entry was, the new one is not kept.
    void Put(const CachedMap &map);
    // A reading of the folder's maps begins: what it asks for from here on, each with the size and
    // time its file has, and what it puts are entries of files just found.
    void NewReading();
    // Drops the entries `keep` refuses, of those it holds, but for the entries of files found in
    // this reading, which it asks no more.
    void Prune(const std::function<bool(const CachedMap &)> &keep);
    // Those of other folders, left in the file, counted in.
    std::size_t Size() const { return live_ + elsewhere_; }
    // The size of the file SerializeWith() makes of it and the file it was read from, unpruned.
    std::uint64_t Bytes() const;

    // The most a piece of reading or writing holds.
    static constexpr std::size_t PieceBytes = 64 * 1024;

  private:
    friend class MapDetailsCacheParser;
    // Each entry is kept as the bytes the file holds for it, less the folder its path starts with,
    // tens of them packed in one block: a cache of 40,000 maps takes less than its file's size,
    // where a string per text took three times as much.
    struct Record {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        // Of the path without regard to case.
        std::uint32_t hash = 0;
        // Asked for or put in this run.
        mutable bool used = false;
        // Asked for or put since NewReading().
        mutable bool found = false;
        bool erased = false;
        // Its path is kept without `folder_`, with which it starts.
        bool inFolder = false;
    };
    // An entry's bytes as kept: as in the file, but for a path kept without the folder.
    std::string_view BytesOf(const Record &record) const;
    std::string_view FolderOf(const Record &record) const;
    CachedMap MapOf(const Record &record) const;
    struct Kept {
        std::string_view folder, bytes;
    };
    // Every live entry, in path order, so that the same entries always make the same file.
    std::vector<Kept> Ordered() const;
    std::string_view PathOf(const Record &record) const;
    // The slot of the live record of `path` (any case), if any.
    std::optional<std::size_t> Lookup(std::string_view path, std::uint32_t hash) const;
    // `entry` is the file's bytes of a checked entry; `slot`, where given, is the one of the
    // entry of the same path it takes the place of, which it takes over: one path put again and
    // again must not leave a run of slots that every search of it walks through.
    void Append(std::string_view entry, std::string_view path, bool used,
                std::optional<std::size_t> slot = std::nullopt);
    // Keeps `head` and `rest` as the bytes of `record`.
    void Store(std::string_view head, std::string_view rest, Record record, std::optional<std::size_t> slot);
    void Erase(std::uint32_t index);
    void Index(std::uint32_t index);
    // Packs the live records anew when erased ones take more room than they.
    void Compact();

    std::string folder_;
    // How many entries of other folders the file held, and their bytes.
    std::size_t elsewhere_ = 0;
    std::uint64_t elsewhereBytes_ = 0;
    // They were dropped to make room.
    bool elsewhereDropped_ = false;
    std::vector<std::string> blocks_;
    std::vector<Record> records_;
    // Open addressing: each slot holds a place in `records_` plus one, 0 where empty; erased
    // records keep their slots until the next compaction.
    std::vector<std::uint32_t> slots_;
    std::size_t live_ = 0;
    std::uint64_t entryBytes_ = 0, erasedBytes_ = 0;
    // How many live entries were not asked for: none, and a full cache takes no more.
    mutable std::size_t unused_ = 0;
    // Every record before this one was asked for or erased, so a search for one to drop starts here.
    std::size_t unusedFrom_ = 0;
};

// Reads a cache file piece by piece as it comes off the disk, whatever the pieces' sizes: what
// it holds besides the entries is never more than one entry and a piece.
class MapDetailsCacheParser {
  public:
    // Keeps every entry.
    MapDetailsCacheParser() = default;
    // Keeps the entries of the maps in `folder` (ending in a backslash, any case) and only counts
    // the others: a reading asks for no other, and a cache file may hold the maps of many installs.
    explicit MapDetailsCacheParser(std::string folder) : cache_(std::move(folder)) {}
    // Keeps none, and hands the bytes of each entry not in `folder` to `visit`.
    MapDetailsCacheParser(std::string folder, std::function<void(std::string_view)> visit)
        : cache_(std::move(folder)), visit_(std::move(visit)) {}

    // False once the bytes so far cannot be the start of a cache: the rest need not be read.
    bool Take(std::string_view piece);
    // The cache, when all the bytes taken make one whole, undamaged cache of this version.
    std::optional<MapDetailsCache> Finish();

  private:
    bool TakeEntries();

    MapDetailsCache cache_;
    std::function<void(std::string_view)> visit_;
    // Bytes taken and not yet made entries; their last four may be the sum.
    std::string pending_;
    // How many of `pending_`'s first bytes the running sum holds.
    std::size_t summed_ = 0;
    std::uint32_t sum_ = 2166136261u;
    std::uint64_t taken_ = 0;
    bool headRead_ = false, failed_ = false;
    std::uint32_t count_ = 0, entries_ = 0;
};

// Texts longer than this are no map's: the cache refuses them.
inline constexpr std::uint32_t MapDetailsCacheLongestText = 64 * 1024;
// An entry of a real map takes about 100 bytes, so these hold the texts of 50,000 maps, far more
// than any real install has, in a file of at most 8 MiB; a cache read or grown past them is
// refused and rebuilt smaller. Its memory is bounded with it: each entry takes its bytes in the
// file and about 25 more, some 10 MB at the most.
inline constexpr std::size_t MapDetailsCacheMostEntries = 50'000;
inline constexpr std::uint64_t MapDetailsCacheLargestFile = 8 * 1024 * 1024;
