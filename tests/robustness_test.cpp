#include "FolderPickerDriver.h"
#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "mdlTesk.h"

#include <algorithm>
#include <random>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

// Damaged and hostile inputs that real machines hold: the program must neither crash nor
// hang, must say so where a save did not happen, and must lose nothing of the rest of the file.
class RobustnessTest : public MainWindowTest {
  protected:
    // Saves `entries` for Capture The Flag and checks that every other section kept all its
    // keys and values and that the list comes back on reload.
    void SaveAndCheck(const Names &entries) {
        IniSections before = ParseIni(game.ReadIni());
        SetPlayList(entries);
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        PumpMessages(50);
        EXPECT_TRUE(watcher.Seen().empty());
        IniSections after = ParseIni(game.ReadIni());
        before.erase("botpack.ctfmaplist");
        after.erase("botpack.ctfmaplist");
        EXPECT_EQ(after, before);
        Click(optMapType(1));
        Click(optMapType(0));
        EXPECT_EQ(ListItems(playList()), entries);
    }
    // A save that cannot happen is reported, and the program goes on.
    void ExpectSaveReported() {
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind("Unable to save the play list to ", 0), 0u) << boxes[0].text;
        EXPECT_NE(main(), nullptr);
    }
};

const char OtherSections[] = "[URL]\r\nProtocol=unreal\r\nMap=Index.unr\r\n"
                             "[Engine.Engine]\r\nCdpath=D:\\System\\;x=1\r\n"
                             "[Botpack.TDMVarnock]\r\nMaps[0]=DM-Keep.unr\r\n";

TEST_F(RobustnessTest, BinaryGarbageConfiguration) {
    std::mt19937 random(7);
    std::string garbage(64 * 1024, '\0');
    std::generate(garbage.begin(), garbage.end(), [&] { return static_cast<char>(random() & 0xFF); });
    game.WriteIni(garbage);
    Open();
    EXPECT_LE(ListBox_GetCount(playList()), 32);
    SetPlayList({"CTF-Face.unr"});
    // Save changes only the list's lines: the garbage stays byte for byte, and the list's
    // section stands before its first NUL, where the game stops reading.
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty());
    const std::string after = game.ReadIni();
    const std::size_t body = garbage.find('\0');
    EXPECT_EQ(after.substr(0, body), garbage.substr(0, body));
    EXPECT_EQ(after.substr(after.size() - (garbage.size() - body)), garbage.substr(body));
    EXPECT_NE(after.find("[BotPack.CTFMapList]"), std::string::npos);
    Click(optMapType(1));
    Click(optMapType(0));
    EXPECT_EQ(ListItems(playList()), Names{"CTF-Face.unr"});
}

TEST_F(RobustnessTest, TenMegabyteConfiguration) {
    std::string big = OtherSections;
    for (int section = 0; big.size() < 10 * 1024 * 1024; ++section) {
        big += "[Pad.Section" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 50; ++key)
            big += "Key" + std::to_string(key) + "=" + std::string(150, 'p') + "\r\n";
    }
    big += "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n";
    game.WriteIni(big);
    Open();
    EXPECT_EQ(ListItems(playList()), Names{"CTF-Old.unr"});
    SaveAndCheck({"CTF-Face.unr", "CTF-Coret.unr"});
}

TEST_F(RobustnessTest, LinesOf100000Characters) {
    game.WriteIni(std::string(OtherSections) + "[Long]\r\nValue=" + std::string(100000, 'L') +
                  "\r\n[Botpack.CTFMapList]\r\nMaps[0]=" + std::string(100000, 'm') +
                  "\r\nMaps[1]=CTF-Two.unr\r\nMaps[2]=\r\n");
    Open();
    EXPECT_EQ(ListItems(playList()), (Names{std::string(100000, 'm'), "CTF-Two.unr"}));
    SaveAndCheck({"CTF-Face.unr"});
}

