#pragma once
// The four map types and where each keeps its play list and its map files.
#include <array>
#include <string>

struct MapType {
    const char *caption;
    // The two section names differ in one letter's case; the profile functions ignore case,
    // so both address the same section whatever its header says.
    const char *sectionRead;
    const char *sectionWritten;
    const char *searchPattern; // appended to GameFolder
};

inline constexpr std::array<MapType, 4> MapTypeTable{{
    {"Capture The Flag", "Botpack.CTFMapList", "BotPack.CTFMapList", "\\maps\\ctf*.unr"},
    {"Death Match", "Botpack.TDMVarnock", "BotPack.TDMVarnock", "\\maps\\dm*.unr"},
    {"Domination", "Botpack.DOMVarnock", "BotPack.DOMVarnock", "\\maps\\dom*.unr"},
    {"Assault", "Botpack.ASVarnock", "BotPack.ASVarnock", "\\maps\\AS*.unr"},
}};

// The game reads at most the keys Maps[0] to Maps[31].
inline constexpr int MaxPlayListEntries = 32;

// "Maps[" index "]", without leading zeros.
std::string MapKey(int index);

// GameFolder followed by "\system\UnrealTournament.ini".
std::string ConfigFilePath();
