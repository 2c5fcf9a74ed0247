/*
 * Checks IsMapFileName against name and pattern pairs: a name counts only if it begins with the
 * pattern's prefix, in any case, and ends in exactly ".unr", so "_old", "x" or ".bak" after it
 * rejects it.
 */
#include "MapFileName.h"

#include <gtest/gtest.h>

namespace {

TEST(MapFileNameTest, OnlyLongNamesWithThePrefixAndTheMapExtensionCount) {
    // Each case gives a name, the pattern it is tested against and the expected answer; an empty
    // name never counts.
    const struct {
        const char *name;
        const char *pattern;
        bool counts;
    } cases[] = {
        {"CTF-Face.unr", "\\maps\\ctf*.unr", true},
        {"ctf-lower.UNR", "\\maps\\ctf*.unr", true},
        {"CTF.unr", "\\maps\\ctf*.unr", true},
        {"AS-Frigate.unr", "\\maps\\AS*.unr", true},
        {"as-lower.unr", "\\maps\\AS*.unr", true},
        {"CTF-Face.unr_old", "\\maps\\ctf*.unr", false},
        {"CTF-Face.unrx", "\\maps\\ctf*.unr", false},
        {"CTF-Face.unr.bak", "\\maps\\ctf*.unr", false},
        {"CTF-FA~1.UNR", "\\maps\\ctf*.unr", true},
        {"DM-Deck16.unr", "\\maps\\ctf*.unr", false},
        {"DOM-Cinder.unr", "\\maps\\dm*.unr", false},
        {"ctf.un", "\\maps\\ctf*.unr", false},
        {"ctfunr", "\\maps\\ctf*.unr", false},
        {"xCTF-Face.unr", "\\maps\\ctf*.unr", false},
        {"", "\\maps\\ctf*.unr", false},
    };
    // The streamed name and pattern show which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(IsMapFileName(c.name, c.pattern), c.counts) << c.name << " for " << c.pattern;
}

} // namespace
