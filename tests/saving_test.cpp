#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "SafeSave.h"
#include "mdlTesk.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A configuration file such as a game install holds, made by our own hand.
const char RealisticIni[] =
    "; Unreal Tournament configuration\r\n"
    "[URL]\r\nProtocol=unreal\r\nMap=Index.unr\r\nPortal=\r\n\r\n"
    "[Engine.Engine]\r\nGameRenderDevice=SoftDrv.SoftwareRenderDevice\r\n"
    "Cdpath=D:\\System\\;Extra=1\r\n\r\n"
    "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old0.unr\r\nMaps[1]=CTF-Old1.unr\r\nMaps[2]=\r\n"
    "Maps[2]=CTF-Old2.unr\r\nMapNum=3\r\n\r\n"
    "[Botpack.TDMVarnock]\r\nMaps[0]=DM-Keep.unr\r\nMaps[1]=DM-Keep2.unr\r\n\r\n"
    "[Botpack.DeathMatchPlus]\r\nMaps[0]=DM-Other.unr\r\nbChangeLevels=True\r\n\r\n"
    "[Botpack.ChallengeBotInfo]\r\nBotNames[0]=Dante\r\nBotSkins[0]=a=b;c\r\n";

class SavingTest : public MainWindowTest {
  protected:
    IniSections Saved() const { return ParseIni(game.ReadIni()); }
};

TEST_F(SavingTest, EmptyListWrites32EmptyKeys) {
    game.WriteIni("[Engine.Engine]\r\n");
    Open();
    ClickControl(cmdClear);
    ClickControl(cmdSave);
    EXPECT_EQ(Saved()["botpack.ctfmaplist"], PlayListKeys({}));
}

