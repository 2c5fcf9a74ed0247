// The background reading of every installed map's texts: what it finds, in which order, that it
// stops when told and hands out nothing late, and its cache file between readings.
#include "MapDetails.h"
#include "MapDetailsReading.h"
#include "mdlTesk.h"
#include "MapFileWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr UINT Found = WM_APP + 1;

MapRecipe Titled(const std::string &title, const std::string &author = "Varnock Tests") {
    MapRecipe recipe;
    recipe.title = title;
    recipe.author = author;
    recipe.screenshot = ScreenshotKind::None;
    return recipe;
}

class MapDetailsReadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window);
        cachePath = MapDetailsCachePath();
        ASSERT_FALSE(cachePath.empty());
        DeleteFileA(cachePath.c_str());
        reading = std::make_unique<MapDetailsReading>(window, Found);
    }
    void TearDown() override {
        reading.reset();
        DestroyWindow(window);
        DeleteFileA(cachePath.c_str());
    }

    std::string Folder() const { return maps.path(); }
    void WriteMap(const std::string &name, const MapRecipe &recipe) const {
        WriteFile(Folder() + "\\" + name, MapFileBytes(recipe));
    }
    // Takes what the reading's messages bring until `count` maps have come.
    void Collect(std::size_t count) {
        ASSERT_TRUE(WaitUntil([&] {
            MSG message;
            while (PeekMessageA(&message, window, Found, Found, PM_REMOVE)) {
                lastGeneration = message.wParam;
                std::vector<MapTextsFound> taken = reading->Take(message.wParam);
                got.insert(got.end(), std::make_move_iterator(taken.begin()),
                           std::make_move_iterator(taken.end()));
            }
            return got.size() >= count;
        })) << got.size()
            << " of " << count;
    }
    const CachedMap &TextsOf(std::size_t index) const {
        const auto found =
            std::find_if(got.begin(), got.end(), [&](const auto &f) { return f.index == index; });
        EXPECT_NE(found, got.end()) << index;
        return found->texts;
    }
    WPARAM StartIn(const std::string &folder, const std::vector<std::string> &names,
                   std::size_t nearest = 0) {
        return reading->Start(folder, std::make_shared<const std::vector<std::string>>(names), nearest);
    }
    WPARAM Start(const std::vector<std::string> &names, std::size_t nearest = 0) {
        return StartIn(Folder(), names, nearest);
    }
    void ReadAll(const std::vector<std::string> &names) {
        got.clear();
        Start(names);
        Collect(names.size());
        ASSERT_TRUE(WaitUntil([&] { return !reading->Running(); }));
    }

    HWND window = nullptr;
    std::string cachePath;
    TempDir maps;
    std::unique_ptr<MapDetailsReading> reading;
    std::vector<MapTextsFound> got;
    WPARAM lastGeneration = 0;
};

TEST_F(MapDetailsReadingTest, EveryMapComesWithItsTexts) {
    WriteMap("CTF-One.unr", Titled("First Fort", "Ann"));
    WriteMap("CTF-Two.unr", Titled("Second Site", "Bob"));
    WriteFile(Folder() + "\\CTF-Junk.unr", "no map at all");
    ReadAll({"CTF-One.unr", "CTF-Junk.unr", "CTF-Two.unr", "CTF-Gone.unr"});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(TextsOf(0).isMap);
    EXPECT_EQ(TextsOf(0).title, "First Fort");
    EXPECT_EQ(TextsOf(0).author, "Ann");
    EXPECT_EQ(TextsOf(0).idealPlayerCount, "4-8");
    EXPECT_FALSE(TextsOf(1).isMap);
    EXPECT_EQ(TextsOf(2).title, "Second Site");
    EXPECT_EQ(TextsOf(2).author, "Bob");
    EXPECT_FALSE(TextsOf(3).isMap);
}

