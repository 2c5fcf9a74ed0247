#include "MapDetailsCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

CachedMap Face() {
    CachedMap map;
    map.path = "C:\\UT\\Maps\\CTF-Face.unr";
    map.size = 0x123456789ULL;
    map.writeTime = 0x01D9000000000001ULL;
    map.isMap = true;
    map.title = "Facing Worlds";
    map.author = "Inoxx";
    map.idealPlayerCount = "4-10";
    return map;
}

CachedMap NoMap() {
    CachedMap map;
    map.path = "C:\\UT\\Maps\\DM-Broken.unr";
    map.size = 7;
    map.writeTime = 3;
    return map;
}

// The bytes with their last four, the sum, made anew, as a writer of another version would.
std::string Resummed(std::string file) {
    std::uint32_t sum = 2166136261u;
    for (std::size_t i = 0; i + 4 < file.size(); ++i)
        sum = (sum ^ static_cast<std::uint8_t>(file[i])) * 16777619u;
    for (std::size_t i = 0; i < 4; ++i)
        file[file.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
    return file;
}

std::string TwoMapFile() {
    MapDetailsCache cache;
    cache.Put(Face());
    cache.Put(NoMap());
    return cache.Serialized();
}

TEST(MapDetailsCacheTest, WritesTheLayoutItReads) {
    MapDetailsCache cache;
    CachedMap map;
    map.path = "a";
    map.size = 2;
    map.writeTime = 0x0300000004ULL;
    map.isMap = true;
    map.title = "T";
    map.author = "";
    map.idealPlayerCount = "8";
    cache.Put(map);
    // Written out by hand: magic, version 1, one entry, then the FNV-1a sum of all before it.
    const std::string body = std::string("Varnock map details\r\n\x1A\0", 23) +
                             std::string("\1\0\0\0"
                                         "\1\0\0\0",
                                         8) +
                             std::string("\1\0\0\0"
                                         "a",
                                         5) +
                             std::string("\2\0\0\0\0\0\0\0"
                                         "\4\0\0\0\3\0\0\0",
                                         16) +
                             "\x03" +
                             std::string("\1\0\0\0"
                                         "T"
                                         "\0\0\0\0"
                                         "\1\0\0\0"
                                         "8",
                                         14);
    // The sum worked out apart, in Python.
    EXPECT_EQ(cache.Serialized(), body + "\xA6\x28\x1B\xC0");
}

TEST(MapDetailsCacheTest, AnEmptyCacheIsItsHeadAndSum) {
    EXPECT_EQ(MapDetailsCache().Serialized(), std::string("Varnock map details\r\n\x1A\0", 23) +
                                                  std::string("\1\0\0\0"
                                                              "\0\0\0\0",
                                                              8) +
                                                  "\xE7\x2D\x42\xCF");
}

TEST(MapDetailsCacheTest, EntriesHoldOnlyWhileSizeAndTimeAreTheSame) {
    const auto cache = MapDetailsCache::Parse(TwoMapFile());
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Size(), 2u);
    const auto face = cache->Find("c:\\ut\\MAPS\\ctf-face.UNR", 0x123456789ULL, 0x01D9000000000001ULL);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->path, "C:\\UT\\Maps\\CTF-Face.unr");
    EXPECT_TRUE(face->isMap);
    EXPECT_EQ(face->title, "Facing Worlds");
    EXPECT_EQ(face->author, "Inoxx");
    EXPECT_EQ(face->idealPlayerCount, "4-10");
    EXPECT_FALSE(cache->Find(Face().path, 0x123456789ULL + 1, 0x01D9000000000001ULL));
    EXPECT_FALSE(cache->Find(Face().path, 0x123456789ULL, 0x01D9000000000002ULL));
    EXPECT_FALSE(cache->Find("C:\\UT\\Maps\\CTF-Other.unr", 0x123456789ULL, 0x01D9000000000001ULL));
    const auto broken = cache->Find(NoMap().path, 7, 3);
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->isMap);
    EXPECT_FALSE(broken->title);
}

TEST(MapDetailsCacheTest, AnEmptyTitleIsNotNoTitle) {
    MapDetailsCache cache;
    CachedMap map = NoMap();
    map.isMap = true;
    map.title = "";
    cache.Put(map);
    const auto read = MapDetailsCache::Parse(cache.Serialized());
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->Find(map.path, map.size, map.writeTime));
    EXPECT_EQ(read->Find(map.path, map.size, map.writeTime)->title, "");
}

