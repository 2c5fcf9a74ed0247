#include "MapDetailsCache.h"

#include "AsciiCase.h"
#include "ByteCursor.h"

#include <algorithm>
#include <vector>

namespace {

// Ends in a zero byte and a DOS end-of-file mark, which no text file starts with.
constexpr std::string_view Magic{"Varnock map details\r\n\x1A\0", 23};
constexpr std::uint32_t Version = 1;
constexpr std::uint8_t IsMapFlag = 1, HasTitleFlag = 2;
// A path, two 64-bit numbers, the flags and three empty texts.
constexpr std::size_t SmallestEntry = 4 + 16 + 1 + 3 * 4;

// FNV-1a: any change of one byte changes the sum, which a damaged file most often shows.
std::uint32_t Checksum(std::string_view bytes) {
    std::uint32_t sum = 2166136261u;
    for (const char c : bytes) {
        sum ^= static_cast<std::uint8_t>(c);
        sum *= 16777619u;
    }
    return sum;
}

void PutU32(std::string &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void PutU64(std::string &out, std::uint64_t value) {
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}
void PutText(std::string &out, const std::string &text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// The magic, the version, the count and the sum.
constexpr std::uint64_t FrameBytes = Magic.size() + 12;

std::uint64_t EntryBytes(const CachedMap &map) {
    return SmallestEntry + map.path.size() + map.title.value_or(std::string()).size() + map.author.size() +
           map.idealPlayerCount.size();
}

std::optional<std::uint64_t> TakeU64(ByteCursor &cursor) {
    const auto low = cursor.U32();
    const auto high = cursor.U32();
    if (!low || !high)
        return std::nullopt;
    return static_cast<std::uint64_t>(*high) << 32 | *low;
}
std::optional<std::string> TakeText(ByteCursor &cursor) {
    const auto length = cursor.U32();
    if (!length || *length > MapDetailsCacheLongestText)
        return std::nullopt;
    const auto text = cursor.Take(*length);
    if (!text)
        return std::nullopt;
    return std::string(*text);
}

std::optional<CachedMap> TakeEntry(ByteCursor &cursor) {
    CachedMap map;
    auto path = TakeText(cursor);
    const auto size = TakeU64(cursor);
    const auto writeTime = TakeU64(cursor);
    const auto flags = cursor.U8();
    if (!path || path->empty() || !size || !writeTime || !flags || (*flags & ~(IsMapFlag | HasTitleFlag)))
        return std::nullopt;
    auto title = TakeText(cursor);
    auto author = TakeText(cursor);
    auto players = TakeText(cursor);
    if (!title || !author || !players)
        return std::nullopt;
    map.path = std::move(*path);
    map.size = *size;
    map.writeTime = *writeTime;
    map.isMap = (*flags & IsMapFlag) != 0;
    if (*flags & HasTitleFlag)
        map.title = std::move(*title);
    else if (!title->empty())
        return std::nullopt;
    map.author = std::move(*author);
    map.idealPlayerCount = std::move(*players);
    return map;
}

} // namespace

std::optional<MapDetailsCache> MapDetailsCache::Parse(std::string_view bytes) {
    if (bytes.size() < FrameBytes || bytes.size() > MapDetailsCacheLargestFile ||
        bytes.substr(0, Magic.size()) != Magic)
        return std::nullopt;
    ByteCursor whole(bytes);
    auto body = whole.Split(bytes.size() - 4);
    const auto storedSum = whole.U32();
    if (!body || !storedSum || *storedSum != Checksum(bytes.substr(0, bytes.size() - 4)))
        return std::nullopt;
    ByteCursor cursor = *body;
    cursor.Skip(Magic.size());
    const auto version = cursor.U32();
    const auto count = cursor.U32();
    if (!version || *version != Version || !count || *count > cursor.Remaining() / SmallestEntry ||
        *count > MapDetailsCacheMostEntries)
        return std::nullopt;
    MapDetailsCache cache;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto entry = TakeEntry(cursor);
        if (!entry)
            return std::nullopt;
        cache.Put(std::move(*entry));
    }
    if (cursor.Remaining() != 0)
        return std::nullopt;
    // Read, not yet asked for.
    for (auto &entry : cache.entries_)
        entry.second.used = false;
    cache.unused_ = cache.entries_.size();
    return cache;
}

std::string MapDetailsCache::Serialized() const {
    // In path order, so that the same entries always make the same file.
    std::vector<std::pair<const std::string *, const CachedMap *>> ordered;
    for (const auto &[key, entry] : entries_)
        ordered.emplace_back(&key, &entry.map);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return *a.first < *b.first; });
    std::string out(Magic);
    PutU32(out, Version);
    PutU32(out, static_cast<std::uint32_t>(ordered.size()));
    for (const auto &[key, map] : ordered) {
        PutText(out, map->path);
        PutU64(out, map->size);
        PutU64(out, map->writeTime);
        out += static_cast<char>((map->isMap ? IsMapFlag : 0) | (map->title ? HasTitleFlag : 0));
        PutText(out, map->title.value_or(std::string()));
        PutText(out, map->author);
        PutText(out, map->idealPlayerCount);
    }
    PutU32(out, Checksum(out));
    return out;
}

const CachedMap *MapDetailsCache::Find(const std::string &path, std::uint64_t size,
                                       std::uint64_t writeTime) const {
    const auto found = entries_.find(AsciiLowerCase(path));
    if (found == entries_.end() || found->second.map.size != size || found->second.map.writeTime != writeTime)
        return nullptr;
    if (!found->second.used) {
        found->second.used = true;
        --unused_;
    }
    return &found->second.map;
}

void MapDetailsCache::Put(CachedMap map) {
    // Texts the cache could not read back are not kept.
    if (map.path.empty() || map.path.size() > MapDetailsCacheLongestText ||
        map.title.value_or(std::string()).size() > MapDetailsCacheLongestText ||
        map.author.size() > MapDetailsCacheLongestText ||
        map.idealPlayerCount.size() > MapDetailsCacheLongestText)
        return;
    std::string key = AsciiLowerCase(map.path);
    const std::uint64_t bytes = EntryBytes(map);
    const auto same = entries_.find(key);
    if (same != entries_.end())
        Erase(same);
    while (entries_.size() >= MapDetailsCacheMostEntries ||
           FrameBytes + entryBytes_ + bytes > MapDetailsCacheLargestFile) {
        if (unused_ == 0)
            return;
        Erase(std::find_if(entries_.begin(), entries_.end(),
                           [](const auto &entry) { return !entry.second.used; }));
    }
    entryBytes_ += bytes;
    entries_.emplace(std::move(key), Entry{std::move(map), true});
}

void MapDetailsCache::Prune(const std::function<bool(const CachedMap &)> &keep) {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        const auto next = std::next(entry);
        if (!keep(entry->second.map))
            Erase(entry);
        entry = next;
    }
}

void MapDetailsCache::Erase(std::unordered_map<std::string, Entry>::iterator entry) {
    entryBytes_ -= EntryBytes(entry->second.map);
    if (!entry->second.used)
        --unused_;
    entries_.erase(entry);
}

std::uint64_t MapDetailsCache::Bytes() const {
    return FrameBytes + entryBytes_;
}
