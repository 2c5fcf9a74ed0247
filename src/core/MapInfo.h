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

// A map file's bytes, handed to the reader a range at a time, so that it reads no more of the
// file than the parts it needs.
class MapBytes {
  public:
    virtual ~MapBytes() = default;
    virtual std::uint64_t Size() const = 0;
    // `size` bytes from `offset`, valid for as long as this object lives; none where they do
    // not all lie within the file or cannot be read.
    virtual std::optional<std::string_view> Read(std::uint64_t offset, std::uint64_t size) = 0;
};

class MapBytesInMemory final : public MapBytes {
  public:
    explicit MapBytesInMemory(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::optional<std::string_view> Read(std::uint64_t offset, std::uint64_t size) override {
        if (offset > bytes_.size() || size > bytes_.size() - offset)
            return std::nullopt;
        return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    }

  private:
    std::string_view bytes_;
};

// What a reading takes of a map: a list of thousands needs only the texts, and the screenshot is
// most of what a map's reading reads.
enum class MapParts { Texts, TextsAndScreenshot };

// None when the bytes are no map package, or one too damaged to name its level.
std::optional<MapInfo> ReadMapInfo(MapBytes &file, MapParts parts = MapParts::TextsAndScreenshot);
std::optional<MapInfo> ReadMapInfo(std::string_view file, MapParts parts = MapParts::TextsAndScreenshot);
