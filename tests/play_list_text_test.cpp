// The play list read from a file's bytes and written back into them, natively, on files made
// to look like real server and player configurations and on generated ones.
#include "MapTypeTable.h"
#include "PlayListText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Names = std::vector<std::string>;

const PlayListSections Ctf{"Botpack.CTFMapList", "Botpack.CTFMapList", "", {}};
const PlayListSections Dom{"Botpack.DOMMapList", "Botpack.DOMVarnock", "", {}};
constexpr char Header[] = "BotPack.CTFMapList";

Names Maps(int count, const std::string &tag = "") {
    Names names;
    for (int i = 0; i < count; ++i)
        names.push_back("CTF-" + tag + std::to_string(i) + ".unr");
    return names;
}

// A section as the game writes it, with `end` after each line.
std::string GameSection(const Names &entries, int slots, const std::string &end = "\r\n") {
    std::string text = "[Botpack.CTFMapList]" + end;
    for (int i = 0; i < slots; ++i)
        text += "Maps[" + std::to_string(i) + "]=" +
                (static_cast<std::size_t>(i) < entries.size() ? entries[static_cast<std::size_t>(i)] : "") +
                end;
    return text + "MapNum=3" + end;
}

Names Read(const std::string &bytes, const PlayListSections &sections = Ctf) {
    return TextsOf(ReadPlayListText(bytes, sections).entries);
}

std::string Save(const std::string &before, const Names &entries, const PlayListSections &sections = Ctf) {
    const StoredPlayList stored = ReadPlayListText(before, sections);
    return WithPlayList(before, sections, Header, entries, SlotsToWrite(stored, entries.size()));
}

// A second way to see what changed, independent of the module: the lines (split at line
// feeds) that hold no "Maps[" anywhere, in order.
std::vector<std::string> LinesWithoutMaps(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find("Maps[") == std::string::npos && line.find("maps[") == std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The seven kinds of file that real machines hold, each made here by hand.
struct RealFile {
    const char *name;
    std::string text;
    Names loaded; // what the game shows from it, written out by hand
};

std::vector<RealFile> RealFiles() {
    const std::string server =
        "[URL]\r\nProtocol=unreal\r\nMap=Index.unr\r\n\r\n\r\n"
        "[Engine.Engine] ; keep this note\r\nGameRenderDevice=SoftDrv.SoftwareRenderDevice\r\n"
        "\r\n[Engine.GameReplicationInfo]\r\nServerName= [ N E W N E T ]\r\n"
        "ShortName=NN\r\n\r\n[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\n"
        "Maps[1]=CTF-Coret.unr\r\nMaps[2]=\r\nMapNum=1\r\n\r\n"
        "[Engine.Console]\r\nDefaultSendText=say \r\n; a comment\r\n"
        "#NotAComment=1\r\nServerActors=IpDrv.UdpBeacon\r\nServerActors=IpServer.UdpServerQuery\r\n";
    std::string lf = server;
    for (std::size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at))
        lf.erase(at, 1);
    std::string cr = lf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    const Names two{"CTF-Face.unr", "CTF-Coret.unr"};
    return {
        {"a server's file with CRLF endings, blank lines, notes and spaces in values", server, two},
        {"LF endings and no line end after the last line", lf.substr(0, lf.size() - 1), two},
        {"CR endings only", cr, two},
        {"a UTF-8 byte-order mark before the list", "\xEF\xBB\xBF" + server, two},
        {"a trailing Ctrl-Z", server + "\x1A", two},
        {"NUL padding", server + std::string(37, '\0'), two},
        {"the section twice, in upper case first, keys twice, Maps[01], untrimmed keys",
         "[Other]\r\nMaps[0]=NotThis.unr\r\n[BOTPACK.ctfmaplist]\r\n  Maps[0] = \"CTF-Face.unr\" "
         "\r\nmaps[1]=CTF-Coret.unr\r\n"
         "Maps[1]=CTF-Second.unr\r\nMaps[01]=CTF-Zero.unr\r\n[Botpack.CTFMapList]\r\nMaps[0]=CTF-Later."
         "unr\r\n",
         {"CTF-Later.unr", "CTF-Second.unr"}},
    };
}

