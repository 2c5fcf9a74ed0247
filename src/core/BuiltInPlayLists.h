#pragma once
// The entries the game's own list classes hold by default, slot by slot: what the game plays in
// a slot that no key of the configuration gives. Botpack's CTFmaplist, TDMmaplist, DOMmaplist
// and ASmaplist, as the game's published scripts and its 469 programs have them.
#include <array>
#include <cstddef>

struct BuiltInList {
    const char *const *entries;
    std::size_t count;
};

inline constexpr std::array<const char *, 7> CtfBuiltIn{
    "CTF-Gauntlet.unr", "CTF-Command.unr",   "CTF-Coret.unr",    "CTF-Gauntlet.unr",
    "CTF-Dreary.unr",   "CTF-LavaGiant.unr", "CTF-November.unr",
};
inline constexpr std::array<const char *, 17> TdmBuiltIn{
    "DM-Codex.unr",    "DM-turbine.unr",  "DM-Phobos.unr",   "DM-barricade.unr",  "DM-Liandri.unr",
    "DM-Morpheus.unr", "DM-Gothic.unr",   "DM-Tempest.unr",  "DM-HyperBlast.unr", "DM-Grinder.unr",
    "DM-Kgalleon.unr", "DM-Zeto.unr",     "DM-Pressure.unr", "DM-Conveyor.unr",   "DM-Peak.unr",
    "DM-Curse][.unr",  "DM-Deck16][.unr",
};
inline constexpr std::array<const char *, 8> DomBuiltIn{
    "DOM-Cinder.unr",    "DOM-Gearbolt.unr", "DOM-Cryptic.unr", "DOM-Ghardhen.unr",
    "DOM-Leadworks.unr", "DOM-Olden.unr",    "DOM-Sesmar.unr",  "DOM-MetalDream.unr",
};
inline constexpr std::array<const char *, 7> AsBuiltIn{
    "AS-Hispeed.unr",    "AS-Frigate.unr",  "AS-Rook.unr",    "AS-Mazon.unr",
    "AS-OceanFloor.unr", "AS-Overlord.unr", "AS-Guardia.unr",
};

// The list classes' parent, whose section's keys fill the slots a list's own section leaves unset.
inline constexpr char MapListBaseSection[] = "Engine.MapList";