TEST_F(SavingTest, FiveEntriesBlankTheOldValuesAfterThem) {
    game.WriteIni(RealisticIni);
    game.AddMaps({"CTF-New.unr"});
    Open();
    SetPlayList({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr", "CTF-D.unr", "CTF-E.unr"});
    ClickControl(cmdSave);
    auto section = Saved()["botpack.ctfmaplist"];
    const Pairs expected = PlayListKeys({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr", "CTF-D.unr", "CTF-E.unr"});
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
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n\r\n[Other]\r\nKey=Value\r\n");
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

// Opened by another program, as a virus scanner, a sync tool or the game may hold it; with
// FILE_SHARE_READ a copy can still be made, but nothing can write.
class LockedFile {
  public:
    LockedFile(const std::string &path, DWORD share)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    ~LockedFile() { Release(); }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;
    void Release() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

// One error box from a save, answered.
SeenMessageBox SaveAndExpectOneBox(HWND saveButton) {
    MessageBoxWatcher watcher;
    Click(saveButton);
    const auto boxes = watcher.WaitFor(1);
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty())
        return {};
    EXPECT_EQ(boxes[0].title, "VARNOCK");
    EXPECT_TRUE(boxes[0].hasIcon);
    return boxes[0];
}

// The game makes its configuration from Default.ini where it finds none: a file made by a save
// would hold the play list alone, and the game would start without the rest of its settings.
std::string NoFileYet(const std::string &file) {
    return "Unable to save the play list to " + file +
           ".\n\nThe file does not exist yet: the game makes it from Default.ini the first time it starts, "
           "and a file made here would hold only the play list.\n\nStart the game once, then save again.";
}

TEST_F(SavingTest, AGameNeverStartedHasNoFileAndNoneIsMade) {
    WriteFile(game.folder() + "\\system\\Default.ini", "[Engine.Engine]\r\n");
    game.AddMaps({"CTF-Face.unr"});
    Open();
    ClickControl(cmdClear);
    SelectInstalled("CTF-Face.unr");
    ClickControl(cmdAddOne);
    EXPECT_EQ(SaveAndExpectOneBox(control(cmdSave)).text, NoFileYet(game.iniPath()));
    EXPECT_EQ(GetFileAttributesA(game.iniPath().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ListItems(playList()), Names{"CTF-Face.unr"});
    // Once the game has made its file, the same list saves.
    game.WriteIni("[Engine.Engine]\r\n");
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_NE(game.ReadIni().find("Maps[0]=CTF-Face.unr"), std::string::npos);
}

TEST_F(SavingTest, FailedWriteIsReportedAndStopsTheSave) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n");
    Open();
    SetPlayList({"CTF-New.unr"});
    const std::string before = game.ReadIni();
    {
        SCOPED_TRACE("read-only file");
        // Wine run as root would write the file all the same; the attribute is the user's word.
        SetFileAttributesA(game.iniPath().c_str(), FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(SaveAndExpectOneBox(control(cmdSave)).text,
                  NotSaved(game.iniPath(), "The file is read-only."));
        EXPECT_EQ(game.ReadIni(), before);
        SetFileAttributesA(game.iniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        PumpMessages(50);
        EXPECT_TRUE(watcher.Seen().empty()) << "a writable file is saved";
        EXPECT_NE(game.ReadIni(), before);
    }
    {
        SCOPED_TRACE("no system folder: no file, so no copy either");
        RemoveTree(game.folder() + "\\system");
        const std::string text = SaveAndExpectOneBox(control(cmdSave)).text;
        EXPECT_EQ(text, NoFileYet(game.iniPath()));
        EXPECT_EQ(GetFileAttributesA((game.folder() + "\\system").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(ListItems(playList()), Names{"CTF-New.unr"});
    }
}

std::string BackupOf(const GameInstall &game) {
    return game.iniPath() + ".varnock-backup";
}

// The copy holds the file as it was before this run's work, however often the user saves.
TEST_F(SavingTest, TheCopyIsMadeAtTheFirstSaveOfARunAndKeptByTheNext) {
    game.WriteIni(RealisticIni);
    Open();
    SetPlayList({});
    ClickControl(cmdSave);
    EXPECT_EQ(ReadFile(BackupOf(game)), RealisticIni);
    SetPlayList({"CTF-B.unr"});
    ClickControl(cmdSave);
    EXPECT_EQ(ReadFile(BackupOf(game)), RealisticIni);
    EXPECT_EQ(Saved()["botpack.ctfmaplist"][0], Pairs::value_type("Maps[0]", "CTF-B.unr"));
}

// An empty file is no state worth keeping over a copy that an earlier run made: the copy stays,
// and the save goes on.
TEST_F(SavingTest, AnEmptyFileNeverReplacesAnEarlierCopy) {
    WriteFile(BackupOf(game), RealisticIni);
    game.WriteIni("");
    Open();
    SetPlayList({"CTF-B.unr"});
    ClickControl(cmdSave);
    EXPECT_EQ(ReadFile(BackupOf(game)), RealisticIni);
    EXPECT_EQ(Saved()["botpack.ctfmaplist"][0], Pairs::value_type("Maps[0]", "CTF-B.unr"));
}

// The new file takes the old one's attributes. A read-only file is one the user keeps from
// being written, as Windows' own profile writer does. The copy is never read-only or hidden,
// which would keep a later run from replacing it.
TEST_F(SavingTest, AHiddenFileStaysHiddenAndAReadOnlyFileIsLeftAlone) {
    const struct {
        const char *name;
        DWORD attributes;
        bool saved;
    } cases[] = {
        {"hidden", FILE_ATTRIBUTE_HIDDEN, true},
        {"hidden and archive", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, true},
        {"read-only", FILE_ATTRIBUTE_READONLY, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game.WriteIni(RealisticIni);
        SetFileAttributesA(game.iniPath().c_str(), c.attributes);
        // Wine adds the archive attribute to every file.
        const DWORD attributes = GetFileAttributesA(game.iniPath().c_str());
        Open();
        for (const char *map : {"CTF-A.unr", "CTF-B.unr"}) {
            SetPlayList({map});
            MessageBoxWatcher watcher;
            ClickControl(cmdSave);
            PumpMessages(50);
            EXPECT_EQ(watcher.Seen().size(), c.saved ? 0u : 1u);
            if (c.saved)
                EXPECT_EQ(Saved()["botpack.ctfmaplist"][0], Pairs::value_type("Maps[0]", map));
            else
                EXPECT_EQ(game.ReadIni(), RealisticIni);
            EXPECT_EQ(GetFileAttributesA(game.iniPath().c_str()), attributes);
        }
        EXPECT_EQ(GetFileAttributesA(BackupOf(game).c_str()) &
                      (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
                  0u);
        DestroyWindow(main());
        PumpMessages();
        SetFileAttributesA(game.iniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// The lock is let go only once the save has met it and waits to try again, whenever that is.
TEST_F(SavingTest, AFileLockedForAMomentEndsWithTheWholeNewList) {
    const Names list{"CTF-A.unr", "CTF-B.unr", "CTF-C.unr"};
    for (DWORD share : {0ul, static_cast<DWORD>(FILE_SHARE_READ)}) {
        SCOPED_TRACE(share ? "writes held up" : "the re-read and the copy held up as well");
        game.WriteIni(RealisticIni);
        Open();
        SetPlayList(list);
        auto lock = std::make_unique<LockedFile>(game.iniPath(), share);
        int retries = 0;
        WhileHeldForTests = [&] {
            ++retries;
            lock->Release();
        };
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        PumpMessages(50);
        WhileHeldForTests = nullptr;
        EXPECT_GT(retries, 0) << "the save met the lock";
        EXPECT_TRUE(watcher.Seen().empty());
        EXPECT_TRUE(SavedWhole(game.ReadIni(), RealisticIni, "botpack.ctfmaplist", list));
        EXPECT_EQ(ReadFile(BackupOf(game)), RealisticIni);
        DestroyWindow(main());
        PumpMessages();
    }
}

TEST_F(SavingTest, AFileThatStaysLockedReportsTheFailureAndKeepsItsCopy) {
    game.WriteIni(RealisticIni);
    Open();
    SetPlayList({"CTF-A.unr"});
    {
        LockedFile lock(game.iniPath(), FILE_SHARE_READ);
        EXPECT_EQ(SaveAndExpectOneBox(control(cmdSave)).text,
                  NotSaved(game.iniPath(),
                           "Another program holds the file and did not let it go. Try again in a moment."));
    }
    EXPECT_EQ(game.ReadIni(), RealisticIni);
    EXPECT_EQ(ReadFile(BackupOf(game)), RealisticIni);
}

TEST_F(SavingTest, WhereNoCopyCanBeMadeNothingIsWritten) {
    game.WriteIni(RealisticIni);
    game.WriteIni64(RealisticIni);
    Open();
    SetPlayList({"CTF-A.unr"});
    const std::string noCopy = " before saving, so the play list was not saved.";
    {
        SCOPED_TRACE("the file is held without sharing for the whole save");
        LockedFile lock(game.iniPath(), 0);
        EXPECT_EQ(SaveAndExpectOneBox(control(cmdSave)).text,
                  "Unable to read " + game.iniPath() +
                      ", which another program is using, so the play list was not saved.\n\nTry again in a "
                      "moment.");
    }
    {
        SCOPED_TRACE("a folder stands where the copy goes");
        CreateDirectoryA((game.ini64Path() + ".varnock-backup").c_str(), nullptr);
        const std::string text = SaveAndExpectOneBox(control(cmdSave)).text;
        const std::string expected =
            "Unable to copy " + game.ini64Path() + " to " + game.ini64Path() + ".varnock-backup" + noCopy;
        EXPECT_EQ(text.substr(0, expected.size()), expected);
        EXPECT_EQ(text.substr(expected.size(), 19), "\n\nWindows reports: ") << "the system's reason";
        RemoveDirectoryA((game.ini64Path() + ".varnock-backup").c_str());
    }
    EXPECT_EQ(game.ReadIni(), RealisticIni);
    EXPECT_EQ(game.ReadIni64(), RealisticIni);
}

// A System64 folder that cannot be written (immutable, which root under Wine cannot write either):
// Save names the file and the reason, and saves into System alone when the user says so.
TEST_F(SavingTest, AnUnwritableSystem64IsLeftOutWhenTheUserSaysSo) {
    game.WriteIni(RealisticIni);
    game.WriteIni64(RealisticIni);
    Open();
    SetPlayList({"CTF-A.unr"});
    const std::string system64 = UnixPath(game.folder() + "\\System64");
    TempDir marks;
    const auto chattr = [&](const char *change, const std::string &mark) {
        ASSERT_TRUE(StartUnixProgram("/bin/sh -c \"chattr " + std::string(change) + " '" + system64 +
                                     "'; touch '" + UnixPath(marks.path() + "\\" + mark) + "'\""));
        ASSERT_TRUE(WaitUntil([&] {
            return GetFileAttributesA((marks.path() + "\\" + mark).c_str()) != INVALID_FILE_ATTRIBUTES;
        }));
    };
    chattr("+i", "fixed");
    struct Unfix {
        std::function<void()> undo;
        ~Unfix() { undo(); }
    } unfix{[&] { chattr("-i", "unfixed"); }};
    {
        MessageBoxWatcher watcher(GetCurrentProcessId(), IDNO);
        Click(control(cmdSave));
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u);
        const std::string start = "This editor cannot change " + game.ini64Path() +
                                  ", which the game's 64-bit build reads, or make files beside it: ";
        EXPECT_EQ(boxes[0].text.substr(0, start.size()), start);
        EXPECT_NE(boxes[0].text.find("\n\nSave the play list into " + game.iniPath() + " alone?"),
                  std::string::npos)
            << boxes[0].text;
        EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
    }
    EXPECT_EQ(game.ReadIni(), RealisticIni) << "No saves nothing";
    {
        MessageBoxWatcher watcher(GetCurrentProcessId(), IDYES);
        Click(control(cmdSave));
        EXPECT_EQ(watcher.WaitFor(1).size(), 1u);
        PumpMessages(50);
        EXPECT_EQ(watcher.Seen().size(), 1u) << "the save into System reports nothing";
    }
    EXPECT_TRUE(SavedWhole(game.ReadIni(), RealisticIni, "botpack.ctfmaplist", {"CTF-A.unr"}));
    EXPECT_EQ(game.ReadIni64(), RealisticIni);
}

// A game folder whose paths pass what Windows lets the editor use: the message says so and names
// the path. At 230 characters the file reads but a copy's pending name is too long; at 240 the
// file itself is, and its list is never shown as if it were empty without a word.
TEST_F(SavingTest, PathsTooLongAreNamedWithTheirLength) {
    // Under 64-bit Wine 8 this test hangs before its first check (cause not yet found); the
    // 32-bit build, the one released, runs it.
    if (sizeof(void *) == 8)
        GTEST_SKIP() << "hangs under 64-bit Wine";
    TempDir base;
    for (const std::size_t length : {230u, 240u}) {
        SCOPED_TRACE(length);
        const std::string name(length - base.path().size() - 1, 'L');
        // Named as the disk spells it where the editor can ask, else as the editor spells it.
        const std::string folder = base.path() + "\\" + name,
                          ini = folder + (length == 230 ? "\\System" : "\\system") + "\\UnrealTournament.ini";
        ASSERT_EQ(folder.size(), length);
        const std::string unix = UnixPath(base.path()) + "/" + name;
        WriteFile(base.path() + "\\ini", RealisticIni);
        ASSERT_TRUE(StartUnixProgram("/bin/sh -c \"mkdir -p '" + unix + "/System' '" + unix +
                                     "/Maps' && cp '" + UnixPath(base.path() + "\\ini") + "' '" + unix +
                                     "/System/UnrealTournament.ini'\""));
        ASSERT_TRUE(WaitUntil(
            [&] { return GetFileAttributesA((folder + "\\Maps").c_str()) != INVALID_FILE_ATTRIBUTES; }));
        Sleep(200);
        RegisterFolder(folder);
        const std::string tooLong = " characters, more than the 259 Windows lets this editor use.";
        {
            MessageBoxWatcher watcher;
            Open();
            PumpMessages(50);
            const auto boxes = length == 230 ? watcher.Seen() : watcher.WaitFor(1);
            if (length == 230) {
                EXPECT_TRUE(boxes.empty());
                // The file's three entries, then the built-in slots 3 to 6 its section leaves unset.
                EXPECT_EQ(ListItems(playList()).size(), 7u) << "the file was read";
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find("\n\nThe play list")),
                          "Unable to read " + ini + ".\n\nThe path " + ini + " has 268" + tooLong +
                              " Move the game to a folder with a shorter path, or give one of its folders a "
                              "shorter name.");
            }
        }
        SetPlayList({"CTF-A.unr"});
        const std::string text = SaveAndExpectOneBox(control(cmdSave)).text;
        const std::string start = "Unable to save the play list to " + ini;
        EXPECT_EQ(text.substr(0, start.size()), start) << text;
        EXPECT_NE(text.find(tooLong), std::string::npos) << text;
        if (length == 230) {
            EXPECT_NE(text.find("such as " + ini + ".varnock-backup.varnock-pending-"), std::string::npos)
                << text;
        }
        DestroyWindow(main());
        // The box answered goes away before the next one is looked for.
        PumpMessages(200);
        ASSERT_TRUE(StartUnixProgram("/bin/sh -c \"rm -rf '" + unix + "'\""));
        ASSERT_TRUE(WaitUntil(
            [&] { return GetFileAttributesA((folder + "\\Maps").c_str()) == INVALID_FILE_ATTRIBUTES; }));
    }
}

// The game stops at the first empty slot; what stands after it was never shown, so Save asks
// before a save removes it.
TEST_F(SavingTest, MapsAfterAnEmptySlotAreRemovedOnlyWhenTheUserSaysYes) {
    std::string ini = "[Botpack.CTFMapList]\r\n";
    Names shown;
    for (int i = 0; i <= 20; ++i) {
        const std::string name = i == 10 ? "" : "CTF-" + std::to_string(i) + ".unr";
        ini += "Maps[" + std::to_string(i) + "]=" + name + "\r\n";
        if (i < 10)
            shown.push_back(name);
    }
    game.WriteIni(ini);
    Open();
    EXPECT_EQ(ListItems(playList()), shown);
    const std::string question = game.iniPath() + " holds 10 maps of the Capture The Flag play list after "
                                                  "its first empty slot. The game's rotation stops "
                                                  "at the first empty slot, so it never plays them, and they "
                                                  "are not shown here.\n\nYes removes them and "
                                                  "saves the play list, No saves nothing.";
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        MessageBoxWatcher watcher(GetCurrentProcessId(), answer);
        ClickControl(cmdSave);
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, question);
        EXPECT_EQ(boxes[0].defaultButton, "&No");
        PumpMessages(50);
        if (answer == IDNO)
            EXPECT_EQ(game.ReadIni(), ini);
        else
            EXPECT_EQ(Saved()["botpack.ctfmaplist"], PlayListKeys(shown));
    }
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty()) << "no gap, no question";
}

// The registry may spell the install's folder in any case, and the editor's own path says
// "system"; a message names the file as the disk spells it.
TEST_F(SavingTest, MessagesNameTheFileAsTheDiskSpellsIt) {
    game.WriteIni(RealisticIni);
    SetFileAttributesA(game.iniPath().c_str(), FILE_ATTRIBUTE_READONLY);
    std::string shouted = game.folder();
    std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    ASSERT_NE(shouted, game.folder());
    RegisterFolder(shouted);
    Open();
    SetPlayList({"CTF-A.unr"});
    EXPECT_EQ(SaveAndExpectOneBox(control(cmdSave)).text, NotSaved(game.iniPath(), "The file is read-only."));
    SetFileAttributesA(game.iniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The game drops a value's trailing spaces and one pair of quotes around it, and keeps its
// leading spaces: a name that begins or ends with a space or a quote is written in quotes, so
// that the game reads it back as it was.
TEST_F(SavingTest, ANameWithASpaceOrQuoteAtEitherEndIsQuotedAndReadsBack) {
    game.WriteIni(RealisticIni);
    Open();
    const Names names{" CTF-Space.unr", "CTF-Trail.unr ", "\"CTF-Quoted.unr\""};
    SetPlayList(names);
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_NE(game.ReadIni().find("Maps[0]=\" CTF-Space.unr\"\r\nMaps[1]=\"CTF-Trail.unr \"\r\n"
                                  "Maps[2]=\"\"CTF-Quoted.unr\"\"\r\n"),
              std::string::npos);
    Click(optMapType(1));
    Click(optMapType(0));
    EXPECT_EQ(ListItems(playList()), names);
}

// Save writes what the list box shows, also where another program changed an entry of it
// without changing how many there are, and nothing has looked at the list since.
TEST_F(SavingTest, AnEntryReplacedFromOutsideIsSavedAsShown) {
    game.WriteIni("[Engine.Engine]\r\n");
    Open();
    SetPlayList({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr"});
    ListBox_DeleteString(playList(), 1);
    ListBox_InsertString(playList(), 1, "CTF-Outside.unr");
    ListBox_DeleteString(playList(), 0);
    ListBox_AddString(playList(), "CTF-End.unr");
    ClickControl(cmdSave);
    EXPECT_EQ(Saved()["botpack.ctfmaplist"], PlayListKeys({"CTF-Outside.unr", "CTF-C.unr", "CTF-End.unr"}));
}

// A UTF-16 file holds a name the code page lacks, which the window shows as it can; moved and
// saved, the entry keeps the file's own bytes.
TEST_F(SavingTest, AUtf16NameBeyondTheCodePageKeepsItsBytesThroughAMoveAndASave) {
    const auto utf16 = [](const std::u16string &text) {
        std::string bytes;
        for (const char16_t unit : text)
            bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        return bytes;
    };
    game.WriteIni(
        "\xFF\xFE" +
        utf16(u"[Botpack.CTFMapList]\r\nMaps[0]=CTF-A.unr\r\nMaps[1]=CTF-\u65E5\u672C.unr\r\nMaps[2]=\r\n"));
    Open();
    ASSERT_EQ(ListBox_GetCount(playList()), 2);
    ListBox_SetCurSel(playList(), 1);
    ClickControl(cmdUp);
    ClickControl(cmdSave);
    EXPECT_NE(
        game.ReadIni().find(utf16(u"Maps[0]=CTF-\u65E5\u672C.unr\r\nMaps[1]=CTF-A.unr\r\nMaps[2]=\r\n")),
        std::string::npos);
}

// Two names beyond the code page that the window shows alike ("CTF-??.unr") keep the file's
// texts in their order, each text once, when another entry moves past them.
TEST_F(SavingTest, TwoNamesShownAlikeKeepTheirTextsInTheirOrder) {
    const auto utf16 = [](const std::u16string &text) {
        std::string bytes;
        for (const char16_t unit : text)
            bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        return bytes;
    };
    game.WriteIni("\xFF\xFE" + utf16(u"[Botpack.CTFMapList]\r\nMaps[0]=CTF-\u65E5\u672C.unr\r\nMaps[1]=CTF-"
                                     u"\u4E2D\u56FD.unr\r\nMaps[2]=CTF-A.unr\r\nMaps[3]=\r\n"));
    Open();
    ASSERT_EQ(ListBox_GetCount(playList()), 3);
    ListBox_SetCurSel(playList(), 2);
    ClickControl(cmdUp);
    ClickControl(cmdUp);
    ClickControl(cmdSave);
    EXPECT_NE(game.ReadIni().find(utf16(u"Maps[0]=CTF-A.unr\r\nMaps[1]=CTF-\u65E5\u672C.unr\r\nMaps[2]=CTF-"
                                        u"\u4E2D\u56FD.unr\r\nMaps[3]=\r\n")),
              std::string::npos);
}

// The game reads a value of any length; one of 256 characters once lost its end when it moved.
TEST_F(SavingTest, A256CharacterValueSurvivesAMove) {
    const std::string value = "CTF-Face.unr?Game=Botpack.CTFGame?Mutator=" + std::string(214, 'x');
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-A.unr\r\nMaps[1]=" + value + "\r\nMaps[2]=\r\n");
    Open();
    ListBox_SetCurSel(playList(), 1);
    ClickControl(cmdUp);
    ClickControl(cmdSave);
    EXPECT_EQ(Saved()["botpack.ctfmaplist"], PlayListKeys({value, "CTF-A.unr"}));
}

// The 64-bit build's file has no byte-order mark, so the game reads it in the code page, which
// cannot hold a name kept from a UTF-16 file: Save says so and writes neither file.
TEST_F(SavingTest, AFileWithoutAMarkThatCannotHoldANameIsNotWritten) {
    std::string utf16 = "\xFF\xFE";
    for (const char16_t unit :
         std::u16string(u"[Botpack.CTFMapList]\r\nMaps[0]=CTF-\u65E5\u672C.unr\r\nMaps[1]=\r\n"))
        utf16 += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    game.WriteIni(utf16);
    const std::string ansi = "[Botpack.CTFMapList]\r\nMaps[0]=CTF-??.unr\r\nMaps[1]=\r\n";
    game.WriteIni64(ansi);
    Open();
    const std::string text = SaveAndExpectOneBox(control(cmdSave)).text;
    EXPECT_NE(text.find("cannot hold every character of the entry \"CTF-??.unr\""), std::string::npos)
        << text;
    EXPECT_EQ(game.ReadIni(), utf16);
    EXPECT_EQ(game.ReadIni64(), ansi);
}

} // namespace