TEST(MapDetailsCacheTest, ALaterEntryOfThePathTakesThePlace) {
    MapDetailsCache cache;
    cache.Put(Face());
    CachedMap newer = Face();
    newer.path = "c:\\ut\\maps\\ctf-face.unr";
    newer.size = 1;
    cache.Put(newer);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_FALSE(cache.Find(Face().path, Face().size, Face().writeTime));
    EXPECT_TRUE(cache.Find(Face().path, 1, Face().writeTime));
}

TEST(MapDetailsCacheTest, EveryDamagedOrShortenedFileIsRefused) {
    const std::string file = TwoMapFile();
    ASSERT_TRUE(MapDetailsCache::Parse(file)) << "positive control";
    ASSERT_TRUE(MapDetailsCache::Parse(file, 7)) << "positive control";
    for (std::size_t i = 0; i < file.size(); ++i) {
        std::string damaged = file;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
        EXPECT_FALSE(MapDetailsCache::Parse(damaged)) << "byte " << i;
        EXPECT_FALSE(MapDetailsCache::Parse(std::string_view(file).substr(0, i))) << "length " << i;
        for (const std::size_t piece : {1, 3, 7})
            EXPECT_FALSE(MapDetailsCache::Parse(damaged, piece)) << "byte " << i << ", pieces of " << piece;
        EXPECT_FALSE(MapDetailsCache::Parse(std::string_view(file).substr(0, i), 7)) << "length " << i;
    }
    EXPECT_FALSE(MapDetailsCache::Parse(file + '\0'));
    // A byte more after the last entry, under a sum that holds.
    EXPECT_FALSE(MapDetailsCache::Parse(Resummed(file.substr(0, file.size() - 4) + std::string(5, '\0'))));
    EXPECT_TRUE(MapDetailsCache::Parse(Resummed(file))) << "positive control";
}

// Read a piece at a time, whatever the pieces' sizes, across the bounds of entries and of the sum,
// a file gives what it gives read whole; an entry longer than a piece among them.
TEST(MapDetailsCacheTest, AFileReadInPiecesGivesWhatItGivesWhole) {
    MapDetailsCache cache;
    cache.Put(Face());
    cache.Put(NoMap());
    CachedMap longest = Face();
    longest.path = "C:\\UT\\Maps\\CTF-Longest.unr";
    longest.title = std::string(MapDetailsCacheLongestText, 'T');
    longest.author = std::string(MapDetailsCacheLongestText, 'A');
    cache.Put(longest);
    const std::string file = cache.Serialized();
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{5}, std::size_t{33}, std::size_t{4096},
          MapDetailsCache::PieceBytes, MapDetailsCache::PieceBytes + 1, file.size() - 4, file.size()}) {
        const auto read = MapDetailsCache::Parse(file, piece);
        ASSERT_TRUE(read) << "pieces of " << piece;
        EXPECT_EQ(read->Size(), 3u);
        EXPECT_EQ(read->Serialized(), file) << "pieces of " << piece;
        const auto found = read->Find(longest.path, longest.size, longest.writeTime);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->author, longest.author);
    }
}

