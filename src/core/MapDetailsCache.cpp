#include "MapDetailsCache.h"

#include "AsciiCase.h"
#include "ByteCursor.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Ends in a zero byte and a DOS end-of-file mark, which no text file starts with.
constexpr std::string_view Magic{"Varnock map details\r\n\x1A\0", 23};
constexpr std::uint32_t Version = 1;
constexpr std::uint8_t IsMapFlag = 1, HasTitleFlag = 2;
constexpr std::uint32_t SumStart = 2166136261u;

// FNV-1a: any change of one byte changes the sum, which a damaged file most often shows.
std::uint32_t Checksum(std::uint32_t sum, std::string_view bytes) {
    for (const char c : bytes) {
        sum ^= static_cast<std::uint8_t>(c);
        sum *= 16777619u;
    }
    return sum;
}

std::uint32_t PathHash(std::string_view path) {
    std::uint32_t hash = HashIgnoringCase(path);
    // FNV's low bits, which pick the slot, follow the last letters too closely: paths that differ
    // in a number's last digit would crowd together. Mixed as MurmurHash3 ends.
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    return hash ^ (hash >> 16);
}

void PutU32(std::string &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void PutU64(std::string &out, std::uint64_t value) {
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}
void PutText(std::string &out, std::string_view text) {
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// The magic, the version, the count and the sum.
constexpr std::uint64_t FrameBytes = Magic.size() + 12;

// One entry as the file holds it.
struct EntryView {
    std::string_view path, title, author, players;
    std::uint64_t size = 0, writeTime = 0;
    std::uint8_t flags = 0;
};

// Whether the bytes ran out before the entry's end, which more bytes may mend, or it can be no
// entry whatever follows.
enum class Got { Entry, Short, Bad };

Got TakeU64(ByteCursor &cursor, std::uint64_t &value) {
    const auto low = cursor.U32();
    const auto high = cursor.U32();
    if (!low || !high)
        return Got::Short;
    value = static_cast<std::uint64_t>(*high) << 32 | *low;
    return Got::Entry;
}
Got TakeText(ByteCursor &cursor, std::string_view &text) {
    const auto length = cursor.U32();
    if (!length)
        return Got::Short;
    if (*length > MapDetailsCacheLongestText)
        return Got::Bad;
    const auto taken = cursor.Take(*length);
    if (!taken)
        return Got::Short;
    text = *taken;
    return Got::Entry;
}

Got TakeEntry(ByteCursor &cursor, EntryView &entry) {
    Got got = TakeText(cursor, entry.path);
    if (got != Got::Entry)
        return got;
    if (entry.path.empty())
        return Got::Bad;
    if ((got = TakeU64(cursor, entry.size)) != Got::Entry ||
        (got = TakeU64(cursor, entry.writeTime)) != Got::Entry)
        return got;
    const auto flags = cursor.U8();
    if (!flags)
        return Got::Short;
    entry.flags = *flags;
    if (entry.flags & ~(IsMapFlag | HasTitleFlag))
        return Got::Bad;
    if ((got = TakeText(cursor, entry.title)) != Got::Entry ||
        (got = TakeText(cursor, entry.author)) != Got::Entry ||
        (got = TakeText(cursor, entry.players)) != Got::Entry)
        return got;
    if (!(entry.flags & HasTitleFlag) && !entry.title.empty())
        return Got::Bad;
    return Got::Entry;
}

// The path an entry starts with.
std::string_view PathIn(std::string_view bytes) {
    ByteCursor cursor(bytes);
    const auto length = cursor.U32();
    const auto path = length ? cursor.Take(*length) : std::nullopt;
    return path ? *path : std::string_view();
}

EntryView ViewOf(std::string_view bytes) {
    ByteCursor cursor(bytes);
    EntryView entry;
    TakeEntry(cursor, entry);
    return entry;
}

// Whether `head` and `tail` together make `path`, without regard to case.
bool SamePath(std::string_view head, std::string_view tail, std::string_view path) {
    return path.size() == head.size() + tail.size() &&
           SameNameIgnoringCase(path.substr(0, head.size()), head) &&
           SameNameIgnoringCase(path.substr(head.size()), tail);
}

// The order of two paths, each made of a head and a tail, without regard to case, byte by byte as
// unsigned numbers.
bool PathBefore(std::string_view headA, std::string_view tailA, std::string_view headB,
                std::string_view tailB) {
    const std::size_t sizeA = headA.size() + tailA.size(), sizeB = headB.size() + tailB.size();
    for (std::size_t i = 0; i < sizeA && i < sizeB; ++i) {
        const auto a =
            static_cast<std::uint8_t>(AsciiLower(i < headA.size() ? headA[i] : tailA[i - headA.size()]));
        const auto b =
            static_cast<std::uint8_t>(AsciiLower(i < headB.size() ? headB[i] : tailB[i - headB.size()]));
        if (a != b)
            return a < b;
    }
    return sizeA < sizeB;
}

CachedMap MapOfEntry(const EntryView &entry) {
    CachedMap map;
    map.path = entry.path;
    map.size = entry.size;
    map.writeTime = entry.writeTime;
    map.isMap = (entry.flags & IsMapFlag) != 0;
    if (entry.flags & HasTitleFlag)
        map.title = std::string(entry.title);
    map.author = entry.author;
    map.idealPlayerCount = entry.players;
    return map;
}

bool InFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && SameNameIgnoringCase(path.substr(0, folder.size()), folder);
}

// Hands a file's bytes on in pieces of at most a piece (or one entry), summing them as they go.
class PieceWriter {
  public:
    PieceWriter(const std::function<bool(std::string_view)> &write, std::size_t count)
        : write_(write), piece_(Magic) {
        PutU32(piece_, Version);
        PutU32(piece_, static_cast<std::uint32_t>(count));
    }
    // An entry's bytes in the file, in as many parts as they are kept in.
    void Add(std::initializer_list<std::string_view> entry) {
        const std::size_t size =
            std::accumulate(entry.begin(), entry.end(), std::size_t{0},
                            [](std::size_t sum, std::string_view part) { return sum + part.size(); });
        if (!piece_.empty() && piece_.size() + size > MapDetailsCache::PieceBytes)
            Flush();
        for (const std::string_view part : entry)
            piece_ += part;
    }
    bool Finish() {
        Flush();
        PutU32(piece_, sum_);
        return written_ && write_(piece_);
    }

  private:
    void Flush() {
        sum_ = Checksum(sum_, piece_);
        // After a failed write, the rest is not handed on.
        written_ = written_ && write_(piece_);
        piece_.clear();
    }

    const std::function<bool(std::string_view)> &write_;
    std::string piece_;
    std::uint32_t sum_ = SumStart;
    bool written_ = true;
};

} // namespace

