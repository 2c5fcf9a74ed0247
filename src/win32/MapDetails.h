#pragma once
// What the lists tell of an entry's map: its title, author, ideal player count and a thumbnail of
// its screenshot, read from the map file the first time they are asked for and kept for the run.
#include "MapInfo.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The screenshot at the size it is shown: a 32-bit DIB, rows from the top.
struct MapThumbnail {
    BITMAPINFO info{};
    // 0x00RRGGBB, which is a 32-bit DIB's blue, green, red, unused in memory.
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
};

struct MapDetails {
    // Wide, since map texts are Latin-1 and file names are in the ANSI code page.
    std::vector<std::wstring> lines;
    std::shared_ptr<const MapThumbnail> thumbnail;
};

// The side of the square a thumbnail fits in: about 128 pixels at 96 dpi, with the system DPI.
int ThumbnailSide();

// What the map file at `path` says of itself; none for a file that is no map or cannot be read.
// Safe on any thread.
std::optional<MapInfo> ReadMapFile(const std::string &path, MapParts parts);

// The details of a list entry, a file name in the game's maps folder.
MapDetails DetailsOfMap(const std::string &entry);

// How many maps' details are kept, thumbnails and all: the last ones asked for, 64 at most.
std::size_t MapDetailsKept();

// The tip's text, in the ANSI code page, a line each.
std::string TipText(const MapDetails &details);
// The same for a screen reader: the title, "by" and the author, then the ideal player count.
std::wstring AccessibleDescription(const MapDetails &details);

void DrawThumbnail(HDC dc, int x, int y, const MapThumbnail &thumbnail);

// Whether the play-list entry names a file in the maps folder: a plain name only, as the tip
// reads none elsewhere.
bool MapFileExists(const std::string &mapsFolder, const std::string &entry);