// What is written comes in pieces no longer than one read, but where one entry is longer.
TEST(MapDetailsCacheTest, AFileIsWrittenInPiecesOfAtMostAPiece) {
    MapDetailsCache cache;
    for (int i = 0; i < 3000; ++i) {
        CachedMap map = Face();
        map.path = "C:\\UT\\Maps\\CTF-Face" + std::to_string(i) + ".unr";
        cache.Put(map);
    }
    CachedMap longest = Face();
    longest.title = std::string(MapDetailsCacheLongestText, 'T');
    cache.Put(longest);
    std::string joined;
    std::size_t pieces = 0;
    ASSERT_TRUE(cache.Serialize([&](std::string_view piece) {
        EXPECT_TRUE(piece.size() <= MapDetailsCache::PieceBytes || piece.find(*longest.title) != piece.npos)
            << piece.size();
        joined += piece;
        ++pieces;
        return true;
    }));
    EXPECT_GT(pieces, 3u);
    EXPECT_EQ(joined, cache.Serialized());
    EXPECT_EQ(joined.size(), cache.Bytes());
    // A write that fails stops the rest.
    pieces = 0;
    EXPECT_FALSE(cache.Serialize([&](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2u);
}

// A file that is not a cache is known from its first piece, so the rest is never read.
TEST(MapDetailsCacheTest, AForeignFileIsRefusedAtItsFirstPiece) {
    MapDetailsCacheParser text;
    EXPECT_FALSE(text.Take("[URL]\r\nProtocol=unreal\r\n"));
    std::string other = MapDetailsCache().Serialized();
    other[23] = 2;
    MapDetailsCacheParser version;
    EXPECT_FALSE(version.Take(std::string_view(other).substr(0, 35)));
    MapDetailsCacheParser same;
    EXPECT_TRUE(same.Take(MapDetailsCache().Serialized().substr(0, 35))) << "positive control";
}

// An entry put again and again in the place of the one before leaves one entry and a file of it.
TEST(MapDetailsCacheTest, EntriesPutInEachOthersPlaceLeaveTheLast) {
    MapDetailsCache cache;
    cache.Put(NoMap());
    for (int i = 0; i < 5000; ++i) {
        CachedMap map = Face();
        map.size = static_cast<std::uint64_t>(i);
        map.title = std::string(static_cast<std::size_t>(i % 300), 'x');
        cache.Put(map);
    }
    EXPECT_EQ(cache.Size(), 2u);
    const auto face = cache.Find(Face().path, 4999, Face().writeTime);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->title, std::string(4999 % 300, 'x'));
    EXPECT_TRUE(cache.Find(NoMap().path, NoMap().size, NoMap().writeTime));
    EXPECT_EQ(cache.Bytes(), cache.Serialized().size());
    const auto read = MapDetailsCache::Parse(cache.Serialized());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Size(), 2u);
}

// A reading of one folder's maps holds their entries only, and writes the file's others back in
// their places: the file it writes is the one a cache of all of them would.
TEST(MapDetailsCacheTest, ACacheOfOneFolderWritesTheOthersBackFromItsFile) {
    // The folder spelled as the file spells it, and otherwise.
    for (const char *spelling : {"C:\\UT\\Maps\\", "c:\\ut\\MAPS\\"}) {
        SCOPED_TRACE(spelling);
        MapDetailsCache all;
        const char *paths[] = {"C:\\UT\\Maps\\CTF-Face.unr",         "C:\\UT\\Maps\\DM-Broken.unr",
                               "C:\\UT\\MapsElse\\CTF-Face.unr",     "D:\\Games\\UT\\Maps\\CTF-Face.unr",
                               "D:\\Games\\UT\\Maps\\DM-Deck16.unr", "A:\\CTF-First.unr"};
        for (const char *path : paths) {
            CachedMap map = Face();
            map.path = path;
            all.Put(map);
        }
        const std::string file = all.Serialized();
        const MapDetailsCache::FileReading readFile = [&](const std::function<bool(std::string_view)> &take) {
            for (std::size_t at = 0; at < file.size(); at += 7)
                if (!take(std::string_view(file).substr(at, 7)))
                    return false;
            return true;
        };
        const auto written = [&](const MapDetailsCache &cache, const MapDetailsCache::FileReading &reading,
                                 const std::function<bool(const CachedMap &)> &keep) {
            std::string bytes;
            EXPECT_TRUE(cache.SerializeWith(
                [&](std::string_view piece) {
                    bytes += piece;
                    return true;
                },
                reading, keep));
            return bytes;
        };
        const auto everything = [](const CachedMap &) { return true; };

        MapDetailsCacheParser parser(spelling);
        ASSERT_TRUE(parser.Take(file));
        auto folder = parser.Finish();
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->Size(), 6u);
        EXPECT_EQ(folder->Bytes(), file.size());
        const auto face = folder->Find("c:\\UT\\maps\\ctf-face.unr", Face().size, Face().writeTime);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->path, paths[0]);
        EXPECT_FALSE(folder->Find(paths[2], Face().size, Face().writeTime))
            << "another folder's, left in the file";
        EXPECT_EQ(written(*folder, readFile, everything), file);

        CachedMap added = NoMap();
        added.path = "C:\\UT\\Maps\\CTF-Added.unr";
        folder->Put(added);
        all.Put(added);
        EXPECT_EQ(written(*folder, readFile, everything), all.Serialized());
        // One of another folder put in this cache stands in the place of the file's.
        CachedMap elsewhere = Face();
        elsewhere.path = "d:\\GAMES\\UT\\Maps\\CTF-Face.unr";
        elsewhere.size = 1;
        folder->Put(elsewhere);
        all.Put(elsewhere);
        EXPECT_EQ(written(*folder, readFile, everything), all.Serialized());
        // The others' maps that are gone leave the file with it.
        const auto notDeck = [](const CachedMap &map) {
            return map.path.find("Deck16") == std::string::npos;
        };
        all.NewReading();
        all.Prune(notDeck);
        EXPECT_EQ(written(*folder, readFile, notDeck), all.Serialized());
        // A file that is no longer a whole cache gives nothing: what the folder holds is written alone.
        const MapDetailsCache::FileReading damaged = [&](const std::function<bool(std::string_view)> &take) {
            return take(std::string_view(file).substr(0, file.size() - 1));
        };
        const auto alone = MapDetailsCache::Parse(written(*folder, damaged, everything));
        ASSERT_TRUE(alone);
        EXPECT_EQ(alone->Size(), 4u);
    }
}