std::optional<MapDetailsCache> MapDetailsCache::Parse(std::string_view bytes, std::size_t pieceBytes) {
    MapDetailsCacheParser parser;
    for (std::size_t at = 0; at < bytes.size(); at += pieceBytes)
        if (!parser.Take(bytes.substr(at, pieceBytes)))
            return std::nullopt;
    return parser.Finish();
}

std::string MapDetailsCache::Serialized() const {
    std::string out;
    Serialize([&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

std::vector<MapDetailsCache::Kept> MapDetailsCache::Ordered() const {
    std::vector<Kept> ordered;
    ordered.reserve(live_);
    for (const Record &record : records_)
        if (!record.erased)
            ordered.push_back({FolderOf(record), BytesOf(record)});
    std::sort(ordered.begin(), ordered.end(), [](const Kept &a, const Kept &b) {
        return PathBefore(a.folder, PathIn(a.bytes), b.folder, PathIn(b.bytes));
    });
    return ordered;
}

namespace {

template <typename Entry> void AddKept(PieceWriter &writer, const Entry &entry) {
    if (entry.folder.empty()) {
        writer.Add({entry.bytes});
        return;
    }
    std::string length;
    PutU32(length, static_cast<std::uint32_t>(entry.folder.size() + PathIn(entry.bytes).size()));
    writer.Add({length, entry.folder, entry.bytes.substr(4)});
}

} // namespace

bool MapDetailsCache::Serialize(const std::function<bool(std::string_view)> &write) const {
    // No file to take other folders' entries from: only this cache's own.
    return SerializeWith(
        write, [](const std::function<bool(std::string_view)> &) { return false; },
        [](const CachedMap &) { return true; });
}

bool MapDetailsCache::SerializeWith(const std::function<bool(std::string_view)> &write,
                                    const FileReading &readFile,
                                    const std::function<bool(const CachedMap &)> &keep) const {
    const auto others = [&](const std::function<void(std::string_view)> &visit) {
        MapDetailsCacheParser parser(folder_, visit);
        return readFile([&](std::string_view piece) { return parser.Take(piece); }) && parser.Finish();
    };
    // Once to count those kept, which the head gives before them, then to write them: each asked
    // of `keep` once, as a map may go between the two.
    std::vector<bool> kept;
    std::size_t count = 0;
    std::uint64_t bytes = 0;
    // One put in this cache from another folder stands in the place of the file's.
    const auto held = [&](std::string_view entry) {
        const std::string_view path = PathIn(entry);
        return Lookup(path, PathHash(path)).has_value();
    };
    const bool whole = !folder_.empty() && !elsewhereDropped_ && others([&](std::string_view entry) {
        kept.push_back(!held(entry) && keep(MapOfEntry(ViewOf(entry))));
        count += kept.back();
        bytes += kept.back() ? entry.size() : 0;
    });
    if (!whole || live_ + count > MapDetailsCacheMostEntries ||
        FrameBytes + entryBytes_ + bytes > MapDetailsCacheLargestFile)
        count = 0;
    const std::vector<Kept> ordered = Ordered();
    PieceWriter writer(write, ordered.size() + count);
    std::size_t next = 0, other = 0;
    if (count > 0 &&
        !(others([&](std::string_view entry) {
              if (other >= kept.size() || !kept[other++])
                  return;
              for (; next < ordered.size() &&
                     PathBefore(ordered[next].folder, PathIn(ordered[next].bytes), {}, PathIn(entry));
                   ++next)
                  AddKept(writer, ordered[next]);
              writer.Add({entry});
          }) &&
          other == kept.size()))
        return false;
    for (; next < ordered.size(); ++next)
        AddKept(writer, ordered[next]);
    return writer.Finish();
}

std::string_view MapDetailsCache::BytesOf(const Record &record) const {
    const std::string_view from = std::string_view(blocks_[record.block]).substr(record.offset);
    ByteCursor cursor(from);
    EntryView entry;
    TakeEntry(cursor, entry);
    return from.substr(0, from.size() - cursor.Remaining());
}

std::string_view MapDetailsCache::PathOf(const Record &record) const {
    return PathIn(std::string_view(blocks_[record.block]).substr(record.offset));
}

std::string_view MapDetailsCache::FolderOf(const Record &record) const {
    return record.inFolder ? std::string_view(folder_) : std::string_view();
}

CachedMap MapDetailsCache::MapOf(const Record &record) const {
    CachedMap map = MapOfEntry(ViewOf(std::string_view(blocks_[record.block]).substr(record.offset)));
    map.path.insert(0, FolderOf(record));
    return map;
}

std::optional<CachedMap> MapDetailsCache::Find(const std::string &path, std::uint64_t size,
                                               std::uint64_t writeTime) const {
    const auto slot = Lookup(path, PathHash(path));
    if (!slot)
        return std::nullopt;
    const Record &record = records_[slots_[*slot] - 1];
    CachedMap map = MapOf(record);
    if (map.size != size || map.writeTime != writeTime)
        return std::nullopt;
    record.found = true;
    if (!record.used) {
        record.used = true;
        --unused_;
    }
    return map;
}

std::optional<std::size_t> MapDetailsCache::Lookup(std::string_view path, std::uint32_t hash) const {
    if (slots_.empty())
        return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Record &record = records_[slots_[slot] - 1];
        if (!record.erased && record.hash == hash && SamePath(FolderOf(record), PathOf(record), path))
            return slot;
    }
    return std::nullopt;
}

void MapDetailsCache::Put(const CachedMap &map) {
    const std::string_view title = map.title ? std::string_view(*map.title) : std::string_view();
    // Texts the cache could not read back are not kept.
    if (map.path.empty() || map.path.size() > MapDetailsCacheLongestText ||
        title.size() > MapDetailsCacheLongestText || map.author.size() > MapDetailsCacheLongestText ||
        map.idealPlayerCount.size() > MapDetailsCacheLongestText)
        return;
    std::string entry;
    PutText(entry, map.path);
    PutU64(entry, map.size);
    PutU64(entry, map.writeTime);
    entry += static_cast<char>((map.isMap ? IsMapFlag : 0) | (map.title ? HasTitleFlag : 0));
    PutText(entry, title);
    PutText(entry, map.author);
    PutText(entry, map.idealPlayerCount);
    const auto same = Lookup(map.path, PathHash(map.path));
    if (same)
        Erase(slots_[*same] - 1);
    while (Size() >= MapDetailsCacheMostEntries || Bytes() + entry.size() > MapDetailsCacheLargestFile) {
        if (unused_ == 0 && elsewhere_ > 0) {
            elsewhere_ = 0;
            elsewhereBytes_ = 0;
            elsewhereDropped_ = true;
            continue;
        }
        if (unused_ == 0) {
            Compact();
            return;
        }
        while (records_[unusedFrom_].erased || records_[unusedFrom_].used)
            ++unusedFrom_;
        Erase(static_cast<std::uint32_t>(unusedFrom_));
    }
    Append(entry, map.path, true, same);
    Compact();
}

void MapDetailsCache::NewReading() {
    for (const Record &record : records_)
        record.found = false;
}

void MapDetailsCache::Prune(const std::function<bool(const CachedMap &)> &keep) {
    for (std::uint32_t i = 0; i < records_.size(); ++i)
        if (!records_[i].erased && !records_[i].found && !keep(MapOf(records_[i])))
            Erase(i);
    Compact();
}

void MapDetailsCache::Append(std::string_view entry, std::string_view path, bool used,
                             std::optional<std::size_t> slot) {
    Record record;
    record.hash = PathHash(path);
    record.used = used;
    record.found = used;
    // Every path of a folder's cache starts with the folder, as the reading spells it: kept once,
    // not in each entry. One spelled otherwise is kept whole, to be written as it was.
    record.inFolder =
        !folder_.empty() && path.size() > folder_.size() && path.substr(0, folder_.size()) == folder_;
    ++live_;
    entryBytes_ += entry.size();
    if (!used)
        ++unused_;
    std::string head;
    if (record.inFolder) {
        PutU32(head, static_cast<std::uint32_t>(path.size() - folder_.size()));
        entry = entry.substr(4 + folder_.size());
    }
    Store(head, entry, record, slot);
}

void MapDetailsCache::Store(std::string_view head, std::string_view rest, Record record,
                            std::optional<std::size_t> slot) {
    const std::size_t size = head.size() + rest.size();
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(PieceBytes, size));
    }
    record.block = static_cast<std::uint32_t>(blocks_.size() - 1);
    record.offset = static_cast<std::uint32_t>(blocks_.back().size());
    blocks_.back() += head;
    blocks_.back() += rest;
    records_.push_back(record);
    if (slot)
        slots_[*slot] = static_cast<std::uint32_t>(records_.size());
    else
        Index(static_cast<std::uint32_t>(records_.size() - 1));
}

