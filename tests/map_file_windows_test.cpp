#include "MapFileWindows.h"
#include "MapFileWriter.h"
#include "MapInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// The process's peak resident memory since the last reset, where Linux tells it; none elsewhere.
std::optional<std::uint64_t> ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    if (!clear)
        return std::nullopt;
    return 0;
}
std::optional<std::uint64_t> PeakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    return std::nullopt;
}
std::optional<std::uint64_t> Resident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    return std::nullopt;
}

// A file on disk read through the windows, counting the bytes handed to them.
struct DiskMap {
    explicit DiskMap(const std::filesystem::path &path)
        : stream(path, std::ios::binary),
          windows(std::filesystem::file_size(path), [this](auto... args) { return ReadAt(args...); }) {}
    bool ReadAt(std::uint64_t offset, char *into, std::size_t length) {
        delivered += length;
        stream.clear();
        stream.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(stream.read(into, static_cast<std::streamsize>(length)));
    }
    std::ifstream stream;
    std::uint64_t delivered = 0;
    MapFileWindows windows;
};

// A header whose one name claims about a gigabyte, at the start of files of the sizes that once
// ended the program (2 GB: a length error; 900 MB: memory run out) or held 764 MB of it (400 MB).
// The files are sparse: they cost no disk.
TEST(MapFileWindowsTest, AHostileHeaderOnAHugeFileCostsNoMoreThanTheCap) {
    for (const std::uint64_t size : {2'000'000'000ull, 900'000'000ull, 400'000'000ull}) {
        const auto path =
            std::filesystem::path(testing::TempDir()) / ("hostile-" + std::to_string(size) + ".unr");
        {
            std::ofstream out(path, std::ios::binary);
            out << HostileHeaderBytes();
        }
        std::filesystem::resize_file(path, size);
        {
            DiskMap map(path);
            const bool measured = ResetPeakResident().has_value();
            const auto before = Resident();
            std::optional<MapInfo> info;
            EXPECT_NO_THROW(info = ReadMapInfo(map.windows)) << size;
            EXPECT_FALSE(info) << size;
            EXPECT_LE(map.delivered, MapReadLimit) << size;
            EXPECT_LE(map.windows.Held(), MapReadLimit) << size;
            const auto peak = PeakResident();
            if (measured && before && peak)
                EXPECT_LT(*peak - *before, MapReadLimit + 8 * 1024 * 1024) << size;
        }
        std::filesystem::remove(path);
    }
}

// The cap leaves room for every real map: a map larger than the largest (3.9 MB), with a name
// table as large as theirs, reads whole.
TEST(MapFileWindowsTest, AMapLargerThanAnyRealOneReadsWithinTheCap) {
    MapRecipe big;
    big.width = big.height = 256;
    big.geometryBytes = 6 * 1024 * 1024;
    big.otherNames = 5000;
    const std::string bytes = MapFileBytes(big);
    const auto path = std::filesystem::path(testing::TempDir()) / "big.unr";
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    {
        DiskMap map(path);
        const auto info = ReadMapInfo(map.windows);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->title, big.title);
        EXPECT_TRUE(info->screenshot);
        EXPECT_LT(map.delivered, bytes.size() / 4);
    }
    std::filesystem::remove(path);
}

// Most packages end with their export table, and the objects read after it may lie just before
// it: the reads near the end share one window.
TEST(MapFileWindowsTest, ReadsNearTheEndShareOneWindow) {
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    int reads = 0;
    MapFileWindows file(bytes.size(), [&](std::uint64_t offset, char *into, std::size_t length) {
        ++reads;
        bytes.copy(into, length, static_cast<std::size_t>(offset));
        return true;
    });
    for (const std::size_t back : {845u, 1035u, 1113u, 9000u}) {
        const auto got = file.Read(bytes.size() - back, 200);
        ASSERT_TRUE(got) << back;
        EXPECT_EQ(*got, bytes.substr(bytes.size() - back, 200)) << back;
    }
    EXPECT_EQ(reads, 1);
}

TEST(MapFileWindowsTest, NoReadPassesTheCapOrTheFile) {
    const std::uint64_t size = 4 * MapReadLimit;
    std::uint64_t delivered = 0;
    MapFileWindows file(size, [&](std::uint64_t, char *, std::size_t length) {
        delivered += length;
        return true;
    });
    EXPECT_FALSE(file.Read(0, MapReadLimit + 1));
    EXPECT_FALSE(file.Read(size - 10, 11));
    EXPECT_FALSE(file.Read(UINT64_MAX, 2));
    EXPECT_EQ(delivered, 0u);
    for (std::uint64_t at = 0; at < 3 * MapReadLimit; at += 1024 * 1024)
        (void)file.Read(at, 1024 * 1024);
    EXPECT_LE(delivered, MapReadLimit);
    EXPECT_EQ(file.Held(), delivered);
    EXPECT_FALSE(file.Read(3 * MapReadLimit, 1)) << "nothing more once the cap is reached";
}

} // namespace
