// Play lists as long as the player's game allows: the current patches write every one of
// 4,096 slots, earlier ones 32.
#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "mdlTesk.h"

#include <algorithm>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr char Others[] = "[URL]\r\nProtocol=unreal\r\nMap=Index.unr\r\n"
                          "[Engine.GameEngine]\r\nServerActors=IpDrv.UdpBeacon\r\n"
                          "ServerActors=IpServer.UdpServerQuery\r\n";

Names Maps(int count, const std::string &tag = "") {
    Names names;
    for (int i = 0; i < count; ++i)
        names.push_back("CTF-" + tag + std::to_string(i) + ".unr");
    return names;
}

// A section as the game writes it: every slot, empty ones as "Maps[n]=", then MapNum.
std::string GameSection(const std::string &header, const Names &entries, int slots) {
    std::string text = "[" + header + "]\r\n";
    for (int i = 0; i < slots; ++i)
        text += "Maps[" + std::to_string(i) + "]=" +
                (static_cast<std::size_t>(i) < entries.size() ? entries[static_cast<std::size_t>(i)] : "") +
                "\r\n";
    return text + "MapNum=7\r\n";
}

// The entries and one empty key Maps[`last`] alone after them, as no game writes, but a hand
// may: the slots are told by the highest key, not by how many keys there are.
std::string SparseSection(const Names &entries, int last) {
    std::string text = "[Botpack.CTFMapList]\r\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += "Maps[" + std::to_string(i) + "]=" + entries[i] + "\r\n";
    return text + "Maps[" + std::to_string(last) + "]=\r\nMapNum=7\r\n";
}

