#pragma once
// The four map types and where each keeps its play list and its map files.
#include <array>
#include <string>

struct MapType {
    const char *caption;
    // This editor's own section, which earlier builds saved into and hand-made files may hold.
    // The read and written names differ in one letter's case; the profile functions ignore
    // case, so both address the same section whatever its header says.
    const char *sectionRead;
    const char *sectionWritten;
    // The section the game itself loads the list from, spelled in the same habit.
    const char *gameSectionRead;
    const char *gameSectionWritten;
    const char *searchPattern; // appended to GameFolder
};

inline constexpr std::array<MapType, 4> MapTypeTable{{
    {"Capture The Flag", "Botpack.CTFMapList", "BotPack.CTFMapList", "Botpack.CTFMapList",
     "BotPack.CTFMapList", "\\maps\\ctf*.unr"},
    {"Death Match", "Botpack.TDMVarnock", "BotPack.TDMVarnock", "Botpack.TDMMapList", "BotPack.TDMMapList",
     "\\maps\\dm*.unr"},
    {"Domination", "Botpack.DOMVarnock", "BotPack.DOMVarnock", "Botpack.DOMMapList", "BotPack.DOMMapList",
     "\\maps\\dom*.unr"},
    {"Assault", "Botpack.ASVarnock", "BotPack.ASVarnock", "Botpack.ASMapList", "BotPack.ASMapList",
     "\\maps\\AS*.unr"},
}};

// The game reads at most the keys Maps[0] to Maps[31].
inline constexpr int MaxPlayListEntries = 32;

// "Maps[" index "]", without leading zeros.
std::string MapKey(int index);

// GameFolder followed by "\system\UnrealTournament.ini".
std::string ConfigFilePath();
// The configuration the game's 64-bit build reads instead: GameFolder followed by
// "\System64\UnrealTournament.ini".
std::string ConfigFilePath64();

enum class SectionUse { Read, Write };

// The section of `file` that holds the play list of `row`: the game's own where the file has
// it, else this editor's own where the file has that, else the game's, so that a first save
// creates what the game reads. Decided from the file as it is now.
const char *PlayListSection(const MapType &row, const std::string &file, SectionUse use);
