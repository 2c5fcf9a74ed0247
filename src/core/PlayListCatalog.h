#pragma once
// The lists a command line may name: the game's four stock lists and the mods' lists known by
// a short name, and what finds the others in an install's files (mods' presets in their .int
// files, sections with Maps[n] keys). Needs no Windows.
#include <array>
#include <string>
#include <string_view>
#include <vector>

struct KnownList {
    const char *shortName;
    const char *section;
    // The configuration file of the list's class (its config(Name)), without ".ini"; empty for
    // the main file.
    const char *configName;
    const char *mapPrefix;
    int mapType; // the row of MapTypeTable, or -1 for a mod's list
};

inline constexpr std::array<KnownList, 6> KnownLists{{
    {"ctf", "Botpack.CTFMapList", "", "CTF-", 0},
    {"dm", "Botpack.TDMMapList", "", "DM-", 1},
    {"dom", "Botpack.DOMMapList", "", "DOM-", 2},
    {"as", "Botpack.ASMapList", "", "AS-", 3},
    {"mh", "MonsterHunt.MonsterMapList", "MonsterHunt", "MH-", -1},
    {"ma", "MonsterHunt.MonsterArenaMapList", "MonsterHunt", "MA-", -1},
}};

// The known list of that short or section name, compared without regard to case; null where
// none is.
const KnownList *KnownListNamed(std::string_view name);

// The list classes a mod's .int file offers presets of: the MetaClass of each Object= line
// whose class is a map list (its name holds "MapList").
std::vector<std::string> ListClassesOfPresets(std::string_view intText);

// The sections of a configuration file with at least one key Maps[n] the game reads, in the
// order first seen, each once.
std::vector<std::string> SectionsWithSlots(std::string_view ini);

// Whether `key` is Maps[n] as the game builds its keys (no spaces, no leading zeros, n below
// the longest list), with `slot` set to n.
bool IsSlotKey(std::string_view key, int &slot);

// A map file's name as a list holds it: ".unr" added where the name lacks it.
std::string MapEntryName(std::string name);
