#pragma once
// Which installed maps a filter text lets through: those where every word of it stands, without
// regard to case or accents, in the map's file name, title, author or ideal player count text.
// A number, or a range of two ("2-4", "2 - 4"), also matches a map whose ideal player count
// holds it or overlaps it. Needs no Windows.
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

    struct Word {
        std::string text;
        // A number or a range of numbers, from `low` to `high`, matched against the player count.
        bool counts = false;
        unsigned long low = 0, high = 0;
    };

  private:
    std::vector<Word> words_;
    bool counts_ = false;
};

// The four texts folded and joined, parted by a byte that no word holds, so that no word matches
// across two of them; the ideal player count comes last.
std::string SearchKey(const MapSearchTexts &map);

// Folded for comparing without regard to case or accents, as a browser's find does: A to Z and
// the Latin-1 letters become small letters without their accents ("\xC9" and "\xE8" "e", "\xDC"
// "u", "\xDF" "ss", "\xC6" "ae"); every other byte stays.
std::string FoldedForSearch(std::string_view text);
