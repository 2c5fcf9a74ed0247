#pragma once
// The four map types and where each keeps its play list and its map files.
#include <array>
#include <string>
#include <vector>

struct MapType {
    const char *caption;
    // This editor's own section, which earlier builds saved into and hand-made files may hold.
    // A list kept there is loaded where the game's section is missing, and reaches the game at
    // the next save.
    const char *sectionRead;
    // The section the game itself loads the list from. The read and written names differ in
    // one letter's case; the profile functions ignore case, so both address the same section
    // whatever its header says.
    const char *gameSectionRead;
    const char *gameSectionWritten;
    const char *searchPattern; // appended to GameFolder
};

inline constexpr std::array<MapType, 4> MapTypeTable{{
    {"Capture The Flag", "Botpack.CTFMapList", "Botpack.CTFMapList", "BotPack.CTFMapList",
     "\\maps\\ctf*.unr"},
    {"Death Match", "Botpack.TDMVarnock", "Botpack.TDMMapList", "BotPack.TDMMapList", "\\maps\\dm*.unr"},
    {"Domination", "Botpack.DOMVarnock", "Botpack.DOMMapList", "BotPack.DOMMapList", "\\maps\\dom*.unr"},
    {"Assault", "Botpack.ASVarnock", "Botpack.ASMapList", "BotPack.ASMapList", "\\maps\\AS*.unr"},
}};

// The game reads at most the keys Maps[0] to Maps[31]; its current patches (469c on) read up
// to Maps[4095], and write every one of those slots.
inline constexpr int ClassicCapacity = 32;
inline constexpr int LongCapacity = 4096;

// "Maps[" index "]", without leading zeros.
std::string MapKey(int index);

// GameFolder followed by "\system\UnrealTournament.ini", or the copy of it the user chose to
// edit instead (ChosenConfigFile).
std::string ConfigFilePath();
// The configuration the game's 64-bit build reads instead: GameFolder followed by
// "\System64\UnrealTournament.ini".
std::string ConfigFilePath64();

// The section of `file` that holds the play list of `row`: the game's own where the file has
// it, else this editor's own where the file has that, else the game's. Decided from the file
// as it is now. Save always writes the game's own.
const char *PlayListSection(const MapType &row, const std::string &file);

struct StoredPlayList {
    // Maps[0], Maps[1] ... up to the first empty one, and at most the capacity.
    std::vector<std::string> entries;
    // The longer lists where the section has a key Maps[n] with n of 32 or more, as only a game
    // that plays them writes; else 32.
    int capacity = ClassicCapacity;
    // One more than the highest n of a key Maps[n] in the game's own section; 0 where the file
    // has none of them, or not that section.
    int gameSlots = 0;
};

// `row`'s play list in `file`, from the section it loads from, in one read.
StoredPlayList ReadPlayList(const MapType &row, const std::string &file);
