// The check that stands between the profile writer and the user's file: what a writer may
// change, and everything it must not.
#include "ProfileSnapshot.h"

#include <gtest/gtest.h>

namespace {

// The shared starting file: a comment line before any section, blank lines, a section spelled
// "Botpack.CTFMapList" that the cases reach as "BotPack.CTFMapList", a key repeated twice under
// one section, and a "#" line that the cases expect to be kept like any other key.
const char Before[] =
    "; comment before the sections\r\n"
    "[URL]\r\nProtocol=unreal\r\n\r\n"
    "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMapNum=3\r\n\r\n"
    "[Engine.GameEngine]\r\nServerActors=IpDrv.UdpBeacon\r\nServerActors=IpServer.UdpServerQuery\r\n"
    "#Comment=kept as a key\r\n";

// The profile functions also read and write files that start with a UTF-16 byte-order mark.
std::string Utf16(const std::string &text) {
    // "\xFF\xFE" is the little-endian byte-order mark. Each char is followed by a zero byte, which
    // gives UTF-16LE only for ASCII text such as these cases.
    std::string bytes = "\xFF\xFE";
    for (char c : text)
        bytes += std::string{c, '\0'};
    return bytes;
}

// Maps[0] gets a new value and Maps[1] an empty one. The empty value must still appear as a
// "Maps[1]=" line for a write to count as done.
const ProfileKeys Written{{"Maps[0]", "CTF-New.unr"}, {"Maps[1]", ""}};

TEST(ProfileSnapshot, OnlyTheWrittenKeysMayChange) {
    // Accepted cases show what a writer may do. It may write keys in place or after the section's
    // last line, add a missing section at the end of the file, trim spaces around "=", drop blank
    // lines and change line endings. Rejected cases each lose or alter something outside the
    // written keys, or leave a written key absent or wrong.
    const struct {
        const char *name;
        std::string before, after;
        const char *section;
        bool accepted;
    } cases[] = {
        {"the keys written in place, one added", Before,
         "; comment before the sections\r\n[URL]\r\nProtocol=unreal\r\n"
         "[Botpack.CTFMapList]\r\nMaps[0]=CTF-New.unr\r\nMapNum=3\r\nMaps[1]=\r\n"
         "[Engine.GameEngine]\r\nServerActors=IpDrv.UdpBeacon\r\nServerActors=IpServer.UdpServerQuery\r\n"
         "#Comment=kept as a key\r\n",
         "BotPack.CTFMapList", true},
        {"spaces around = taken out, blank lines dropped, line ends changed",
         "[A]\r\n Key = Value \r\n\r\n[B]\r\nx=1\r\n",
         "[A]\nKey=Value\n[B]\nx=1\nMaps[0]=CTF-New.unr\nMaps[1]=\n", "b", true},
        {"a section the file lacked, added last", "[A]\r\nx=1\r\n",
         "[A]\r\nx=1\r\n[BotPack.ASMapList]\r\nMaps[0]=CTF-New.unr\r\nMaps[1]=\r\n", "BotPack.ASMapList",
         true},
        {"cut short by a full disk", Before,
         "; comment before the sections\r\n[URL]\r\nProtocol=unreal\r\n"
         "[Botpack.CTFMapList]\r\nMaps[0]=CTF-New.unr\r\nMapNum=3\r\nMaps[1]=\r\n"
         "[Engine.GameEngine]\r\nServerActors=IpDrv.UdpBeacon\r\nServerAct",
         "BotPack.CTFMapList", false},
        {"a repeated key lost elsewhere", Before,
         "; comment before the sections\r\n[URL]\r\nProtocol=unreal\r\n"
         "[Botpack.CTFMapList]\r\nMaps[0]=CTF-New.unr\r\nMapNum=3\r\nMaps[1]=\r\n"
         "[Engine.GameEngine]\r\nServerActors=IpDrv.UdpBeacon\r\n#Comment=kept as a key\r\n",
         "BotPack.CTFMapList", false},
        {"another key of the written section changed", Before,
         "; comment before the sections\r\n[URL]\r\nProtocol=unreal\r\n"
         "[Botpack.CTFMapList]\r\nMaps[0]=CTF-New.unr\r\nMapNum=0\r\nMaps[1]=\r\n"
         "[Engine.GameEngine]\r\nServerActors=IpDrv.UdpBeacon\r\nServerActors=IpServer.UdpServerQuery\r\n"
         "#Comment=kept as a key\r\n",
         "BotPack.CTFMapList", false},
        {"the lines before the first section lost", Before,
         "[URL]\r\nProtocol=unreal\r\n"
         "[Botpack.CTFMapList]\r\nMaps[0]=CTF-New.unr\r\nMapNum=3\r\nMaps[1]=\r\n"
         "[Engine.GameEngine]\r\nServerActors=IpDrv.UdpBeacon\r\nServerActors=IpServer.UdpServerQuery\r\n"
         "#Comment=kept as a key\r\n",
         "BotPack.CTFMapList", false},
        {"a key not written", "[A]\r\nx=1\r\n", "[A]\r\nx=1\r\nMaps[0]=CTF-New.unr\r\n", "A", false},
        {"a key holding another value", "[A]\r\nx=1\r\n", "[A]\r\nx=1\r\nMaps[0]=CTF-Nw.unr\r\nMaps[1]=\r\n",
         "A", false},
        {"the second section of the same name left alone", "[A]\r\nx=1\r\n[A]\r\ny=2\r\n",
         "[A]\r\nx=1\r\nMaps[0]=CTF-New.unr\r\nMaps[1]=\r\n[A]\r\ny=2\r\n", "a", true},
        {"the second section of the same name changed", "[A]\r\nx=1\r\n[A]\r\ny=2\r\n",
         "[A]\r\nx=1\r\nMaps[0]=CTF-New.unr\r\nMaps[1]=\r\n[A]\r\n", "a", false},
        {"a file in UTF-16", Utf16("[A]\r\nx=1\r\n"),
         Utf16("[A]\r\nx=1\r\nMaps[0]=CTF-New.unr\r\nMaps[1]=\r\n"), "A", true},
        {"a file in UTF-16 that lost a key", Utf16("[A]\r\nx=1\r\n"),
         Utf16("[A]\r\nMaps[0]=CTF-New.unr\r\nMaps[1]=\r\n"), "A", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides go through ParseProfile, so a UTF-16 file and its ASCII twin are compared the
        // same way. The section name is matched without regard to case ("b" finds "[B]").
        EXPECT_EQ(OnlyKeysChanged(ParseProfile(c.before), ParseProfile(c.after), c.section, Written),
                  c.accepted);
    }
}

} // namespace

namespace {

// One write of the whole section where that changes nothing but the keys; elsewhere the keys
// go one by one, and only those that change.
TEST(ProfileSnapshot, TheSectionIsWrittenWholeOnlyWhereNothingElseCanChange) {
    // A single 70000-character value makes the section larger than the section writer takes, so
    // the whole-section write must be refused.
    const std::string padding(70000, 'p');
    const struct {
        const char *name;
        std::string text;
        bool whole;
        // These are the section's lines when a whole write is allowed. Keys already present keep
        // their place with the new value, other keys stay as they are, and missing written keys
        // follow in Written's order.
        std::vector<std::string> lines;
    } cases[] = {
        {"keys in place, the missing ones after",
         "[A]\r\nMaps[0]=CTF-Old.unr\r\nMapNum=3\r\n",
         true,
         {"Maps[0]=CTF-New.unr", "MapNum=3", "Maps[1]="}},
        {"a section the file lacks", "[B]\r\nx=1\r\n", true, {"Maps[0]=CTF-New.unr", "Maps[1]="}},
        {"a comment in the section", "[A]\r\n; kept\r\nMaps[0]=CTF-Old.unr\r\n", false, {}},
        {"a line without =", "[A]\r\nloose\r\n", false, {}},
        {"the section twice", "[A]\r\nx=1\r\n[a]\r\ny=2\r\n", false, {}},
        {"more than the section writer takes", "[A]\r\nBig=" + padding + "\r\n", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // "[A]" and "[a]" count as the same section, so a repeated section refuses the whole
        // write, just as a comment or a line without "=" does.
        EXPECT_EQ(SectionWithKeys(ParseProfile(c.text), "A", Written, lines), c.whole);
        if (c.whole) {
            EXPECT_EQ(lines, c.lines);
        }
    }
    // Maps[0] already holds its target value, so it is left out. Maps[1] holds "x", so it is
    // listed with the value to write, "".
    const ProfileKeys changed =
        ChangedKeys(ParseProfile("[A]\r\nMaps[0]=CTF-New.unr\r\nMaps[1]=x\r\n"), "a", Written);
    EXPECT_EQ(changed, (ProfileKeys{{"Maps[1]", ""}}));
}

} // namespace
