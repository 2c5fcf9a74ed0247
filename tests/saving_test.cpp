#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "mdlTesk.h"

#include <algorithm>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A configuration file such as a game install holds, made by our own hand.
const char RealisticIni[] = "; Unreal Tournament configuration\r\n"
                            "[URL]\r\nProtocol=unreal\r\nMap=Index.unr\r\nPortal=\r\n\r\n"
                            "[Engine.Engine]\r\nGameRenderDevice=SoftDrv.SoftwareRenderDevice\r\n"
                            "Cdpath=D:\\System\\;Extra=1\r\n\r\n"
                            "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old0.unr\r\nMaps[1]=CTF-Old1.unr\r\n"
                            "Maps[7]=CTF-Old7.unr\r\nMapNum=3\r\n\r\n"
                            "[Botpack.TDMVarnock]\r\nMaps[0]=DM-Keep.unr\r\nMaps[1]=DM-Keep2.unr\r\n\r\n"
                            "[Botpack.DeathMatchPlus]\r\nMaps[0]=DM-Other.unr\r\nbChangeLevels=True\r\n\r\n"
                            "[Botpack.ChallengeBotInfo]\r\nBotNames[0]=Dante\r\nBotSkins[0]=a=b;c\r\n";

Pairs Keys(const Names &values) {
    Pairs pairs;
    for (int i = 0; i < 32; ++i)
        pairs.emplace_back("Maps[" + std::to_string(i) + "]",
                           i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : "");
    return pairs;
}

class SavingTest : public MainWindowTest {
  protected:
    IniSections Saved() const { return ParseIni(game.ReadIni()); }
};

TEST_F(SavingTest, EmptyListWrites32EmptyKeys) {
    Open();
    ClickControl(cmdSave);
    EXPECT_EQ(Saved()["botpack.ctfmaplist"], Keys({}));
}

