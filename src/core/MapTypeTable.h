#pragma once
// The four map types and where each keeps its play list and its map files.
#include "BuiltInPlayLists.h"
#include "PlayListText.h"

#include <array>
#include <string>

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
    BuiltInList builtIn;       // what the game plays in slots no key gives
};

inline constexpr std::array<MapType, 4> MapTypeTable{{
    {"Capture The Flag",
     "Botpack.CTFMapList",
     "Botpack.CTFMapList",
     "BotPack.CTFMapList",
     "\\maps\\ctf*.unr",
     {CtfBuiltIn.data(), CtfBuiltIn.size()}},
    {"Death Match",
     "Botpack.TDMVarnock",
     "Botpack.TDMMapList",
     "BotPack.TDMMapList",
     "\\maps\\dm*.unr",
     {TdmBuiltIn.data(), TdmBuiltIn.size()}},
    {"Domination",
     "Botpack.DOMVarnock",
     "Botpack.DOMMapList",
     "BotPack.DOMMapList",
     "\\maps\\dom*.unr",
     {DomBuiltIn.data(), DomBuiltIn.size()}},
    {"Assault",
     "Botpack.ASVarnock",
     "Botpack.ASMapList",
     "BotPack.ASMapList",
     "\\maps\\AS*.unr",
     {AsBuiltIn.data(), AsBuiltIn.size()}},
}};

// The sections `row`'s list may live in, as the file's play list text takes them.
inline PlayListSections SectionsOf(const MapType &row) {
    return {row.gameSectionRead, row.sectionRead, MapListBaseSection,
            std::vector<std::string>(row.builtIn.entries, row.builtIn.entries + row.builtIn.count)};
}
