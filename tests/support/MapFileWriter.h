#pragma once
// Writes map packages as the game saves them, small and of our own making, for the tests, the
// fuzzer's starting corpus, the benchmarks and the demo install. Needs no Windows.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

enum class ScreenshotKind {
    None,
    Named,    // a texture called "Screenshot"
    Renamed,  // a texture of another name
    InGroup,  // a texture "Screenshot" inside a group of the package
    Imported, // a texture of another package, which the file does not hold
};

struct MapRecipe {
    int version = 69;
    bool summary = true;
    // Latin-1 bytes; no title writes none into the LevelInfo and "Untitled" into the summary.
    std::optional<std::string> title = "Fixture Fortress";
    std::string author = "Varnock Tests";
    std::string idealPlayerCount = "4-8";
    ScreenshotKind screenshot = ScreenshotKind::Named;
    int width = 32;
    int height = 32;
    // Colours the picture differently from map to map.
    int tint = 0;
    // Bytes of an object that stands for the level's geometry, which a real map is mostly made of.
    std::size_t geometryBytes = 0;
    // Names of other things, long ones, before the level's own: a name table as large as a
    // real map's.
    std::size_t otherNames = 0;
};

std::string MapFileBytes(const MapRecipe &recipe);

// The palette index of the written picture at x, y, and the colour (0xRRGGBB) of an index.
int PicturePixel(const MapRecipe &recipe, int x, int y);
unsigned PictureColour(const MapRecipe &recipe, int index);

// One of each kind of map the tests know, by a name to file them under.
struct NamedMapFile {
    std::string name;
    MapRecipe recipe;
};
std::vector<NamedMapFile> MapFileFixtures();