TEST_F(SavingTest, FiveEntriesBlankTheOldValuesAfterThem) {
    game.WriteIni(RealisticIni);
    game.AddMaps({"CTF-New.unr"});
    Open();
    SetPlayList({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr", "CTF-D.unr", "CTF-E.unr"});
    ClickControl(cmdSave);
    auto section = Saved()["botpack.ctfmaplist"];
    const Pairs expected = Keys({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr", "CTF-D.unr", "CTF-E.unr"});
    for (const auto &pair : expected)
        EXPECT_NE(std::find(section.begin(), section.end(), pair), section.end()) << pair.first;
    EXPECT_NE(std::find(section.begin(), section.end(), Pairs::value_type("MapNum", "3")), section.end());
    EXPECT_EQ(section.size(), 33u) << "32 keys and MapNum, no key twice";
}

TEST_F(SavingTest, OtherSectionsKeepAllTheirKeysAndValues) {
    game.WriteIni(RealisticIni);
    IniSections before = ParseIni(RealisticIni);
    Open();
    SetPlayList({"CTF-A.unr"});
    ClickControl(cmdSave);
    IniSections after = Saved();
    before.erase("botpack.ctfmaplist");
    after.erase("botpack.ctfmaplist");
    EXPECT_EQ(after, before);
    EXPECT_EQ(IniHeaders(game.ReadIni()).size(), 6u);
}

TEST_F(SavingTest, Exactly32EntriesAreWrittenAnd33AreRefused) {
    game.WriteIni(RealisticIni);
    Open();
    Names entries;
    for (int i = 0; i < 33; ++i)
        entries.push_back("CTF-" + std::to_string(i) + ".unr");
    SetPlayList(entries);
    const std::string before = game.ReadIni();
    {
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Too Many Maps!");
        EXPECT_EQ(boxes[0].text, "Too many maps in list, MAX is 32!");
        EXPECT_TRUE(boxes[0].hasIcon);
        EXPECT_EQ(boxes[0].buttons, Names{"OK"});
    }
    EXPECT_EQ(game.ReadIni(), before) << "a refused save leaves the file byte for byte";
    ListBox_SetCurSel(playList(), 32);
    ClickControl(cmdRemoveOne);
    ClickControl(cmdSave);
    entries.pop_back();
    EXPECT_EQ(Saved()["botpack.ctfmaplist"].front(), Pairs::value_type("Maps[0]", "CTF-0.unr"));
    Click(optMapType(1));
    Click(optMapType(0));
    EXPECT_EQ(ListItems(playList()), entries);
}

TEST_F(SavingTest, SavedListComesBackAfterReloadAndRestart) {
    game.WriteIni(RealisticIni);
    Open();
    Click(optMapType(2));
    SetPlayList({"DOM-Sesmar.unr", "DOM-Cryptic.unr"});
    ClickControl(cmdSave);
    Click(optMapType(0));
    Click(optMapType(2));
    EXPECT_EQ(ListItems(playList()), (Names{"DOM-Sesmar.unr", "DOM-Cryptic.unr"}));
    DestroyWindow(main());
    Open();
    Click(optMapType(2));
    EXPECT_EQ(ListItems(playList()), (Names{"DOM-Sesmar.unr", "DOM-Cryptic.unr"}));
    EXPECT_EQ(Saved()["botpack.tdmvarnock"],
              (Pairs{{"Maps[0]", "DM-Keep.unr"}, {"Maps[1]", "DM-Keep2.unr"}}));
}

TEST_F(SavingTest, ExistingSectionIsUpdatedInPlaceAndASecondSaveChangesNothing) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\n\r\n[Other]\r\nKey=Value\r\n");
    Open();
    SetPlayList({"CTF-New.unr"});
    ClickControl(cmdSave);
    const std::string first = game.ReadIni();
    const auto headers = IniHeaders(first);
    EXPECT_EQ(headers, (Names{"[Botpack.CTFMapList]", "[Other]"}));
    ClickControl(cmdSave);
    EXPECT_EQ(game.ReadIni(), first);
    EXPECT_EQ(ListItems(playList()), Names{"CTF-New.unr"}) << "the list stays as it was on screen";
}

// Opened by another program without sharing, as an editor or the running game may hold it.
class LockedFile {
  public:
    explicit LockedFile(const std::string &path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~LockedFile() { CloseHandle(handle_); }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

  private:
    HANDLE handle_;
};

TEST_F(SavingTest, FailedWriteIsReportedAndStopsTheSave) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\n");
    Open();
    SetPlayList({"CTF-New.unr"});
    auto expectReported = [&] {
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "VARNOCK");
        EXPECT_EQ(boxes[0].text, "Unable to save the play list to " + game.iniPath() + ".");
        EXPECT_TRUE(boxes[0].hasIcon);
        EXPECT_EQ(ListItems(playList()), Names{"CTF-New.unr"});
    };
    const std::string before = game.ReadIni();
    {
        SCOPED_TRACE("file held open by another program");
        {
            LockedFile lock(game.iniPath());
            expectReported();
        }
        EXPECT_EQ(game.ReadIni(), before);
    }
    {
        SCOPED_TRACE("read-only file");
        SetFileAttributesA(game.iniPath().c_str(), FILE_ATTRIBUTE_READONLY);
        HANDLE probe = CreateFileA(game.iniPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        // Wine run as root writes read-only files all the same, and so does the program then.
        if (probe == INVALID_HANDLE_VALUE)
            expectReported();
        else
            CloseHandle(probe);
        EXPECT_EQ(game.ReadIni(), before);
        SetFileAttributesA(game.iniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    {
        SCOPED_TRACE("no system folder");
        RemoveTree(game.folder() + "\\system");
        expectReported();
        EXPECT_EQ(GetFileAttributesA((game.folder() + "\\system").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(SavingTest, SuccessfulSaveShowsNothing) {
    Open();
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(300);
    EXPECT_TRUE(watcher.Seen().empty());
}

} // namespace