TEST(PlayListTextTest, RealFilesLoadAsTheGameShowsThemAndSaveOnlyTheirListLines) {
    for (const RealFile &file : RealFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(Read(file.text, Ctf), file.loaded);
        for (const Names &list : {Names{}, Names{"CTF-New.unr"}, Maps(32), file.loaded}) {
            const std::string after = Save(file.text, list);
            EXPECT_EQ(Read(after, Ctf), list);
            EXPECT_EQ(LinesWithoutMaps(after), LinesWithoutMaps(file.text));
            EXPECT_TRUE(OnlyPlayListChanged(file.text, after, Ctf, list,
                                            SlotsToWrite(ReadPlayListText(file.text, Ctf), list.size())));
            EXPECT_EQ(after.substr(0, 3) == "\xEF\xBB\xBF", file.text.substr(0, 3) == "\xEF\xBB\xBF");
            EXPECT_EQ(after.back(), file.text.back()) << "the padding stays at the end";
            EXPECT_EQ(Save(after, list), after) << "a second save changes nothing";
        }
    }
}

// The whole new file, written out by hand.
TEST(PlayListTextTest, OnlyTheChangedSlotLinesChangeAndMissingOnesFollowTheLastInTheFilesEndings) {
    const struct {
        const char *name;
        std::string before;
        Names list;
        std::string after;
    } cases[] = {
        {"LF, values changed and slots added after the last one; a key with spaces is no slot",
         "; top\n\n[Botpack.CTFMapList]\nMaps[0]=A.unr\n Maps[1] = B.unr \nMapNum=1\n\n[X]\nY= z \n",
         {"A.unr", "C.unr", "D.unr"},
         "; top\n\n[Botpack.CTFMapList]\nMaps[0]=A.unr\nMaps[1]=C.unr\nMaps[2]=D.unr\nMaps[3]=\n"
         "Maps[4]=\nMaps[5]=\nMaps[6]=\nMaps[7]=\nMaps[8]=\nMaps[9]=\nMaps[10]=\nMaps[11]=\nMaps[12]=\n"
         "Maps[13]=\nMaps[14]=\nMaps[15]=\nMaps[16]=\nMaps[17]=\nMaps[18]=\nMaps[19]=\nMaps[20]=\n"
         "Maps[21]=\nMaps[22]=\nMaps[23]=\nMaps[24]=\nMaps[25]=\nMaps[26]=\nMaps[27]=\nMaps[28]=\n"
         "Maps[29]=\nMaps[30]=\nMaps[31]=\n Maps[1] = B.unr \nMapNum=1\n\n[X]\nY= z \n"},
        {"no section, last line without end, a Ctrl-Z that is part of the last value",
         "[X]\r\nY=1\x1A",
         {"A.unr"},
         "[X]\r\nY=1\x1A\r\n\r\n[BotPack.CTFMapList]\r\nMaps[0]=A.unr\r\nMaps[1]=\r\nMaps[2]=\r\nMaps[3]=\r\n"
         "Maps[4]=\r\nMaps[5]=\r\nMaps[6]=\r\nMaps[7]=\r\nMaps[8]=\r\nMaps[9]=\r\nMaps[10]=\r\nMaps[11]=\r\n"
         "Maps[12]=\r\nMaps[13]=\r\nMaps[14]=\r\nMaps[15]=\r\nMaps[16]=\r\nMaps[17]=\r\nMaps[18]=\r\n"
         "Maps[19]=\r\nMaps[20]=\r\nMaps[21]=\r\nMaps[22]=\r\nMaps[23]=\r\nMaps[24]=\r\nMaps[25]=\r\n"
         "Maps[26]=\r\nMaps[27]=\r\nMaps[28]=\r\nMaps[29]=\r\nMaps[30]=\r\nMaps[31]=\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Save(c.before, c.list), c.after);
    }
}

TEST(PlayListTextTest, AUtf16FileGetsItsLinesInUtf16) {
    const auto utf16 = [](const std::string &text) {
        std::string bytes = "\xFF\xFE";
        for (const char c : text)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    const std::string before = utf16("[X]\r\nA=1\r\n" + GameSection({"CTF-A.unr"}, 32));
    EXPECT_EQ(Read(before, Ctf), Names{"CTF-A.unr"});
    EXPECT_EQ(Save(before, {"CTF-B.unr"}), utf16("[X]\r\nA=1\r\n" + GameSection({"CTF-B.unr"}, 32)));
}

// The game plays a list up to its first empty slot; what stands after it is counted for the
// question Save asks, and a save removes it.
TEST(PlayListTextTest, TheListEndsAtTheFirstEmptySlotAndWhatFollowsIsCounted) {
    std::string text = "[Botpack.CTFMapList]\r\n";
    for (int i = 0; i <= 20; ++i)
        text += "Maps[" + std::to_string(i) + "]=" + (i == 10 ? "" : "M" + std::to_string(i)) + "\r\n";
    const StoredPlayList stored = ReadPlayListText(text, Ctf);
    EXPECT_EQ(stored.entries.size(), 10u);
    EXPECT_EQ(stored.afterGap, 10);
    const std::string after = Save(text, TextsOf(stored.entries));
    EXPECT_EQ(ReadPlayListText(after, Ctf).afterGap, 0);
    EXPECT_EQ(after.find("M11"), std::string::npos);
    EXPECT_EQ(ReadPlayListText("[Botpack.CTFMapList]\r\nMaps[0]=A\r\nMaps[2]=B\r\n", Ctf).afterGap, 1)
        << "a missing slot ends the list as an empty one does";
    EXPECT_EQ(ReadPlayListText("[Botpack.CTFMapList]\r\nMaps[0]=A\r\nMaps[2]=B\r\n", Dom).afterGap, 0);
}

// The capacity comes from the highest slot the file has, whatever its value.
TEST(PlayListTextTest, ASlotAbove31MakesTheCapacity4096) {
    const struct {
        const char *name;
        std::string text;
        int capacity, gameSlots;
    } cases[] = {
        {"no file", "", 32, 0},
        {"32 slots", GameSection(Maps(3), 32), 32, 32},
        {"33 slots", GameSection(Maps(3), 33), 4096, 33},
        {"an empty Maps[32] alone", "[Botpack.CTFMapList]\r\nMaps[32]=\r\n", 4096, 33},
        {"Maps[4095]", "[Botpack.CTFMapList]\r\nMaps[4095]=\r\n", 4096, 4096},
        {"Maps[4096] counts for nothing", "[Botpack.CTFMapList]\r\nMaps[4096]=x\r\n", 32, 0},
        {"Maps[032] is no slot", "[Botpack.CTFMapList]\r\nMaps[032]=x\r\n", 32, 0},
        {"another section's slots", "[Other]\r\nMaps[100]=x\r\n", 32, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StoredPlayList stored = ReadPlayListText(c.text, Ctf);
        EXPECT_EQ(stored.capacity, c.capacity);
        EXPECT_EQ(stored.gameSlots, c.gameSlots);
    }
    const StoredPlayList full = ReadPlayListText(GameSection(Maps(4096), 4096), Ctf);
    EXPECT_EQ(full.entries.size(), 4096u);
    const StoredPlayList classic = ReadPlayListText(GameSection(Maps(32), 32) + "Maps[31]=x\r\n", Ctf);
    Names lastKeyWins = Maps(31);
    lastKeyWins.push_back("x");
    EXPECT_EQ(TextsOf(classic.entries), lastKeyWins);
}

TEST(PlayListTextTest, TheOlderSectionIsReadOnlyWhereTheGamesIsMissingAndNeverWritten) {
    const std::string older = "[Botpack.DOMVarnock]\r\nMaps[0]=DOM-Old.unr\r\n";
    EXPECT_EQ(Read(older, Dom), Names{"DOM-Old.unr"});
    EXPECT_EQ(Read(older + "[botpack.dommaplist]\r\n", Dom), Names{});
    const std::string after = WithPlayList(older, Dom, "BotPack.DOMMapList", {"DOM-New.unr"}, 32);
    EXPECT_EQ(after.substr(0, older.size()), older);
    EXPECT_EQ(Read(after, Dom), Names{"DOM-New.unr"});
}

// The game reads a value of any length; the editor once cut it to 254 characters as soon as
// its entry moved.
TEST(PlayListTextTest, AValueOfAnyLengthIsReadWholeAndKeptWholeWhenItsEntryMoves) {
    const std::string longName = "CTF-Face.unr?Game=Botpack.CTFGame?Mutator=" + std::string(214, 'x');
    ASSERT_EQ(longName.size(), 256u);
    const std::string before = GameSection({"CTF-A.unr", longName, "CTF-B.unr"}, 32);
    EXPECT_EQ(Read(before), (Names{"CTF-A.unr", longName, "CTF-B.unr"}));
    const std::string moved = Save(before, {longName, "CTF-B.unr"});
    EXPECT_NE(moved.find("Maps[0]=" + longName + "\r\n"), std::string::npos);
    EXPECT_EQ(Read(moved), (Names{longName, "CTF-B.unr"}));
}

// The check fails a new version that changed anything it should not have.
TEST(PlayListTextTest, TheCheckFailsAnyOtherChange) {
    const std::string before = RealFiles()[0].text;
    const Names list{"CTF-A.unr"};
    const int slots = 32;
    const std::string good = WithPlayList(before, Ctf, Header, list, slots);
    ASSERT_TRUE(OnlyPlayListChanged(before, good, Ctf, list, slots));
    const auto changed = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char *name;
        std::string after;
    } cases[] = {
        {"a space lost in another value", changed("ServerName= [", "ServerName=[")},
        {"a note after a header lost", changed("] ; keep this note", "]")},
        {"a blank line dropped", changed("\r\n\r\n\r\n[Engine.Engine]", "\r\n\r\n[Engine.Engine]")},
        {"a line end changed", changed("Protocol=unreal\r\n", "Protocol=unreal\n")},
        {"another slot's value", changed("Maps[0]=CTF-A.unr", "Maps[0]=CTF-B.unr")},
        {"a slot missing", changed("Maps[31]=\r\n", "")},
        {"a slot too many", changed("Maps[31]=\r\n", "Maps[31]=\r\nMaps[32]=\r\n")},
        {"a line added", changed("MapNum=1\r\n", "MapNum=1\r\nExtra=1\r\n")},
        {"cut short", good.substr(0, good.size() - 10)},
        {"a byte-order mark added", "\xEF\xBB\xBF" + good},
        {"padding added", good + "\x1A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(OnlyPlayListChanged(before, c.after, Ctf, list, slots));
    }
}

// Random texts of the characters that matter, and random lists: the new file reads as the
// list, the check passes, and the lines without map keys are as they were.
TEST(PlayListTextTest, GeneratedFilesAndListsSaveOnlyTheList) {
    std::mt19937 random(28);
    const std::vector<std::string> pieces{"[Botpack.CTFMapList]",
                                          "[botpack.ctfmaplist] ; n",
                                          "[Other]",
                                          "Maps[",
                                          "Maps[0]=",
                                          "Maps[3]=",
                                          "Maps[40]=x",
                                          "Maps[01]=",
                                          "]",
                                          "=",
                                          " ",
                                          "\t",
                                          "\r\n",
                                          "\n",
                                          "\r",
                                          "\"",
                                          "a",
                                          "MapNum=2",
                                          ";",
                                          "\x1A",
                                          std::string(1, '\0'),
                                          "\xEF\xBB\xBF",
                                          "Maps[2]=CTF-B.unr",
                                          "\xFC"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        const StoredPlayList stored = ReadPlayListText(text, Ctf);
        Names list = Maps(static_cast<int>(random() % 45), std::to_string(round));
        if (list.size() > static_cast<std::size_t>(stored.capacity))
            list.resize(static_cast<std::size_t>(stored.capacity));
        const int slots = SlotsToWrite(stored, list.size());
        const std::string after = WithPlayList(text, Ctf, Header, list, slots);
        SCOPED_TRACE(::testing::PrintToString(text));
        ASSERT_TRUE(OnlyPlayListChanged(text, after, Ctf, list, slots));
        ASSERT_EQ(Read(after, Ctf), list);
        ASSERT_EQ(WithPlayList(after, Ctf, Header, list, slots), after);
    }
}

// A text as a UTF-16LE file with its byte-order mark.
std::string Utf16File(const std::u16string &text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

const PlayListSections GameCtf = SectionsOf(MapTypeTable[0]);

// The Capture The Flag class's own list, slot by slot, as the game notes give it.
const Names BuiltInCtf{"CTF-Gauntlet.unr", "CTF-Command.unr",   "CTF-Coret.unr",   "CTF-Gauntlet.unr",
                       "CTF-Dreary.unr",   "CTF-LavaGiant.unr", "CTF-November.unr"};

Names WithBuiltInFrom(Names given, std::size_t from) {
    given.insert(given.end(), BuiltInCtf.begin() + static_cast<std::ptrdiff_t>(from), BuiltInCtf.end());
    return given;
}

struct GameCase {
    const char *name;
    std::string bytes;
    Names plays;           // what the game loads, written out by hand from the notes
    std::size_t builtInAt; // the first slot the class's built-in entry fills; plays.size() for none
    TextEncoding encoding;
};

// Small files and the list the game loads from each, by the rules measured on its 469c and 469d
// programs.
std::vector<GameCase> GameCases() {
    const Names ab{"CTF-A.unr", "CTF-B.unr"};
    constexpr auto Ansi = TextEncoding::CodePage;
    return {
        {"no section: the built-in list", "[URL]\r\nMap=Index.unr\r\n", BuiltInCtf, 0, Ansi},
        {"a section without keys: the built-in list", "[Botpack.CTFMapList]\r\nMapNum=0\r\n", BuiltInCtf, 0,
         Ansi},
        {"a short section: built-in slots after it",
         "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\nMaps[1]=CTF-Niven.unr\r\n",
         WithBuiltInFrom({"CTF-Face.unr", "CTF-Niven.unr"}, 2), 2, Ansi},
        {"a repeated section is one",
         "[Botpack.CTFMapList]\nMaps[0]=CTF-A.unr\n[X]\nY=1\n[botpack.ctfmaplist]\nMaps[1]=CTF-B.unr\nMaps[2]"
         "=\n",
         ab, 2, Ansi},
        {"the last line of a key counts",
         "[Botpack.CTFMapList]\nMaps[0]=CTF-A.unr\nMaps[1]=CTF-Old.unr\nMaps[2]=\nMaps[1]=CTF-B.unr\n", ab, 2,
         Ansi},
        {"untrimmed keys are no slot",
         "[Botpack.CTFMapList]\n Maps[0]=CTF-X.unr\nMaps[0] = CTF-Y.unr\nMaps[00]=CTF-Z.unr\nMaps[ "
         "0]=CTF-W.unr\n"
         "Maps[1]=\n",
         {"CTF-Gauntlet.unr"},
         0,
         Ansi},
        {"leading spaces and trailing tabs stay, trailing spaces go",
         "[Botpack.CTFMapList]\r\nMaps[0]=  CTF-A.unr   \r\nMaps[1]=CTF-B.unr\t\r\nMaps[2]=\r\n",
         {"  CTF-A.unr", "CTF-B.unr\t"},
         2,
         Ansi},
        {"one pair of quotes goes",
         "[Botpack.CTFMapList]\nMaps[0]=\"CTF-A.unr\"\nMaps[1]=\"\"CTF-B.unr\"\"\nMaps[2]=\" CTF-C.unr\"  \n"
         "Maps[3]=\"\"\n",
         {"CTF-A.unr", "\"CTF-B.unr\"", " CTF-C.unr"},
         3,
         Ansi},
        {"no comments in a value",
         "[Botpack.CTFMapList]\nMaps[0]=CTF-A.unr ; old\nMaps[1]=\n",
         {"CTF-A.unr ; old"},
         1,
         Ansi},
        {"a header with a note is none: its keys join the section above",
         "[Botpack.CTFMapList]\nMaps[0]=CTF-A.unr\n[Other] ; note\nMaps[1]=CTF-B.unr\nMaps[2]=\n", ab, 2,
         Ansi},
        {"a header with a leading space is none",
         "[Other]\nMaps[0]=CTF-X.unr\n [Botpack.CTFMapList]\nMaps[0]=CTF-A.unr\n", BuiltInCtf, 0, Ansi},
        {"[ Name ] is another name", "[ Botpack.CTFMapList ]\nMaps[0]=CTF-A.unr\n", BuiltInCtf, 0, Ansi},
        {"a NUL ends the reading",
         std::string(
             "[Botpack.CTFMapList]\r\nMaps[0]=CTF-A.unr\r\nMaps[1]=CTF-B.unr\0x\r\nMaps[2]=CTF-C.unr\r\n"
             "Maps[3]=\r\n",
             68),
         WithBuiltInFrom(ab, 2), 2, Ansi},
        {"a lone CR ends a line", "[Botpack.CTFMapList]\rMaps[0]=CTF-A.unr\rMaps[1]=CTF-B.unr\r\nMaps[2]=\n",
         ab, 2, Ansi},
        {"a UTF-8 mark: UTF-8",
         "\xEF\xBB\xBF[Botpack.CTFMapList]\r\nMaps[0]=CTF-Caf\xC3\xA9.unr\r\nMaps[1]=\r\n",
         {"CTF-Caf\xC3\xA9.unr"},
         1,
         TextEncoding::Utf8},
        {"a UTF-16 mark: UTF-16",
         Utf16File(
             u"[Botpack.CTFMapList]\r\nMaps[0]=CTF-\u65E5\u672C.unr\r\nMaps[1]=CTF-B.unr\r\nMaps[2]=\r\n"),
         {"CTF-\xE6\x97\xA5\xE6\x9C\xAC.unr", "CTF-B.unr"},
         2,
         TextEncoding::Utf16},
        {"UTF-8 without a mark: the code page's bytes",
         "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Caf\xC3\xA9.unr\r\nMaps[1]=\r\n",
         {"CTF-Caf\xC3\xA9.unr"},
         1,
         Ansi},
        {"Maps[4096] is past the array",
         "[Botpack.CTFMapList]\nMaps[0]=CTF-A.unr\nMaps[1]=\nMaps[4096]=CTF-X.unr\n",
         {"CTF-A.unr"},
         1,
         Ansi},
        {"[Engine.MapList] fills the slots the section leaves unset",
         "[Engine.MapList]\nMaps[0]=CTF-X.unr\nMaps[1]=CTF-B.unr\nMaps[2]=\n[Botpack.CTFMapList]\nMaps[0]="
         "CTF-A.unr\n",
         ab, 2, Ansi},
        {"keys before any header and lines without '=' count for nothing",
         "Maps[0]=CTF-X.unr\n[Botpack.CTFMapList]\nCTF-Loose.unr\nMAPS[0]=CTF-A.unr\nmaps[1]=CTF-B.unr\nMaps["
         "2]=\n",
         ab, 2, Ansi},
        {"LF and no end after the last line", "[Botpack.CTFMapList]\nMaps[0]=CTF-A.unr",
         WithBuiltInFrom({"CTF-A.unr"}, 1), 1, Ansi},
        {"the current patches' longer list",
         "[Botpack.CTFMapList]\nMaps[0]=CTF-A.unr\nMaps[1]=CTF-B.unr\nMaps[2]=\nMaps[40]=\n", ab, 2, Ansi},
    };
}

TEST(PlayListTextTest, TheGameReadsEachFileSoAndASaveWithAnEditReadsBackAsTheListSaved) {
    for (const GameCase &c : GameCases()) {
        SCOPED_TRACE(c.name);
        const StoredPlayList stored = ReadPlayListText(c.bytes, GameCtf);
        EXPECT_EQ(TextsOf(stored.entries), c.plays);
        EXPECT_EQ(stored.encoding, c.encoding);
        for (std::size_t i = 0; i < stored.entries.size(); ++i)
            EXPECT_EQ(stored.entries[i].builtIn, i >= c.builtInAt) << i;
        // The first entry moved to the end and a new one added.
        Names edited = c.plays;
        std::rotate(edited.begin(), edited.begin() + 1, edited.end());
        edited.push_back("CTF-New.unr");
        const int slots = SlotsToWrite(stored, edited.size());
        const std::string after = WithPlayList(c.bytes, GameCtf, Header, edited, slots);
        EXPECT_TRUE(OnlyPlayListChanged(c.bytes, after, GameCtf, edited, slots));
        const StoredPlayList again = ReadPlayListText(after, GameCtf);
        EXPECT_EQ(TextsOf(again.entries), edited);
        for (const PlayListEntry &entry : again.entries)
            EXPECT_FALSE(entry.builtIn) << "every slot is written: " << entry.text;
        EXPECT_EQ(again.encoding, c.encoding);
        EXPECT_EQ(WithPlayList(after, GameCtf, Header, edited, slots), after)
            << "a second save changes nothing";
    }
}

// Server scripts leave a slot's key twice, in one block or in two: one line a slot remains,
// the one the game reads.
TEST(PlayListTextTest, ASaveLeavesOneLineASlotAcrossRepeatedBlocks) {
    const std::string before =
        "[Botpack.CTFMapList]\r\nMaps[0]=CTF-A.unr\r\nMaps[3]=CTF-Old.unr\r\n[X]\r\nY=1\r\n"
        "[Botpack.CTFMapList]\r\nMaps[3]=CTF-D.unr\r\nMaps[3]=CTF-Older.unr\r\n"
        "Maps[1]=CTF-B.unr\r\nMaps[2]=CTF-C.unr\r\nMaps[3]=CTF-D.unr\r\n";
    const Names list{"CTF-A.unr", "CTF-B.unr", "CTF-C.unr", "CTF-E.unr"};
    const std::string after = Save(before, list, GameCtf);
    std::string expected =
        "[Botpack.CTFMapList]\r\nMaps[0]=CTF-A.unr\r\n[X]\r\nY=1\r\n"
        "[Botpack.CTFMapList]\r\nMaps[1]=CTF-B.unr\r\nMaps[2]=CTF-C.unr\r\nMaps[3]=CTF-E.unr\r\n";
    for (int n = 4; n < 32; ++n)
        expected += "Maps[" + std::to_string(n) + "]=\r\n";
    EXPECT_EQ(after, expected);
}

// Written so that the game's reading gives each value back exactly; a value a line already
// gives keeps that line's bytes wherever it moves.
TEST(PlayListTextTest, ValuesAreQuotedWhereTheGameWouldChangeThemAndMovedOnesKeepTheirBytes) {
    const std::string before = "[Botpack.CTFMapList]\nMaps[0]=\"CTF-Q.unr\"  \nMaps[1]=CTF-B.unr\n";
    const Names list{"CTF-B.unr",      "CTF-Q.unr", " CTF-Lead.unr", "CTF-Trail.unr ",
                     "\"CTF-In.unr\"", "\"",        "a\tb\t"};
    std::string expected =
        "[Botpack.CTFMapList]\nMaps[0]=CTF-B.unr\nMaps[1]=\"CTF-Q.unr\"  \n"
        "Maps[2]=\" CTF-Lead.unr\"\nMaps[3]=\"CTF-Trail.unr \"\nMaps[4]=\"\"CTF-In.unr\"\"\n"
        "Maps[5]=\"\"\"\nMaps[6]=a\tb\t\n";
    for (int n = 7; n < 32; ++n)
        expected += "Maps[" + std::to_string(n) + "]=\n";
    const std::string after = Save(before, list, GameCtf);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(Read(after, GameCtf), list);
}

// An empty slot is written as nothing, though other lines of the list read as empty from '"'
// or '""'; and where lines read alike from other bytes, a second save of the same list changes
// nothing, whatever the order the first save left them in. The second file was found by
// fuzzing: its second save wrote Maps[1]="" where the first had written Maps[1]=".
TEST(PlayListTextTest, EmptySlotsAreWrittenPlainlyAndASecondSaveOfTheSameListChangesNothing) {
    std::string plainEmpty = "[Botpack.CTFMapList]\r\nMaps[0]=CTF-B.unr\r\nMaps[1]=\"\r\nMaps[2]=\"\"\r\n";
    for (int n = 3; n < 32; ++n)
        plainEmpty += "Maps[" + std::to_string(n) + "]=\r\n";
    EXPECT_EQ(Save("[Botpack.CTFMapList]\r\nMaps[0]=CTF-A.unr\r\nMaps[1]=\"\r\nMaps[2]=\"\"\r\n",
                   {"CTF-B.unr"}, GameCtf),
              plainEmpty);
    const struct {
        std::string before;
        Names list;
    } cases[] = {
        // Slot 3's first line stays (it follows a lone CR and a blank line follows it) and takes
        // the bytes of " X": the first save finds them first on slot 2's line, which it removes.
        {"[Botpack.CTFMapList]\nMaps[2]=\" X\"  \nMaps[0]=\" X\"\nMaps[1]=CTF-A.unr\rMaps[3]=CTF-Old.unr\n\n"
         "Maps[3]=\" X\"\nMaps[2]=CTF-B.unr\n",
         {" X", "CTF-A.unr", "CTF-B.unr", " X"}},
        {"[Botpack.CTFMapList]\r\nMapsuns "
         "\"\r\nMaps[2]=\"\r\nMaps[2]=\"\"\r\nFanr\nMa1\r[Botpack.CTFMapList]\r"
         "Maps[0]=CTF-A.unr\rMaps[1]=\r\n\nMaps[1]=C\xEF\xBB\xBF"
         "B.unr\"\"C[1]=\"CtF-B.unr \"\r\nMaps[3]=\"\r\nMas[[4]=\"\"\r\n",
         {"C\xEF\xBB\xBF"
          "B.unr\"\"C[1]=\"CtF-B.unr \""}},
    };
    for (const auto &c : cases) {
        const std::string once = Save(c.before, c.list, GameCtf);
        EXPECT_EQ(Read(once, GameCtf), c.list);
        EXPECT_EQ(Save(once, c.list, GameCtf), once);
    }
}

TEST(PlayListTextTest, AUtf16NameBeyondLatin1KeepsItsBytesThroughAMove) {
    const std::string before = Utf16File(
        u"[Botpack.CTFMapList]\r\nMaps[0]=CTF-A.unr\r\nMaps[1]=CTF-\u65E5\u672C.unr\r\nMaps[2]=\r\n");
    const Names moved{"CTF-\xE6\x97\xA5\xE6\x9C\xAC.unr"};
    const std::string after = Save(before, moved, GameCtf);
    EXPECT_NE(after.find(Utf16File(u"Maps[0]=CTF-\u65E5\u672C.unr\r\n").substr(2)), std::string::npos);
    EXPECT_EQ(Read(after, GameCtf), moved);
}

// Where the section is new, it goes before the NUL that ends the game's reading.
TEST(PlayListTextTest, ANewSectionGoesWhereTheGameStillReads) {
    const std::string before = std::string("[X]\r\nY=1\r\n\0\0junk", 16);
    const std::string after = Save(before, {"CTF-A.unr"}, GameCtf);
    EXPECT_EQ(after.substr(after.size() - 6), std::string("\0\0junk", 6));
    EXPECT_EQ(Read(after, GameCtf), Names{"CTF-A.unr"});
}

// Keys of [Engine.MapList] fill the slots the list's own section leaves unset: a save must end
// the list with an empty slot of its own, and the check must see such a fill.
TEST(PlayListTextTest, ASlotTheBaseSectionWouldFillIsWrittenEmpty) {
    std::string before = "[Botpack.CTFMapList]\r\n";
    for (int i = 0; i < 40; ++i)
        before += "Maps[" + std::to_string(i) + "]=CTF-" + std::to_string(i) + ".unr\r\n";
    before += "[Engine.MapList]\r\nMaps[40]=EXTRA.unr\r\n";
    Names played = Maps(40);
    played.push_back("EXTRA.unr");
    ASSERT_EQ(Read(before, GameCtf), played);
    const Names list = Maps(40);
    const std::string after = Save(before, list, GameCtf);
    EXPECT_EQ(Read(after, GameCtf), list);
    EXPECT_NE(after.find("Maps[39]=CTF-39.unr\r\nMaps[40]=\r\n[Engine.MapList]\r\nMaps[40]=EXTRA.unr\r\n"),
              std::string::npos);
    const StoredPlayList stored = ReadPlayListText(before, GameCtf);
    EXPECT_TRUE(OnlyPlayListChanged(before, after, GameCtf, list, SlotsToWrite(stored, list.size())));
    EXPECT_FALSE(OnlyPlayListChanged(before, before, GameCtf, list, 40))
        << "the game reads 41 entries from a file whose own section holds 40";
}

std::string Utf16Of(const std::string &ascii, bool bigEndian) {
    std::string bytes;
    for (const char c : ascii) {
        bytes += bigEndian ? '\0' : c;
        bytes += bigEndian ? c : '\0';
    }
    return bytes;
}

// The game quits on a UTF-16BE mark and reads UTF-16 without a mark as nothing (its next save
// then shrinks the file): no list, and no save into such a file passes the check.
TEST(PlayListTextTest, AFileTheGameCannotReadHasNoListAndTakesNoSave) {
    const std::string text =
        "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\nMaps[1]=\r\n[Other]\r\nKey=1\r\n";
    const struct {
        const char *name;
        std::string bytes;
        Unreadable unreadable;
    } cases[] = {
        {"UTF-16BE with its mark", "\xFE\xFF" + Utf16Of(text, true), Unreadable::Utf16BigEndian},
        {"UTF-16LE without a mark", Utf16Of(text, false), Unreadable::Utf16WithoutMark},
        {"UTF-16BE without a mark", Utf16Of(text, true), Unreadable::Utf16WithoutMark},
        {"UTF-16LE with its mark", "\xFF\xFE" + Utf16Of(text, false), Unreadable::No},
        {"the code page", text, Unreadable::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StoredPlayList stored = ReadPlayListText(c.bytes, GameCtf);
        EXPECT_EQ(stored.unreadable, c.unreadable);
        if (c.unreadable == Unreadable::No) {
            EXPECT_EQ(TextsOf(stored.entries), Names{"CTF-Face.unr"});
            continue;
        }
        EXPECT_EQ(stored.entries.size(), 0u);
        const Names list{"CTF-A.unr"};
        const int slots = SlotsToWrite(stored, list.size());
        EXPECT_FALSE(OnlyPlayListChanged(c.bytes, WithPlayList(c.bytes, GameCtf, Header, list, slots),
                                         GameCtf, list, slots));
    }
}

} // namespace
