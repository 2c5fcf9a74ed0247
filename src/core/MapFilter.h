#pragma once
// Which installed maps a filter text lets through: those where every word of it stands, without
// regard to case, in the map's file name, title, author or ideal player count text. Needs no
// Windows.
#include <string>
#include <string_view>
#include <vector>

// The texts a map is found by. The file name is in the ANSI code page, the others Latin-1 as
// the map stores them; on the Western code page, the one the game's maps are made for, the two
// agree on every letter.
struct MapSearchTexts {
    std::string fileName;
    std::string title;
    std::string author;
    std::string idealPlayerCount;
};

// A filter text taken apart once, so that testing many maps against it folds it only once.
class MapFilter {
  public:
    MapFilter() = default;
    explicit MapFilter(std::string_view text);

    // True for the filter of an empty or all-blank text, which lets every map through.
    bool Empty() const { return words_.empty(); }
    bool Matches(const MapSearchTexts &map) const;
    // The same for a map's SearchKey, made once a map rather than once a keystroke.
    bool Matches(std::string_view searchKey) const;

  private:
    std::vector<std::string> words_;
};

// The four texts folded and joined, parted by a byte that no word holds, so that no word matches
// across two of them.
std::string SearchKey(const MapSearchTexts &map);

// Folded for comparing without regard to case: A to Z and the Latin-1 capitals (U+00C0 to
// U+00DE but the multiplication sign) become their small letters; every other byte stays.
std::string FoldedForSearch(std::string_view text);
