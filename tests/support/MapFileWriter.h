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
    Renamed,  // a texture of another name ("SHOT15")
    InGroup,  // a texture "Screenshot" inside a group of the package (`screenshotGroup`)
    Imported, // a texture of another package, which the file does not hold
};

// The order of the LevelInfo's properties, each as real maps have it.
enum class LevelLayout {
    // TimeSeconds Title Author IdealPlayerCount Summary bHighDetailMode Song Screenshot
    // NavigationPointList AIProfile[0..2] Region Tag, the most common one.
    Common,
    // The same with RecommendedEnemies RecommendedTeammates LevelEnterText after the player
    // count, DefaultGameType before the screenshot and Brightness, Location and Rotation after it.
    Fuller,
};

// A fault in the LevelInfo's properties, for the tests of bytes read out of step: each comes after
// its texts and its screenshot, but for the last two.
enum class LevelFault {
    None,
    NameOutsideTable,      // a property whose name index is beyond the name table
    SizePastObject,        // a property whose size runs past the end of the object
    StructNotNamed,        // a struct property whose struct name index is no name
    UnknownType,           // a property of type 14, which the game never writes
    BooleanWithSize,       // a boolean with a size of 4 and four bytes
    TitleOfWrongKind,      // a second "Title", an int
    ScreenshotOfWrongKind, // an int "Screenshot" before the object one
    NoBooleanSize,         // the boolean before the screenshot without the size byte every real map has
};

struct MapRecipe {
    int version = 69;
    bool summary = true;
    // Latin-1 bytes; no title writes none of the texts into the LevelInfo (as some real maps
    // have it, the summary holding them) and "Untitled" into the summary.
    std::optional<std::string> title = "Fixture Fortress";
    std::string author = "Varnock Tests";
    std::string idealPlayerCount = "4-8";
    ScreenshotKind screenshot = ScreenshotKind::Named;
    std::string screenshotGroup = "Screenshot";
    int width = 32;
    int height = 32;
    // Colours the picture differently from map to map.
    int tint = 0;
    LevelLayout layout = LevelLayout::Common;
    LevelFault fault = LevelFault::None;
    // The name table's first name: "None" in about half of real maps, another name in the rest.
    std::string firstName = "None";
    // Bytes of an object that stands for the level's geometry, which a real map is mostly made of.
    std::size_t geometryBytes = 0;
    // Names of other things, long ones, before the level's own: a name table as large as a
    // real map's.
    std::size_t otherNames = 0;
};

std::string MapFileBytes(const MapRecipe &recipe);

// A package header of 36 bytes naming one name at its end, whose length there, 7F FF FF FF 07,
// claims about a gigabyte: the start of a file that makes a reader look for the rest of it.
std::string HostileHeaderBytes();

// The palette index of the written picture at x, y, and the colour (0xRRGGBB) of an index.
int PicturePixel(const MapRecipe &recipe, int x, int y);
unsigned PictureColour(const MapRecipe &recipe, int index);

// One of each kind of map the tests know, by a name to file them under.
struct NamedMapFile {
    std::string name;
    MapRecipe recipe;
};
std::vector<NamedMapFile> MapFileFixtures();
