#pragma once
// The texts of every map file read before, kept in a file between runs so that the next start
// finds maps by title and author at once. An entry holds for a file only while its path, size
// and time of last writing are still the same. A file that is damaged, cut short, of another
// version or not this one at all reads as nothing, to be rebuilt. Needs no Windows.
#include <cstdint>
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
    // Takes the place of any entry of the same path.
    void Put(CachedMap map);
    std::size_t Size() const { return entries_.size(); }

  private:
    std::unordered_map<std::string, CachedMap> entries_;
};

// Texts longer than this are no map's: the cache refuses them.
inline constexpr std::uint32_t MapDetailsCacheLongestText = 64 * 1024;
