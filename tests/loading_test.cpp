#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "AsciiCase.h"
#include "FileSearch.h"
#include "MapDetailsReading.h"
#include "MapTips.h"
#include "mdlTesk.h"

#include <algorithm>
#include <set>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

std::string Section(const std::string &header, int keys, const std::string &prefix = "CTF-Map") {
    std::string text = "[" + header + "]\r\n";
    for (int i = 0; i < keys; ++i)
        text += "Maps[" + std::to_string(i) + "]=" + prefix + std::to_string(i) + ".unr\r\n";
    // An empty slot ends the list; without one the game plays its built-in entries after it.
    if (keys < 32)
        text += "Maps[" + std::to_string(keys) + "]=\r\n";
    return text;
}

class LoadingTest : public MainWindowTest {};

TEST_F(LoadingTest, PlayListEndsAtTheFirstEmptySlotAndAMissingKeyPlaysTheBuiltInEntry) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\nMaps[1]=CTF-Coret.unr\r\nMaps[2]=\r\n"
                  "Maps[2]=NotInstalled.unr\r\nMaps[3]=\r\nMaps[4]=CTF-Niven.unr\r\n");
    Open();
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Face.unr", "CTF-Coret.unr", "NotInstalled.unr"}));
    EXPECT_EQ(Count(1), "3");
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\nMaps[2]=CTF-Niven.unr\r\n");
    Click(optMapType(1));
    Click(optMapType(0));
    EXPECT_EQ(ListItems(playList()),
              (Names{"CTF-Face.unr", "CTF-Command.unr", "CTF-Niven.unr", "CTF-Gauntlet.unr", "CTF-Dreary.unr",
                     "CTF-LavaGiant.unr", "CTF-November.unr"}));
}

// A key Maps[32] is written only by a game that plays longer lists.
TEST_F(LoadingTest, ReadsAll32KeysAndMoreWhereTheFileHasLongerLists) {
    game.WriteIni(Section("Botpack.CTFMapList", 32));
    Open();
    EXPECT_EQ(ListBox_GetCount(playList()), 32);
    EXPECT_EQ(ListItems(playList()).back(), "CTF-Map31.unr");
    EXPECT_EQ(Count(1), "32");
    EXPECT_FALSE(TooManyMaps);
    game.WriteIni(Section("Botpack.CTFMapList", 33));
    Click(optMapType(1));
    Click(optMapType(0));
    EXPECT_EQ(ListItems(playList()).back(), "CTF-Map32.unr");
    EXPECT_EQ(Count(1), "33");
    EXPECT_FALSE(TooManyMaps);
}

// The game plays its built-in list until a list is saved.
TEST_F(LoadingTest, MissingFileOrSectionGivesTheBuiltInList) {
    const Names builtIn{"CTF-Gauntlet.unr", "CTF-Command.unr",   "CTF-Coret.unr",   "CTF-Gauntlet.unr",
                        "CTF-Dreary.unr",   "CTF-LavaGiant.unr", "CTF-November.unr"};
    Open();
    EXPECT_EQ(ListItems(playList()), builtIn);
    game.WriteIni(Section("Botpack.DOMVarnock", 2, "DOM-"));
    Click(optMapType(1));
    Click(optMapType(0));
    EXPECT_EQ(ListItems(playList()), builtIn);
    EXPECT_EQ(Count(1), "7");
}

TEST_F(LoadingTest, SectionHeaderCaseDoesNotMatter) {
    Open();
    for (const char *header : {"botpack.ctfmaplist", "BotPack.CTFMapList", "BOTPACK.CTFMAPLIST"}) {
        game.WriteIni(Section(header, 2));
        Click(optMapType(1));
        Click(optMapType(0));
        EXPECT_EQ(ListBox_GetCount(playList()), 2) << header;
    }
}

TEST_F(LoadingTest, ValuesAreSeenWhole) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=" + std::string(300, 'v') + "\r\nMaps[1]=\r\n");
    Open();
    EXPECT_EQ(ListItems(playList()), Names{std::string(300, 'v')});
}

// Listed in the order the search gives, which under Wine (and on NTFS) is alphabetical
// without regard to case. "CTF-Face.unr_old" and "CTF-Niven.unrx" match the pattern only
// through their short names, such as "CTF-FA~1.UNR".
TEST_F(LoadingTest, InstalledListHoldsTheMatchingNormalFilesInSearchOrder) {
    game.AddMaps({"CTF-Face.unr", "CTF-Coret.unr", "ctf-lower.unr", "CTF-ReadOnly.unr"});
    SetFileAttributesA((game.folder() + "\\maps\\CTF-ReadOnly.unr").c_str(), FILE_ATTRIBUTE_READONLY);
    game.AddMaps({"CTF-Hidden.unr"}, FILE_ATTRIBUTE_HIDDEN);
    game.AddMaps({"CTF-System.unr"}, FILE_ATTRIBUTE_SYSTEM);
    game.AddMapFolder("CTF-Folder.unr");
    game.AddMaps({"DM-Deck16.unr", "CTF-Notes.txt", "Entry.unr", "CTF-Face.unr_old", "CTF-Niven.unrx"});
    Open();
    EXPECT_EQ(ListItems(installed()),
              (Names{"CTF-Coret.unr", "CTF-Face.unr", "ctf-lower.unr", "CTF-ReadOnly.unr"}));
    EXPECT_EQ(Count(0), "4");
}