TEST(MapDetailsCacheTest, ForeignFilesAreRefused) {
    const char *foreign[] = {"", "[URL]\r\nProtocol=unreal\r\n", "Varnock map details\r\n",
                             "\xC1\x83\x2A\x9E\x00\x00\x00\x00"};
    for (const char *text : foreign)
        EXPECT_FALSE(MapDetailsCache::Parse(text)) << text;
    // Another version, with a sum that holds: refused all the same.
    std::string other = MapDetailsCache().Serialized();
    other[23] = 2;
    EXPECT_FALSE(MapDetailsCache::Parse(Resummed(other)));
    other[23] = 1;
    EXPECT_TRUE(MapDetailsCache::Parse(Resummed(other))) << "positive control";
}

TEST(MapDetailsCacheTest, AHugeCountIsRefused) {
    std::string file = MapDetailsCache().Serialized();
    // Count 0xFFFFFFFF with a valid sum.
    for (std::size_t i = 27; i < 31; ++i)
        file[i] = '\xFF';
    EXPECT_FALSE(MapDetailsCache::Parse(Resummed(file)));
    file[27] = 0;
    file[28] = file[29] = file[30] = 0;
    EXPECT_TRUE(MapDetailsCache::Parse(Resummed(file))) << "positive control";
}

// A cache of `count` minimal entries with a correct sum, written by hand: the head, then for each
// entry a path of five letters, its size and time, no flags and three empty texts.
std::string MinimalEntries(std::uint32_t count) {
    std::string file("Varnock map details\r\n\x1A\0", 23);
    const auto u32 = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file += static_cast<char>(value >> (8 * i));
    };
    u32(1);
    u32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        u32(5);
        for (std::uint32_t rest = i, letter = 0; letter < 5; ++letter, rest /= 26)
            file += static_cast<char>('a' + rest % 26);
        file.append(16, '\1');
        file += '\0';
        file.append(12, '\0');
    }
    u32(0);
    return Resummed(file);
}

// Two entries of one path in two cases, as the file may hold them: the later one is the entry.
TEST(MapDetailsCacheTest, OfOnePathInTwoCasesTheLaterEntryIsKept) {
    std::string file = MinimalEntries(2);
    // The second path, "baaaa", made the first's in capitals.
    const auto second = file.find("baaaa");
    ASSERT_NE(second, std::string::npos);
    file.replace(second, 5, "AAAAA");
    file[second + 5] = '\2';
    const auto cache = MapDetailsCache::Parse(Resummed(file));
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Size(), 1u);
    const std::uint64_t stamp = 0x0101010101010101ULL;
    EXPECT_FALSE(cache->Find("aaaaa", stamp, stamp));
    EXPECT_TRUE(cache->Find("aaaaa", stamp + 1, stamp));
}

// 1.6 million entries once cost 310 MB for the whole run: a cache past its bound is refused, to be
// rebuilt smaller, and one at the bound is read.
TEST(MapDetailsCacheTest, ACacheOfMillionsOfEntriesIsRefused) {
    const std::string huge = MinimalEntries(1'600'000);
    EXPECT_FALSE(MapDetailsCache::Parse(huge));
    const auto full = MapDetailsCache::Parse(MinimalEntries(MapDetailsCacheMostEntries));
    ASSERT_TRUE(full) << "positive control";
    EXPECT_EQ(full->Size(), MapDetailsCacheMostEntries);
    EXPECT_FALSE(MapDetailsCache::Parse(MinimalEntries(MapDetailsCacheMostEntries + 1)));
}

