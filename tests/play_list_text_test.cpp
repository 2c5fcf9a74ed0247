// The play list read from a file's bytes and written back into them, natively, on files made
// to look like real server and player configurations and on generated ones.
#include "PlayListText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Names = std::vector<std::string>;

const PlayListSections Ctf{"Botpack.CTFMapList", "Botpack.CTFMapList"};
const PlayListSections Dom{"Botpack.DOMMapList", "Botpack.DOMVarnock"};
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
        {"the section twice, in upper case first, keys twice, Maps[01], quotes",
         "[Other]\r\nMaps[0]=NotThis.unr\r\n[BOTPACK.ctfmaplist]\r\n  Maps[0] = \"CTF-Face.unr\" "
         "\r\nmaps[1]=CTF-Coret.unr\r\n"
         "Maps[1]=CTF-Second.unr\r\nMaps[01]=CTF-Zero.unr\r\n[Botpack.CTFMapList]\r\nMaps[0]=CTF-Later."
         "unr\r\n",
         two},
    };
}

TEST(PlayListTextTest, RealFilesLoadAsTheGameShowsThemAndSaveOnlyTheirListLines) {
    for (const RealFile &file : RealFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(ReadPlayListText(file.text, Ctf).entries, file.loaded);
        for (const Names &list : {Names{}, Names{"CTF-New.unr"}, Maps(32), file.loaded}) {
            const std::string after = Save(file.text, list);
            EXPECT_EQ(ReadPlayListText(after, Ctf).entries, list);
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
        {"LF, values changed and slots added after the last one",
         "; top\n\n[Botpack.CTFMapList]\nMaps[0]=A.unr\n Maps[1] = B.unr \nMapNum=1\n\n[X]\nY= z \n",
         {"A.unr", "C.unr", "D.unr"},
         "; top\n\n[Botpack.CTFMapList]\nMaps[0]=A.unr\nMaps[1]=C.unr\nMaps[2]=D.unr\nMaps[3]=\n"
         "Maps[4]=\nMaps[5]=\nMaps[6]=\nMaps[7]=\nMaps[8]=\nMaps[9]=\nMaps[10]=\nMaps[11]=\nMaps[12]=\n"
         "Maps[13]=\nMaps[14]=\nMaps[15]=\nMaps[16]=\nMaps[17]=\nMaps[18]=\nMaps[19]=\nMaps[20]=\n"
         "Maps[21]=\nMaps[22]=\nMaps[23]=\nMaps[24]=\nMaps[25]=\nMaps[26]=\nMaps[27]=\nMaps[28]=\n"
         "Maps[29]=\nMaps[30]=\nMaps[31]=\nMapNum=1\n\n[X]\nY= z \n"},
        {"no section, last line without end, Ctrl-Z",
         "[X]\r\nY=1\x1A",
         {"A.unr"},
         "[X]\r\nY=1\r\n\r\n[BotPack.CTFMapList]\r\nMaps[0]=A.unr\r\nMaps[1]=\r\nMaps[2]=\r\nMaps[3]=\r\n"
         "Maps[4]=\r\nMaps[5]=\r\nMaps[6]=\r\nMaps[7]=\r\nMaps[8]=\r\nMaps[9]=\r\nMaps[10]=\r\nMaps[11]=\r\n"
         "Maps[12]=\r\nMaps[13]=\r\nMaps[14]=\r\nMaps[15]=\r\nMaps[16]=\r\nMaps[17]=\r\nMaps[18]=\r\n"
         "Maps[19]=\r\nMaps[20]=\r\nMaps[21]=\r\nMaps[22]=\r\nMaps[23]=\r\nMaps[24]=\r\nMaps[25]=\r\n"
         "Maps[26]=\r\nMaps[27]=\r\nMaps[28]=\r\nMaps[29]=\r\nMaps[30]=\r\nMaps[31]=\r\n\x1A"},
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
    EXPECT_EQ(ReadPlayListText(before, Ctf).entries, Names{"CTF-A.unr"});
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
    const std::string after = Save(text, stored.entries);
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
    EXPECT_EQ(classic.entries, Maps(32));
}

TEST(PlayListTextTest, TheOlderSectionIsReadOnlyWhereTheGamesIsMissingAndNeverWritten) {
    const std::string older = "[Botpack.DOMVarnock]\r\nMaps[0]=DOM-Old.unr\r\n";
    EXPECT_EQ(ReadPlayListText(older, Dom).entries, Names{"DOM-Old.unr"});
    EXPECT_EQ(ReadPlayListText(older + "[botpack.dommaplist]\r\n", Dom).entries, Names{});
    const std::string after = WithPlayList(older, Dom, "BotPack.DOMMapList", {"DOM-New.unr"}, 32);
    EXPECT_EQ(after.substr(0, older.size()), older);
    EXPECT_EQ(ReadPlayListText(after, Dom).entries, Names{"DOM-New.unr"});
}

TEST(PlayListTextTest, AValueLongerThanShownIsKeptWholeUnlessItsEntryChanged) {
    const std::string longName = "CTF-" + std::string(300, 'x') + ".unr";
    const std::string before = GameSection({longName, "CTF-B.unr"}, 32);
    const StoredPlayList stored = ReadPlayListText(before, Ctf);
    ASSERT_EQ(stored.entries[0].size(), 254u);
    EXPECT_EQ(Save(before, stored.entries), before);
    const std::string moved = Save(before, {stored.entries[1], stored.entries[0]});
    EXPECT_NE(moved.find("Maps[1]=" + longName.substr(0, 254) + "\r\n"), std::string::npos);
    EXPECT_EQ(moved.find(longName), std::string::npos);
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
        ASSERT_EQ(ReadPlayListText(after, Ctf).entries, list);
        ASSERT_EQ(WithPlayList(after, Ctf, Header, list, slots), after);
    }
}

} // namespace