// Names the ANSI code page cannot hold are found all the same, each by a name that reaches its
// own file (its short name), and marked; a save writes only names that reach a file.
TEST_F(LoadingTest, NamesOutsideTheCodePageAreListedByNamesThatReachTheirFiles) {
    const std::wstring maps(game.folder().begin(), game.folder().end());
    for (const wchar_t *name :
         {L"CTF-\u65E5\u672C.unr", L"CTF-\u4E2D\u56FD.unr", L"CTF-\u0141\u00F3d\u017A.unr"}) {
        const HANDLE file = CreateFileW((maps + L"\\Maps\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, "x", 1, &written, nullptr);
        CloseHandle(file);
    }
    game.AddMaps({"CTF-Plain.unr"});
    game.WriteIni("[Engine.Engine]\r\n");
    Open();
    const std::vector<std::string> listed = ListItems(installed());
    ASSERT_EQ(listed.size(), 4u);
    std::set<std::string> distinct;
    for (const std::string &name : listed) {
        const std::string path = game.folder() + "\\Maps\\" + name;
        EXPECT_EQ(name.find('?'), std::string::npos) << name;
        EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << name;
        EXPECT_EQ(frmMap::EntryMarks(0, name), name == "CTF-Plain.unr" ? "" : "(short name)") << name;
        distinct.insert(AsciiLowerCase(name));
    }
    EXPECT_EQ(distinct.size(), 4u) << "each reaches its own file";
    SetPlayList(listed);
    MessageBoxWatcher watcher;
    Click(control(frmMap::cmdSave));
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty());
    const std::string ini = game.ReadIni();
    for (const std::string &name : listed)
        EXPECT_NE(ini.find("=" + name + "\r\n"), std::string::npos) << name;
    EXPECT_EQ(ini.find('?'), std::string::npos);
}

// A volume that keeps no short names (Wine makes one for every long name, so the test takes them
// away as each file is found): a name outside the code page is listed greyed by a name that
// reaches no file, its tip says why, and no way of adding it adds it.
TEST_F(LoadingTest, ANameOutsideTheCodePageWithoutAShortNameIsListedGreyedAndNeverAdded) {
    const std::wstring maps(game.folder().begin(), game.folder().end());
    const HANDLE file = CreateFileW((maps + L"\\Maps\\CTF-\u65E5\u672C.unr").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    game.AddMaps({"CTF-Plain.unr"});
    game.WriteIni("[Engine.Engine]\r\n");
    DeleteFileA(MapDetailsCachePath().c_str());
    {
        struct NoShortNames {
            NoShortNames() {
                WhileSearchingForTests = [](WIN32_FIND_DATAW &found) { found.cAlternateFileName[0] = L'\0'; };
            }
            ~NoShortNames() { WhileSearchingForTests = nullptr; }
            NoShortNames(const NoShortNames &) = delete;
            NoShortNames &operator=(const NoShortNames &) = delete;
        } noShortNames;
        Open();
    }
    SetPlayList({});
    const std::string unreachable = "CTF-??.unr";
    ASSERT_EQ(ListItems(installed()), (Names{"CTF-Plain.unr", unreachable}));
    EXPECT_EQ(GetFileAttributesA((game.folder() + "\\Maps\\" + unreachable).c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(EntryMarks(0, unreachable), "(cannot be added)");
    EXPECT_EQ(EntryMarks(1, unreachable), "(not installed)");
    const std::wstring description = MapEntryDescription(installed(), 1);
    EXPECT_NE(
        description.find(L"cannot be added: letters of its file name are outside the system's code page"),
        std::wstring::npos);
    EXPECT_NE(description.find(L"keeps no short name"), std::wstring::npos);
    const auto unchanged = [&](const char *how) {
        EXPECT_EQ(ListItems(playList()), Names{}) << how;
        EXPECT_EQ(Count(1), "0") << how;
    };
    SelectInstalled(unreachable);
    ClickControl(cmdAddOne);
    unchanged("the Add button");
    DoubleClickItem(installed(), 1);
    unchanged("a double click");
    // Where a drag onto the play list and the menu's "Add selected" come to.
    InsertSelectedInstalledMaps(0);
    unchanged("a drag or the menu");
    ListBox_SetSel(installed(), TRUE, -1);
    ClickControl(cmdAddOne);
    EXPECT_EQ(ListItems(playList()), Names{"CTF-Plain.unr"}) << "the map that can be added is";
    MessageBoxWatcher watcher;
    Click(control(cmdSave));
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(game.ReadIni().find('?'), std::string::npos);
    // Its details are not read either: the details cache, once written, names only the other map.
    const std::string cache = MapDetailsCachePath();
    ASSERT_TRUE(WaitUntil([&] {
        PumpMessages();
        return ReadFile(cache).find("CTF-Plain.unr") != std::string::npos;
    }));
    EXPECT_EQ(ReadFile(cache).find(unreachable), std::string::npos);
}

TEST_F(LoadingTest, NoMatchingMapsGivesAnEmptyInstalledList) {
    game.AddMaps({"DM-Deck16.unr"});
    Open();
    EXPECT_EQ(ListBox_GetCount(installed()), 0);
    EXPECT_EQ(Count(0), "0");
}

TEST_F(LoadingTest, EachMapTypeReadsItsSectionAndPattern) {
    game.WriteIni(Section("Botpack.CTFMapList", 1, "CTF-") + Section("Botpack.TDMVarnock", 2, "DM-") +
                  Section("Botpack.DOMVarnock", 3, "DOM-") + Section("Botpack.ASVarnock", 4, "AS-"));
    game.AddMaps({"CTF-A.unr", "DM-A.unr", "DM-B.unr", "DOM-A.unr", "as-lower.unr", "AS-B.unr", "TDM-X.unr"});
    Open();
    const struct {
        int index;
        std::size_t playList;
        Names installedMaps;
    } rows[] = {
        {1, 2, {"DM-A.unr", "DM-B.unr"}},
        {2, 3, {"DOM-A.unr"}},
        {3, 4, {"AS-B.unr", "as-lower.unr"}},
        {0, 1, {"CTF-A.unr"}},
    };
    for (const auto &row : rows) {
        Click(optMapType(row.index));
        EXPECT_EQ(CurrentMapType, row.index);
        EXPECT_EQ(ListItems(playList()).size(), row.playList) << row.index;
        Names shown = ListItems(installed());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, row.installedMaps) << row.index;
        EXPECT_EQ(ListBox_GetCurSel(playList()), LB_ERR);
    }
    EXPECT_EQ(ListItems(playList()), Names{"CTF-0.unr"});
}

TEST_F(LoadingTest, ReselectingTheSelectedMapTypeKeepsEdits) {
    game.WriteIni(Section("Botpack.CTFMapList", 2));
    Open();
    frmMap::cmdClear_Click();
    Click(optMapType(0));
    EXPECT_EQ(ListBox_GetCount(playList()), 0) << "the cleared list was not reloaded";
    const MessageBoxWatcher dropEdits(GetCurrentProcessId(), IDNO);
    Click(optMapType(2));
    Click(optMapType(0));
    EXPECT_EQ(ListBox_GetCount(playList()), 2) << "a change of map type loads";
}

// The folder comes from the test run (a Unix path under Wine), since making 33,000 files
// from inside Wine takes minutes.
// The width of `text` in the list's own font, as GDI measures it.
LONG WidthIn(HWND list, const std::string &text) {
    HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, GetWindowFont(list));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return size.cx;
}

// Each list scrolls sideways as far as its widest entry, and a little more. Names alike but for
// their digits, and names of equal length but other letters, are among them.
TEST_F(LoadingTest, EachListScrollsSidewaysAsFarAsItsWidestEntry) {
    const Names installedNames{"CTF-1.unr",        "CTF-11111111.unr", "CTF-99999999.unr",
                               "CTF-iiiiiiii.unr", "CTF-WWWWWWWW.unr", "CTF-2.unr"};
    game.AddMaps(installedNames);
    game.WriteIni(
        "[Botpack.CTFMapList]\r\nMaps[0]=CTF-1.unr\r\nMaps[1]=CTF-MMMM1.unr\r\nMaps[2]=CTF-1111.unr\r\n");
    Open();
    for (HWND list : {installed(), playList()}) {
        LONG widest = 0;
        for (const std::string &entry : ListItems(list))
            widest = std::max(widest, WidthIn(list, entry));
        EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), widest + 4);
    }
    SelectInstalled("CTF-WWWWWWWW.unr");
    cmdAddOne_Click();
    EXPECT_EQ(SendMessageA(playList(), LB_GETHORIZONTALEXTENT, 0, 0),
              WidthIn(playList(), "CTF-WWWWWWWW.unr") + 4)
        << "an entry added widens it";
}

TEST_F(LoadingTest, MoreThan32767MapFilesLoadWhole) {
    const char *folder = getenv("VARNOCK_MANY_MAPS");
    if (!folder)
        GTEST_SKIP() << "VARNOCK_MANY_MAPS names no folder";
    RegisterFolder(NativePath(folder));
    Open();
    EXPECT_EQ(ListBox_GetCount(installed()), 33001);
    EXPECT_EQ(Count(0), "33001");
}

} // namespace