void MapDetailsCache::Index(std::uint32_t index) {
    // At most half the slots taken, erased records' among them, keeps every search short.
    if (2 * records_.size() > slots_.size()) {
        std::size_t count = 16;
        while (count < 2 * records_.size())
            count *= 2;
        slots_.assign(count, 0);
        for (std::uint32_t i = 0; i < records_.size(); ++i)
            if (!records_[i].erased && i != index)
                Index(i);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = records_[index].hash & mask;
    while (slots_[slot] != 0)
        slot = (slot + 1) & mask;
    slots_[slot] = index + 1;
}

void MapDetailsCache::Erase(std::uint32_t index) {
    Record &record = records_[index];
    const std::uint64_t bytes = BytesOf(record).size();
    record.erased = true;
    --live_;
    entryBytes_ -= bytes + FolderOf(record).size();
    erasedBytes_ += bytes;
    if (!record.used)
        --unused_;
}

void MapDetailsCache::Compact() {
    if (erasedBytes_ <= std::max<std::uint64_t>(entryBytes_, PieceBytes))
        return;
    MapDetailsCache packed;
    packed.records_.reserve(live_);
    for (const Record &record : records_)
        if (!record.erased)
            packed.Store({}, BytesOf(record), record, std::nullopt);
    blocks_ = std::move(packed.blocks_);
    records_ = std::move(packed.records_);
    slots_ = std::move(packed.slots_);
    erasedBytes_ = 0;
    unusedFrom_ = 0;
}

std::uint64_t MapDetailsCache::Bytes() const {
    return FrameBytes + entryBytes_ + elsewhereBytes_;
}

bool MapDetailsCacheParser::Take(std::string_view piece) {
    if (failed_)
        return false;
    taken_ += piece.size();
    pending_ += piece;
    // The last four bytes so far may be the sum, which is not summed.
    if (pending_.size() > summed_ + 4) {
        sum_ = Checksum(sum_, std::string_view(pending_).substr(summed_, pending_.size() - 4 - summed_));
        summed_ = pending_.size() - 4;
    }
    failed_ = taken_ > MapDetailsCacheLargestFile || !TakeEntries();
    return !failed_;
}

bool MapDetailsCacheParser::TakeEntries() {
    const std::size_t before = summed_;
    ByteCursor cursor(std::string_view(pending_).substr(0, before));
    if (!headRead_) {
        const std::size_t known = std::min(pending_.size(), Magic.size());
        if (std::string_view(pending_).substr(0, known) != Magic.substr(0, known))
            return false;
        if (cursor.Remaining() < Magic.size() + 8)
            return true;
        cursor.Skip(Magic.size());
        const auto version = cursor.U32();
        const auto count = cursor.U32();
        if (!version || *version != Version || !count || *count > MapDetailsCacheMostEntries)
            return false;
        headRead_ = true;
        count_ = *count;
        if (cache_.folder_.empty())
            cache_.records_.reserve(count_);
    }
    for (; entries_ < count_; ++entries_) {
        ByteCursor next = cursor;
        EntryView entry;
        const Got got = TakeEntry(next, entry);
        if (got == Got::Bad)
            return false;
        if (got == Got::Short)
            break;
        const auto bytes = cursor.Take(cursor.Remaining() - next.Remaining());
        if (!bytes)
            return false;
        if (!cache_.folder_.empty() && !InFolder(entry.path, cache_.folder_)) {
            if (visit_) {
                visit_(*bytes);
            } else {
                ++cache_.elsewhere_;
                cache_.elsewhereBytes_ += bytes->size();
            }
            continue;
        }
        if (visit_)
            continue;
        // Entries of one path in two cases are one entry: the later one.
        const auto same = cache_.Lookup(entry.path, PathHash(entry.path));
        if (same)
            cache_.Erase(cache_.slots_[*same] - 1);
        cache_.Append(*bytes, entry.path, false, same);
    }
    if (entries_ == count_ && cursor.Remaining() != 0)
        return false;
    const std::size_t used = before - cursor.Remaining();
    pending_.erase(0, used);
    summed_ -= used;
    return true;
}

std::optional<MapDetailsCache> MapDetailsCacheParser::Finish() {
    if (failed_ || !headRead_ || entries_ != count_ || pending_.size() != 4 || taken_ < FrameBytes)
        return std::nullopt;
    ByteCursor cursor(pending_);
    const auto stored = cursor.U32();
    if (!stored || *stored != sum_)
        return std::nullopt;
    failed_ = true;
    cache_.Compact();
    return std::move(cache_);
}
