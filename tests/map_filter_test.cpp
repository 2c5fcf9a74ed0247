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
        {"jerome", Summer, true}, // accents fold away
        {"2-4", Summer, true},
        {"summer players", Summer, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapFilter(c.text).Matches(c.map), c.matches) << '"' << c.text << '"';
}

TEST(MapFilterTest, OnlyLettersFold) {
    // The multiplication and division signs sit among the Latin-1 letters but are none.
    EXPECT_EQ(FoldedForSearch("AZaz\xC0\xDE\xD7\xF7\xDF[@"), "azazath\xD7\xF7ss[@");
}

// Written by hand: what a player types, and the maps it must find.
TEST(MapFilterTest, NumbersMatchThePlayerCountAndLettersMatchWithoutAccents) {
    const MapSearchTexts eightToTwelve{"CTF-Bridge.unr", "Bridge", "Someone", "8-12"};
    const MapSearchTexts fourToSix{"DM-Tower.unr", "Tower", "Someone", "4 to 6"};
    const MapSearchTexts two{"DM-2on2.unr", "Duel", "Someone", "2"};
    const MapSearchTexts web{"DM-Web.unr", "Web", "Someone", "www.example.org"};
    const MapSearchTexts munnich{"DM-Hall.unr", "Hall", "Ren\xE9 M\xFCnnich", "2 - 4 players"};
    const MapSearchTexts strasse{"CTF-Stra\xDF"
                                 "e.unr",
                                 "\xC6on", "\xC8ve \xCAtre \xCBlan", ""};
    struct Case {
        const char *text;
        const MapSearchTexts &map;
        bool matches;
    };
    const Case cases[] = {
        {"10", eightToTwelve, true}, // inside the range
        {"8", eightToTwelve, true},  // its ends count
        {"12", eightToTwelve, true},
        {"7", eightToTwelve, false},
        {"13", eightToTwelve, false},
        {"1", eightToTwelve, false}, // the player count is a range, not text
        {"5", fourToSix, true},      // "4 to 6"
        {"6", fourToSix, true},
        {"3", fourToSix, false},
        {"2-4", eightToTwelve, false}, // ranges overlap or not
        {"6-9", eightToTwelve, true},
        {"12-20", eightToTwelve, true},
        {"13-20", eightToTwelve, false},
        {"9-6", eightToTwelve, true}, // either order
        {"2 - 4", fourToSix, true},   // spaced as many maps write it
        {"2 - 3", fourToSix, false},  // and not three words, the dash in every name
        {"2 - 3", munnich, true},
        {"2", two, true},
        {"3", two, false},
        {"2on2", two, true},         // not a number: text
        {"-", eightToTwelve, false}, // a lone dash matches nothing
        {"bridge -", eightToTwelve, false},
        {"ctf-", eightToTwelve, true}, // a dash in a word is text
        {"4", web, false},             // a count without numbers has no range
        {"munnich", munnich, true},    // accents fold away
        {"M\xDCNNICH", munnich, true},
        {"rene 3", munnich, true},
        {"strasse", strasse, true}, // sharp s
        {"stra\xDF"
         "e",
         strasse, true},
        {"aeon", strasse, true}, // ae
        {"eve etre elan", strasse, true},
        {"strase", strasse, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapFilter(c.text).Matches(c.map), c.matches)
            << '"' << c.text << "\" against " << c.map.fileName;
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