// The section holds `entries`, then empty values in every other slot up to `slots`, MapNum as
// it was, and nothing else; every other section is untouched.
void ExpectSaved(const std::string &text, const std::string &before, const Names &entries, int slots) {
    IniSections saved = ParseIni(text), old = ParseIni(before);
    Pairs expected;
    for (int i = 0; i < slots; ++i)
        expected.emplace_back("Maps[" + std::to_string(i) + "]", static_cast<std::size_t>(i) < entries.size()
                                                                     ? entries[static_cast<std::size_t>(i)]
                                                                     : "");
    auto section = saved["botpack.ctfmaplist"];
    const auto mapNum = std::find(section.begin(), section.end(), Pairs::value_type("MapNum", "7"));
    EXPECT_NE(mapNum, section.end());
    if (mapNum != section.end())
        section.erase(mapNum);
    std::sort(section.begin(), section.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(section == expected) << section.size() << " keys";
    saved.erase("botpack.ctfmaplist");
    old.erase("botpack.ctfmaplist");
    EXPECT_EQ(saved, old);
}

class LongListsTest : public MainWindowTest {
  protected:
    // The save's one message, or none.
    std::vector<SeenMessageBox> Save() const {
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        PumpMessages(50);
        return watcher.Seen();
    }
};

TEST_F(LongListsTest, ListsOfAnyLengthTheFileHoldsLoadAndSaveWhole) {
    const struct {
        const char *name;
        std::string section; // in the file
        Names edited;        // the list saved
        int slotsWritten;    // in the saved section
    } cases[] = {
        {"forty entries, edited", GameSection("Botpack.CTFMapList", Maps(40, "Old"), 4096), Maps(41), 4096},
        {"forty entries, shortened to ten", GameSection("Botpack.CTFMapList", Maps(40, "Old"), 4096),
         Maps(10), 4096},
        {"forty entries in forty slots, shortened to ten",
         GameSection("Botpack.CTFMapList", Maps(40, "Old"), 40), Maps(10), 40},
        // An empty slot ends the list, which [Engine.MapList] could otherwise go on.
        {"forty entries in forty slots, one more", GameSection("Botpack.CTFMapList", Maps(40, "Old"), 40),
         Maps(41), 42},
        {"forty entries and an empty Maps[99] alone", SparseSection(Maps(40, "Old"), 99), Maps(10), 100},
    };
    game.AddMaps({"CTF-New.unr"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Others + c.section;
        game.WriteIni(before);
        Open();
        EXPECT_EQ(ListItems(playList()), Maps(40, "Old"));
        EXPECT_EQ(Count(1), "40");
        SetPlayList(c.edited);
        EXPECT_TRUE(Save().empty());
        ExpectSaved(game.ReadIni(), before, c.edited, c.slotsWritten);
        EXPECT_EQ(game.ReadIni().find("CTF-Old"), std::string::npos)
            << "nothing of the old list stays behind";
        Click(optMapType(1));
        Click(optMapType(0));
        EXPECT_EQ(ListItems(playList()), c.edited);
        DestroyWindow(main());
        PumpMessages();
    }
}

// One over the capacity is refused before anything is written; the message keeps its words.
TEST_F(LongListsTest, AListLongerThanTheFileCanHoldIsRefused) {
    const struct {
        const char *name;
        std::string ini;
        int capacity;
    } cases[] = {
        {"the current patches' 4,096 slots", GameSection("Botpack.CTFMapList", Maps(4096), 4096), 4096},
        {"earlier patches' 32 slots", GameSection("Botpack.CTFMapList", Maps(32), 32), 32},
        {"three entries and an empty Maps[32] alone", SparseSection(Maps(3), 32), 4096},
        {"three entries and an empty Maps[31] alone", SparseSection(Maps(3), 31), 32},
        {"a section with no map keys", "[Botpack.CTFMapList]\r\nMapNum=7\r\n", 32},
        {"no section at all", "", 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Others + c.ini;
        game.WriteIni(before);
        Open();
        SetPlayList(Maps(c.capacity + 1));
        const auto boxes = Save();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Too Many Maps!");
        EXPECT_EQ(
            boxes[0].text.rfind("Too many maps in list, MAX is " + std::to_string(c.capacity) + "!\n\n", 0),
            0u)
            << boxes[0].text;
        EXPECT_TRUE(boxes[0].hasIcon);
        EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(game.ReadIni(), before);
        ListBox_DeleteString(playList(), c.capacity);
        RefreshPlayListCount();
        EXPECT_TRUE(Save().empty()) << "at the capacity the list is saved";
        const auto section = ParseIni(game.ReadIni())["botpack.ctfmaplist"];
        EXPECT_NE(std::find(section.begin(), section.end(), Pairs::value_type("Maps[0]", "CTF-0.unr")),
                  section.end());
        const Names saved = ListItems(playList());
        Click(optMapType(1));
        Click(optMapType(0));
        EXPECT_EQ(ListItems(playList()), saved) << "the list at the capacity is read back whole";
        DestroyWindow(main());
        PumpMessages();
    }
}

// The capacity is the file's at Save, not the one it had at loading: another program, or a
// patch of the game, may have changed it meanwhile.
TEST_F(LongListsTest, TheCapacityIsDecidedAgainAtSave) {
    const struct {
        const char *name;
        int slotsLoaded, slotsAtSave;
        bool saved;
    } cases[] = {
        {"32 slots at loading, 4,096 at Save", 32, 4096, true},
        {"4,096 slots at loading, 32 at Save", 4096, 32, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game.WriteIni(Others + GameSection("Botpack.CTFMapList", Maps(3), c.slotsLoaded));
        Open();
        SetPlayList(Maps(40));
        const std::string atSave = Others + GameSection("Botpack.CTFMapList", Maps(3), c.slotsAtSave);
        game.WriteIni(atSave);
        const auto boxes = Save();
        if (c.saved) {
            EXPECT_TRUE(boxes.empty());
            ExpectSaved(game.ReadIni(), atSave, Maps(40), 4096);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text.rfind("Too many maps in list, MAX is 32!\n\n", 0), 0u) << boxes[0].text;
            EXPECT_EQ(game.ReadIni(), atSave);
        }
        DestroyWindow(main());
        PumpMessages();
    }
}

TEST_F(LongListsTest, TheSixtyFourBitFileHasACapacityOfItsOwn) {
    const std::string ini = Others + GameSection("Botpack.CTFMapList", Maps(3), 4096);
    for (int slots64 : {32, 4096}) {
        SCOPED_TRACE(slots64);
        const std::string ini64 = Others + GameSection("Botpack.CTFMapList", Maps(3), slots64);
        game.WriteIni(ini);
        game.WriteIni64(ini64);
        Open();
        SetPlayList(Maps(40));
        const auto boxes = Save();
        if (slots64 == 32) {
            ASSERT_EQ(boxes.size(), 1u);
            const std::string limit = "Too many maps in list, MAX is 32!\n\nThe limit is that of " +
                                      game.ini64Path() +
                                      ", which the game's 64-bit build reads: its list has no slot beyond "
                                      "Maps[31].\n\n";
            EXPECT_EQ(boxes[0].text.rfind(limit, 0), 0u) << boxes[0].text;
            EXPECT_EQ(game.ReadIni(), ini);
            EXPECT_EQ(game.ReadIni64(), ini64);
        } else {
            EXPECT_TRUE(boxes.empty());
            ExpectSaved(game.ReadIni(), ini, Maps(40), 4096);
            ExpectSaved(game.ReadIni64(), ini64, Maps(40), 4096);
        }
        DestroyWindow(main());
        PumpMessages();
    }
}

} // namespace