// A full cache makes room by dropping entries not asked for in this run, never those that were;
// its file never passes its bound.
TEST(MapDetailsCacheTest, AFullCacheDropsWhatThisRunDidNotAskFor) {
    auto cache = MapDetailsCache::Parse(MinimalEntries(MapDetailsCacheMostEntries));
    ASSERT_TRUE(cache);
    const std::uint64_t stamp = 0x0101010101010101ULL;
    ASSERT_TRUE(cache->Find("aaaaa", stamp, stamp));
    cache->Put(Face());
    EXPECT_EQ(cache->Size(), MapDetailsCacheMostEntries);
    EXPECT_TRUE(cache->Find(Face().path, Face().size, Face().writeTime));
    EXPECT_TRUE(cache->Find("aaaaa", stamp, stamp)) << "asked for in this run, so kept";
    EXPECT_EQ(cache->Bytes(), cache->Serialized().size());
    // Put again and again in its own place, until the room its old entries took is given back:
    // what was asked for is still kept when the next one makes room.
    for (std::uint64_t size = 0; size < 30'000; ++size) {
        CachedMap face = Face();
        face.size = size;
        cache->Put(face);
    }
    cache->Put(NoMap());
    EXPECT_EQ(cache->Size(), MapDetailsCacheMostEntries);
    EXPECT_TRUE(cache->Find("aaaaa", stamp, stamp)) << "asked for in this run, so kept";
    EXPECT_TRUE(cache->Find(NoMap().path, NoMap().size, NoMap().writeTime));
    EXPECT_EQ(cache->Bytes(), cache->Serialized().size());

    // Every entry asked for: a new one is not kept.
    MapDetailsCache used;
    for (std::uint32_t i = 0; i < MapDetailsCacheMostEntries; ++i) {
        CachedMap map = NoMap();
        map.path = "C:\\Maps\\" + std::to_string(i) + ".unr";
        used.Put(map);
    }
    used.Put(Face());
    EXPECT_EQ(used.Size(), MapDetailsCacheMostEntries);
    EXPECT_FALSE(used.Find(Face().path, Face().size, Face().writeTime));
    EXPECT_LE(used.Serialized().size(), MapDetailsCacheLargestFile);
}

TEST(MapDetailsCacheTest, PruningDropsTheEntriesRefused) {
    MapDetailsCache cache;
    cache.Put(Face());
    cache.Put(NoMap());
    cache.NewReading();
    cache.Prune([](const CachedMap &map) { return map.isMap; });
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_TRUE(cache.Find(Face().path, Face().size, Face().writeTime));
    EXPECT_EQ(cache.Bytes(), cache.Serialized().size());
}

// The files a reading found, asked for with their size and time or put, are not asked again; the
// rest are, and the next reading asks about all it does not find itself.
TEST(MapDetailsCacheTest, PruningAsksOnlyAboutTheFilesTheReadingDidNotFind) {
    MapDetailsCache built;
    built.Put(Face());
    built.Put(NoMap());
    auto cache = MapDetailsCache::Parse(built.Serialized());
    ASSERT_TRUE(cache);
    cache->NewReading();
    ASSERT_TRUE(cache->Find(Face().path, Face().size, Face().writeTime));
    CachedMap added = NoMap();
    added.path = "C:\\UT\\Maps\\CTF-Added.unr";
    cache->Put(added);
    std::vector<std::string> asked;
    const auto gone = [&](const CachedMap &map) {
        asked.push_back(map.path);
        return false;
    };
    cache->Prune(gone);
    EXPECT_EQ(asked, std::vector<std::string>{NoMap().path});
    EXPECT_EQ(cache->Size(), 2u);
    asked.clear();
    cache->NewReading();
    cache->Prune(gone);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(cache->Size(), 0u);
}

// Inputs the fuzzers once found trouble in, whichever reader they were for.
TEST(MapDetailsCacheTest, FilesFoundByFuzzingAreSafe) {
    for (const auto &entry : std::filesystem::directory_iterator(VARNOCK_FUZZ_FINDINGS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        ASSERT_TRUE(file) << entry.path();
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        (void)MapDetailsCache::Parse(bytes);
    }
}

} // namespace
