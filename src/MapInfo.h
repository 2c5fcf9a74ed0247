#pragma once
// What a map file says of itself: the title, author and ideal player count that the game's start
// window shows, and the screenshot. Read from the package's own tables and objects, touching only
// those; every count, offset and size in the file is checked before it is used. Needs no Windows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An 8-bit picture: one palette index a pixel, rows from the top.
struct MapPicture {
    int width = 0;
    int height = 0;
    // 0xRRGGBB; entries the file lacks are black.
    std::array<std::uint32_t, 256> palette{};
    std::vector<std::uint8_t> pixels;
};

// Texts as the file stores them: Latin-1 bytes.
struct MapInfo {
    // None for a map with no title of its own ("Untitled" in its summary is the game's stand-in).
    std::optional<std::string> title;
    std::string author;
    std::string idealPlayerCount;
    std::optional<MapPicture> screenshot;
};

// Files larger than this are no map the reader takes.
inline constexpr std::uint64_t MapInfoLargestFile = 0x7FFFFFFF;

// None when the bytes are no map package, or one too damaged to name its level.
std::optional<MapInfo> ReadMapInfo(std::string_view file);