TEST_F(RobustnessTest, NulBytesInTheConfiguration) {
    const std::string ini =
        std::string("[Botpack.CTFMapList]\r\nMaps[0]=CTF-A\0B.unr\r\nMaps[1]=CTF-Two.unr\r\n", 58) +
        OtherSections;
    game.WriteIni(ini);
    Open();
    // The game stops reading at the NUL: the value ends there, the built-in list fills the slots
    // the file no longer gives, and the sections after it are never read.
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-A", "CTF-Command.unr", "CTF-Coret.unr", "CTF-Gauntlet.unr",
                                            "CTF-Dreary.unr", "CTF-LavaGiant.unr", "CTF-November.unr"}));
    SetPlayList({"CTF-Face.unr"});
    ClickControl(cmdSave);
    Click(optMapType(1));
    EXPECT_EQ(Count(1), "17");
    Click(optMapType(0));
    EXPECT_EQ(ListItems(playList()), Names{"CTF-Face.unr"});
    const std::string after = game.ReadIni();
    EXPECT_EQ(after.substr(after.find('\0')), ini.substr(ini.find('\0')))
        << "what the game never reads stays";
}

TEST_F(RobustnessTest, DuplicateMapListSections) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-First.unr\r\nMaps[1]=\r\n" +
                  std::string(OtherSections) +
                  "[BotPack.CTFMapList]\r\nMaps[0]=CTF-Second.unr\r\nMaps[1]=CTF-Third.unr\r\nMaps[2]=\r\n");
    Open();
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Second.unr", "CTF-Third.unr"}))
        << "one section, the last key";
    SetPlayList({"CTF-Face.unr"});
    ClickControl(cmdSave);
    Click(optMapType(1));
    Click(optMapType(0));
    EXPECT_EQ(ListItems(playList()), Names{"CTF-Face.unr"});
    EXPECT_EQ(ParseIni(game.ReadIni())["botpack.tdmvarnock"].size(), 1u);
}

TEST_F(RobustnessTest, ValuesWithEqualsSemicolonsAndNonAsciiCharacters) {
    game.WriteIni(std::string(OtherSections) + "[Odd]\r\nA=b=c;d\r\nCaf\xE9=na\xEFve \xFC\r\n" +
                  "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Caf\xE9.unr\r\nMaps[1]=CTF-a=b;c.unr\r\nMaps[2]=\r\n");
    game.AddMaps({"CTF-\xDC"
                  "ber.unr"});
    Open();
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Caf\xE9.unr", "CTF-a=b;c.unr"}));
    EXPECT_EQ(ListItems(installed()), Names{"CTF-\xDC"
                                            "ber.unr"});
    SaveAndCheck({"CTF-\xDC"
                  "ber.unr",
                  "CTF-Caf\xE9.unr"});
}

// A registered folder that cannot hold the game is passed over at the start, to the picker (here
// cancelled, which ends the start with the fatal message): nothing in it is read or written.
void ExpectPassedOver() {
    FolderPickerDriver picker({});
    MessageBoxWatcher boxes;
    EXPECT_FALSE(frmMap::Create());
    EXPECT_EQ(picker.Answered().size(), 1u) << "the picker asks";
    EXPECT_EQ(boxes.WaitFor(1).size(), 1u);
    // The window gone, the quit it posts must not end the next start's boxes.
    PumpMessages();
}

TEST_F(RobustnessTest, SystemPathThatIsAFile) {
    RemoveTree(game.folder() + "\\system");
    WriteFile(game.folder() + "\\system", "not a folder");
    game.AddMaps({"CTF-Face.unr"});
    ExpectPassedOver();
    EXPECT_EQ(ReadFile(game.folder() + "\\system"), "not a folder");
}

TEST_F(RobustnessTest, GameFolderThatIsAFile) {
    const std::string file = game.folder() + "\\game.txt";
    WriteFile(file, "not a folder");
    RegisterFolder(file);
    ExpectPassedOver();
    EXPECT_EQ(ReadFile(file), "not a folder");
}

TEST_F(RobustnessTest, FolderValueOfAnotherRegistryType) {
    const DWORD number = 5;
    SetRegValue(HKEY_LOCAL_MACHINE, GameKey, "Folder", REG_DWORD, &number, sizeof number, GameView);
    ExpectPassedOver();

    const char expandable[] = "%SystemDrive%\\UnrealTournament";
    SetRegValue(HKEY_LOCAL_MACHINE, GameKey, "Folder", REG_EXPAND_SZ, expandable, sizeof expandable,
                GameView);
    ExpectPassedOver();
}

} // namespace
