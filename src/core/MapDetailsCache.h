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
#include <unordered_map>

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
    // None when the bytes are not a whole, undamaged cache of this version.
    static std::optional<MapDetailsCache> Parse(std::string_view bytes);
    std::string Serialized() const;

    // The entry of `path` (any case) when its size and time are still these.
    const CachedMap *Find(const std::string &path, std::uint64_t size, std::uint64_t writeTime) const;
    // Takes the place of any entry of the same path. Where the cache is full, an entry not asked
    // for in this run makes room; where every entry was, the new one is not kept.
    void Put(CachedMap map);
    // Drops the entries `keep` refuses.
    void Prune(const std::function<bool(const CachedMap &)> &keep);
    std::size_t Size() const { return entries_.size(); }
    // The size of the file Serialized() makes.
    std::uint64_t Bytes() const;

  private:
    struct Entry {
        CachedMap map;
        // Asked for or put in this run.
        mutable bool used = false;
    };
    void Erase(std::unordered_map<std::string, Entry>::iterator entry);
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t entryBytes_ = 0;
    // How many entries were not asked for: none, and a full cache takes no more.
    mutable std::size_t unused_ = 0;
};

// Texts longer than this are no map's: the cache refuses them.
inline constexpr std::uint32_t MapDetailsCacheLongestText = 64 * 1024;
// An entry of a real map takes about 100 bytes, so these hold the texts of 50,000 maps, far more
// than any real install has, in a file of at most 8 MiB; a cache read or grown past them is
// refused and rebuilt smaller. Its memory is bounded with it: a few hundred bytes an entry besides
// its texts, some 20 MB at the most.
inline constexpr std::size_t MapDetailsCacheMostEntries = 50'000;
inline constexpr std::uint64_t MapDetailsCacheLargestFile = 8 * 1024 * 1024;