TEST_F(MapDetailsReadingTest, TheMapsNearestToTheViewComeFirst) {
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i)
        names.push_back("DM-Map" + std::to_string(i) + ".unr");
    Start(names, 3);
    Collect(names.size());
    std::vector<std::size_t> order;
    for (const MapTextsFound &found : got)
        order.push_back(found.index);
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 4, 2, 5, 1, 6, 0}));
}

TEST_F(MapDetailsReadingTest, StoppedReadingsEndTheirThreadAndHandOutNothingLate) {
    std::vector<std::string> first, second;
    for (int i = 0; i < 200; ++i) {
        first.push_back("CTF-Long" + std::to_string(i) + ".unr");
        WriteMap(first.back(), Titled("Long " + std::to_string(i)));
    }
    second = {"CTF-Long7.unr", "CTF-Long8.unr"};
    const int threadsBefore = ThreadsOfThisProcess();
    const WPARAM firstGeneration = Start(first);
    // Stop waits for nothing; the worker ends alone, soon after.
    reading->Stop();
    EXPECT_TRUE(WaitUntil([&] { return !reading->Running(); }));
    EXPECT_TRUE(WaitUntil([&] { return ThreadsOfThisProcess() == threadsBefore; })) << "the worker has ended";
    EXPECT_EQ(GetFileAttributesA(cachePath.c_str()), INVALID_FILE_ATTRIBUTES)
        << "a reading stopped before its end writes no cache";
    // Once the second reading has ended, its texts wait to be taken; a message of the first,
    // as some still in the queue are, finds nothing.
    got.clear();
    Start(second);
    ASSERT_TRUE(WaitUntil([&] { return !reading->Running(); }));
    EXPECT_TRUE(reading->Take(firstGeneration).empty());
    Collect(second.size());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(TextsOf(0).title, "Long 7");
    EXPECT_EQ(TextsOf(1).title, "Long 8");
    // The reading that ran to its end wrote what both found.
    const auto cache = MapDetailsCache::Parse(ReadFile(cachePath));
    ASSERT_TRUE(cache);
    EXPECT_GE(cache->Size(), 2u);
}

TEST_F(MapDetailsReadingTest, TheCacheAnswersForUnchangedFiles) {
    const std::string path = Folder() + "\\CTF-Kept.unr";
    WriteMap("CTF-Kept.unr", Titled("Kept Title"));
    ReadAll({"CTF-Kept.unr"});
    ASSERT_EQ(TextsOf(0).title, "Kept Title");
    ASSERT_TRUE(MapDetailsCache::Parse(ReadFile(cachePath))) << "the cache was written";
    // The next start of the program: the file is all it has.
    reading = std::make_unique<MapDetailsReading>(window, Found);

    // Other texts of the same length, with the size and time the cache holds: it answers.
    FILETIME written;
    {
        const HANDLE file =
            CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        GetFileTime(file, nullptr, nullptr, &written);
        CloseHandle(file);
    }
    WriteMap("CTF-Kept.unr", Titled("Else Title"));
    const auto setTime = [&](FILETIME time) {
        const HANDLE file =
            CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
        CloseHandle(file);
    };
    setTime(written);
    ReadAll({"CTF-Kept.unr"});
    EXPECT_EQ(TextsOf(0).title, "Kept Title");

    // Positive control: another time, and the file is read again.
    ++written.dwLowDateTime;
    setTime(written);
    ReadAll({"CTF-Kept.unr"});
    EXPECT_EQ(TextsOf(0).title, "Else Title");
}

TEST_F(MapDetailsReadingTest, ADamagedCacheIsNotTrustedAndIsWrittenAnew) {
    WriteMap("CTF-Kept.unr", Titled("Kept Title"));
    ReadAll({"CTF-Kept.unr"});
    std::string damaged = ReadFile(cachePath);
    ASSERT_GT(damaged.size(), 40u);
    // The title stands in the file as it is; damaged, it would say "Lept Title".
    const auto at = damaged.find("Kept Title");
    ASSERT_NE(at, std::string::npos);
    damaged[at] = 'L';
    WriteFile(cachePath, damaged);
    reading = std::make_unique<MapDetailsReading>(window, Found);
    ReadAll({"CTF-Kept.unr"});
    EXPECT_EQ(TextsOf(0).title, "Kept Title") << "read from the map, not the damaged cache";
    const auto cache = MapDetailsCache::Parse(ReadFile(cachePath));
    ASSERT_TRUE(cache) << "written anew";
    EXPECT_EQ(cache->Size(), 1u);
}

