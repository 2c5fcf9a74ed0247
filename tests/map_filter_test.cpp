#include "MapFilter.h"

#include <gtest/gtest.h>

namespace {

const MapSearchTexts Face{"CTF-Face.unr", "Facing Worlds", "Cedric 'Inoxx' Fiorentino", "4-10"};
// Latin-1 bytes as the map stores them: "Jérôme Müller", title "ÉTÉ".
const MapSearchTexts Summer{"DM-Summer.unr", "\xC9T\xC9", "J\xE9r\xF4me M\xFCller", "2-4 players"};

TEST(MapFilterTest, EveryWordMustStandInOneOfTheTexts) {
    struct Case {
        const char *text;
        const MapSearchTexts &map;
        bool matches;
    };
    const Case cases[] = {
        {"", Face, true},
        {"   ", Face, true},
        {"face", Face, true},                 // file name, any case
        {"WORLDS", Face, true},               // title
        {"inoxx", Face, true},                // author
        {"4-10", Face, true},                 // ideal player count
        {"ctf- facing inoxx 10", Face, true}, // one word from each
        {"face dm", Face, false},             // the second word stands nowhere
        {"unr", Face, true},                  // the extension is part of the name
        {"worldsced", Face, false},           // no word matches across two texts
        {"facing  \t worlds", Face, true},
        {"\xE9T\xE9", Summer, true}, // Latin-1 capitals match their small letters
        {"j\xC9r\xD4me m\xDCller", Summer, true},
        {"jerome", Summer, false}, // accents are letters of their own
        {"2-4", Summer, true},
        {"summer players", Summer, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapFilter(c.text).Matches(c.map), c.matches) << '"' << c.text << '"';
}

TEST(MapFilterTest, OnlyLettersFold) {
    // The multiplication and division signs sit among the Latin-1 letters but are none.
    EXPECT_EQ(FoldedForSearch("AZaz\xC0\xDE\xD7\xF7\xDF[@"), "azaz\xE0\xFE\xD7\xF7\xDF[@");
}

TEST(MapFilterTest, BlankTextsLetEveryMapThrough) {
    EXPECT_TRUE(MapFilter("").Empty());
    EXPECT_TRUE(MapFilter(" \t\r\n").Empty());
    EXPECT_FALSE(MapFilter(" a ").Empty());
    EXPECT_TRUE(MapFilter(" \t").Matches(MapSearchTexts{}));
    EXPECT_FALSE(MapFilter("a").Matches(MapSearchTexts{}));
}

TEST(MapFilterTest, SearchKeyMatchesAsTheTextsDo) {
    const MapFilter filter("INOXX face");
    EXPECT_TRUE(filter.Matches(std::string_view(SearchKey(Face))));
    EXPECT_FALSE(filter.Matches(std::string_view(SearchKey(Summer))));
}

} // namespace