// Links planted at every name a write of the cache could take lead nowhere: the file they lead to
// stays as it was, and the write gives up for this time. With one name left free it writes there.
TEST_F(MapDetailsReadingTest, LinksWhereTheCacheIsWrittenAreNeverFollowed) {
    TempDir elsewhere;
    const std::string victim = elsewhere.path() + "\\victim.txt";
    WriteFile(victim, "not a cache");
    const std::string pending = cachePath + ".varnock-pending-" + std::to_string(GetCurrentProcessId()) + "-";
    // Wine gives its process numbers again: links left behind would stand in a later test's way.
    struct RemoveLinks {
        std::string pending;
        ~RemoveLinks() {
            StartUnixProgram("/bin/sh -c \"rm -f '" + UnixPath(pending) + "'*\"");
            WaitUntil([&] { return GetFileAttributesA((pending + "1").c_str()) == INVALID_FILE_ATTRIBUTES; });
        }
    } removeLinks{pending};
    ASSERT_TRUE(StartUnixProgram("/bin/sh -c \"for n in $(seq 1 100); do ln -s '" + UnixPath(victim) + "' '" +
                                 UnixPath(pending) + "'$n; done\""));
    ASSERT_TRUE(
        WaitUntil([&] { return GetFileAttributesA((pending + "100").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    MapDetailsCache cache;
    CachedMap map;
    map.path = victim;
    map.size = 1;
    map.writeTime = 1;
    cache.Put(map);
    EXPECT_FALSE(WriteMapDetailsCache(cachePath, cache));
    EXPECT_EQ(ReadFile(victim), "not a cache");
    EXPECT_EQ(GetFileAttributesA(cachePath.c_str()), INVALID_FILE_ATTRIBUTES);

    // Removed from the Unix side: Wine's DeleteFile on a link deletes the file it leads to.
    ASSERT_TRUE(StartUnixProgram("/bin/sh -c \"rm '" + UnixPath(pending) + "57'\""));
    ASSERT_TRUE(
        WaitUntil([&] { return GetFileAttributesA((pending + "57").c_str()) == INVALID_FILE_ATTRIBUTES; }));
    EXPECT_TRUE(WriteMapDetailsCache(cachePath, cache));
    EXPECT_EQ(ReadFile(victim), "not a cache");
    EXPECT_TRUE(MapDetailsCache::Parse(ReadFile(cachePath)));
}

// A map that is gone leaves the cache when it is next written; one still there stays. Alike
// where the cache is handed on from one reading to the next, as a change of map type hands it on:
// a map the first reading found is asked about again by the next.
TEST_F(MapDetailsReadingTest, MapsThatAreGoneLeaveTheCache) {
    for (const std::string handedOn : {"", "-HandedOn"}) {
        SCOPED_TRACE(handedOn);
        DeleteFileA(cachePath.c_str());
        reading = std::make_unique<MapDetailsReading>(window, Found);
        const std::string kept = "CTF-Kept" + handedOn + ".unr", gone = "CTF-Gone" + handedOn + ".unr",
                          added = "CTF-New" + handedOn + ".unr";
        WriteMap(kept, Titled("Kept Title"));
        WriteMap(gone, Titled("Gone Title"));
        ReadAll({kept, gone});
        ASSERT_EQ(MapDetailsCache::Parse(ReadFile(cachePath))->Size(), 2u);
        ASSERT_TRUE(DeleteFileA((Folder() + "\\" + gone).c_str()));
        WriteMap(added, Titled("New Title"));
        if (handedOn.empty())
            reading = std::make_unique<MapDetailsReading>(window, Found);
        ReadAll({kept, added});
        const std::string file = ReadFile(cachePath);
        const auto cache = MapDetailsCache::Parse(file);
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->Size(), 2u);
        EXPECT_EQ(file.find("Gone Title"), std::string::npos);
    }
}

// A reading of one install's maps reads and keeps only their entries of the cache, and leaves
// those of another install in its file; those of the other's maps that are gone leave it.
TEST_F(MapDetailsReadingTest, TheCacheKeepsTheEntriesOfOtherFolders) {
    WriteMap("CTF-Kept.unr", Titled("Kept Title"));
    ReadAll({"CTF-Kept.unr"});
    TempDir other;
    WriteFile(other.path() + "\\CTF-Other.unr", MapFileBytes(Titled("Other Title")));
    // The same reading, which holds the first folder's entries, then a new start of the program.
    // Each reading finds a new map, so that it writes the cache.
    for (int start = 0; start < 2; ++start) {
        const std::string added = "CTF-New" + std::to_string(start) + ".unr";
        WriteFile(other.path() + "\\" + added, MapFileBytes(Titled("New")));
        got.clear();
        StartIn(other.path(), {"CTF-Other.unr", added});
        Collect(2);
        ASSERT_TRUE(WaitUntil([&] { return !reading->Running(); }));
        EXPECT_EQ(TextsOf(0).title, "Other Title");
        const std::string file = ReadFile(cachePath);
        const auto cache = MapDetailsCache::Parse(file);
        ASSERT_TRUE(cache) << start;
        EXPECT_EQ(cache->Size(), 3u + start) << start;
        EXPECT_NE(file.find("Kept Title"), std::string::npos) << start;
        reading = std::make_unique<MapDetailsReading>(window, Found);
    }
    // Back to the first folder after the other's reading: its entry is the file's, written once.
    got.clear();
    StartIn(other.path(), {"CTF-Other.unr"});
    Collect(1);
    ASSERT_TRUE(WaitUntil([&] { return !reading->Running(); }));
    ReadAll({"CTF-Kept.unr"});
    EXPECT_EQ(TextsOf(0).title, "Kept Title");
    const std::string both = ReadFile(cachePath);
    EXPECT_EQ(both.find("Kept Title"), both.rfind("Kept Title"));
    ASSERT_TRUE(DeleteFileA((Folder() + "\\CTF-Kept.unr").c_str()));
    WriteFile(other.path() + "\\CTF-New2.unr", MapFileBytes(Titled("New")));
    got.clear();
    StartIn(other.path(), {"CTF-Other.unr", "CTF-New2.unr"});
    Collect(2);
    ASSERT_TRUE(WaitUntil([&] { return !reading->Running(); }));
    const std::string file = ReadFile(cachePath);
    const auto cache = MapDetailsCache::Parse(file);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Size(), 4u);
    EXPECT_EQ(file.find("Kept Title"), std::string::npos);
}

// The tips keep the details of the maps shown last only: a thumbnail is up to 64 KB.
TEST_F(MapDetailsReadingTest, TipsKeepTheDetailsOfTheMapsShownLastOnly) {
    TempDir game;
    CreateDirectoryA((game.path() + "\\maps").c_str(), nullptr);
    MapRecipe recipe;
    recipe.screenshot = ScreenshotKind::Named;
    for (int i = 0; i < 70; ++i)
        WriteFile(game.path() + "\\maps\\DM-Tip" + std::to_string(i) + ".unr", MapFileBytes(recipe));
    const std::string before = GameFolder;
    GameFolder = game.path();
    for (int i = 0; i < 70; ++i) {
        const MapDetails details = DetailsOfMap("DM-Tip" + std::to_string(i) + ".unr");
        EXPECT_TRUE(details.thumbnail) << i;
        EXPECT_LE(MapDetailsKept(), 64u);
    }
    EXPECT_EQ(MapDetailsKept(), 64u);
    // The oldest went; read again, it comes back whole.
    EXPECT_TRUE(DetailsOfMap("DM-Tip0.unr").thumbnail);
    GameFolder = before;
}

} // namespace
