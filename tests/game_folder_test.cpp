#include "FolderPickerDriver.h"
#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"
#include "ProgramProcess.h"

#include "GameFolderSearch.h"
#include "mdlTesk.h"

namespace {

constexpr char VarnockKey[] = "Software\\Varnock";

std::string Title(const std::string &folder) {
    return std::string(frmMap::Caption) + " - " + folder;
}

std::string ChosenInRegistry() {
    std::string value;
    return GetRegString(HKEY_CURRENT_USER, VarnockKey, "Game Folder", value) ? value : "(none)";
}

class StartupTest : public MainWindowTest {
  protected:
    void Unregister() const { DeleteRegKey(HKEY_LOCAL_MACHINE, "Software\\Unreal Technology", GameView); }
};

// Where the editor's own file stands decides, when nothing else does.
TEST_F(StartupTest, TheInstallAProgramStandsInIsItsSystemSystem64OrRootFolder) {
    GameInstall fresh; // System and Maps, no configuration yet, as before the game's first run
    TempDir elsewhere;
    TempDir systemOnly;
    CreateDirectoryA((systemOnly.path() + "\\System").c_str(), nullptr);
    game.WriteIni("");
    CreateDirectoryA((game.folder() + "\\System64").c_str(), nullptr);
    struct Case {
        std::string program, install;
    };
    const Case cases[] = {
        {game.folder() + "\\System\\varnock.exe", game.folder()},
        {game.folder() + "\\system64\\varnock.exe", game.folder()},
        {game.folder() + "\\varnock.exe", game.folder()},
        {fresh.folder() + "\\System\\varnock.exe", fresh.folder()},
        {game.folder() + "\\maps\\varnock.exe", ""},
        {elsewhere.path() + "\\varnock.exe", ""},
        {systemOnly.path() + "\\System\\varnock.exe", ""},
        {systemOnly.path() + "\\varnock.exe", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GameFolderOfProgram(c.program), c.install) << c.program;
}

// The program file copied into a game's System folder, with no install registered.
TEST_F(StartupTest, TheEditorInAGamesSystemFolderEditsThatGame) {
    Unregister();
    game.AddMaps({"CTF-Here.unr"});
    const std::string copy = game.folder() + "\\System\\varnock.exe";
    ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), copy.c_str(), FALSE));
    {
        ProgramProcess program(copy);
        HWND window = program.FindWindowByCaption(frmMap::Caption, 20000);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(WindowText(window), Title(game.folder()));
        EXPECT_EQ(ListBox_GetCount(GetDlgItem(window, frmMap::lstMaps0)), 1);
        SendMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.WaitForExit(20000));
    }
    EXPECT_EQ(ChosenInRegistry(), "(none)") << "a folder found is not a folder chosen";
}

TEST_F(StartupTest, ThePickerAsksUntilAFolderHoldsTheGame) {
    Unregister();
    game.AddMaps({"CTF-Picked.unr"});
    TempDir empty;
    TempDir systemOnly;
    CreateDirectoryA((systemOnly.path() + "\\System").c_str(), nullptr);
    MessageBoxWatcher boxes;
    // The game's System folder stands for its install.
    FolderPickerDriver picker({empty.path(), systemOnly.path(), game.folder() + "\\System"});
    Open();
    ASSERT_EQ(picker.Answered().size(), 3u);
    EXPECT_EQ(picker.Answered()[0], nullptr) << "no window is shown yet";
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 2u);
    const std::string advice = "\n\nChoose the game's own folder, the one that holds System and Maps.";
    EXPECT_EQ(seen[0].text,
              empty.path() + " does not hold Unreal Tournament: it has no System folder." + advice);
    EXPECT_EQ(seen[1].text, systemOnly.path() +
                                " does not hold Unreal Tournament: its System folder has no "
                                "UnrealTournament.ini, and it has no Maps folder." +
                                advice);
    EXPECT_EQ(seen[0].title, "VARNOCK");
    EXPECT_EQ(seen[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(WindowText(main()), Title(game.folder()));
    EXPECT_EQ(GameFolder, game.folder());
    EXPECT_EQ(ListItems(installed()), std::vector<std::string>{"CTF-Picked.unr"});
    EXPECT_EQ(ChosenInRegistry(), game.folder());
}

// The program works in the ANSI code page; a folder whose name has a letter outside it is taken
// by its short name, which the file system gives in plain letters.
TEST_F(StartupTest, AFolderNamedOutsideTheCodePageIsTakenByItsShortName) {
    Unregister();
    TempDir parent;
    // The temporary folder's path is plain ASCII, so it widens letter by letter.
    const std::wstring folder =
        std::wstring(parent.path().begin(), parent.path().end()) + L"\\\u03A9mega Game";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\System").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\Maps").c_str(), nullptr));
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(folder.c_str(), shortPath, MAX_PATH), 0u);
    std::string expected;
    for (const wchar_t *letter = shortPath; *letter; ++letter)
        expected += *letter < 0x80 ? static_cast<char>(*letter) : '?';
    ASSERT_EQ(expected.find('?'), std::string::npos) << "the short name is in plain letters";
    MessageBoxWatcher boxes;
    FolderPickerDriver picker({parent.path() + "\\\xCE\xA9mega Game"});
    Open();
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_EQ(GameFolder, expected);
    EXPECT_EQ(WindowText(main()), Title(expected));
}

TEST_F(StartupTest, TheChoiceIsRememberedAndWinsOverTheRegistryWhileItHoldsTheGame) {
    GameInstall chosen;
    chosen.AddMaps({"CTF-Chosen.unr"});
    SetRegString(HKEY_CURRENT_USER, VarnockKey, "Game Folder", chosen.folder());
    {
        FolderPickerDriver picker({});
        Open();
        EXPECT_TRUE(picker.Answered().empty());
    }
    EXPECT_EQ(WindowText(main()), Title(chosen.folder()));
    EXPECT_EQ(ListItems(installed()), std::vector<std::string>{"CTF-Chosen.unr"});
    DestroyWindow(main());

    // A chosen folder that no longer holds the game gives way to the registered install.
    RemoveTree(chosen.folder() + "\\maps");
    Open();
    EXPECT_EQ(WindowText(main()), Title(game.folder()));
}

// A registered install that is not there is passed over like a chosen one that no longer holds
// the game, and the guidance label says which and why.
TEST_F(StartupTest, ARegisteredFolderThatIsNotThereGivesWayToTheNextSource) {
    game.AddMaps({"CTF-Picked.unr"});
    RegisterFolder("C:\\NoSuchGame");
    FolderPickerDriver picker({game.folder()});
    Open();
    EXPECT_EQ(picker.Answered().size(), 1u);
    EXPECT_EQ(WindowText(main()), Title(game.folder()));
    EXPECT_EQ(
        WindowText(GetDlgItem(main(), frmMap::lblInfo)),
        "The install the game's installer registered, C:\\NoSuchGame, was passed over: it does not exist "
        "or cannot be reached. Editing the install you chose.");

    // The chosen install gone, the registered one that holds the game is taken, and the label says so.
    DestroyWindow(main());
    RegisterFolder(game.folder());
    TempDir gone;
    SetRegString(HKEY_CURRENT_USER, VarnockKey, "Game Folder", gone.path() + "\\Gone");
    Open();
    EXPECT_EQ(WindowText(main()), Title(game.folder()));
    EXPECT_EQ(WindowText(GetDlgItem(main(), frmMap::lblInfo)),
              "The install chosen before, " + gone.path() +
                  "\\Gone, was passed over: it does not exist or cannot be reached. Editing the install the "
                  "game's installer registered.");
}

class GameFolderMenuTest : public MainWindowTest {};

TEST_F(GameFolderMenuTest, CtrlOAndTheSystemMenuLoadAnotherInstall) {
    Open();
    EXPECT_EQ(WindowText(main()), Title(game.folder()));
    HMENU menu = GetSystemMenu(main(), FALSE);
    char text[64] = {};
    ASSERT_GT(GetMenuStringA(menu, frmMap::mnuGameFolder, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "&Game folder...\tCtrl+O");

    GameInstall other;
    other.AddMaps({"CTF-Other.unr"});
    other.WriteIni("[Botpack.CTFMapList]\nMaps[0]=CTF-Other.unr\nMaps[1]=\n");
    {
        FolderPickerDriver picker({other.folder()});
        FocusForKeys(installed());
        TypeKeys({VK_CONTROL, 'O'});
        ASSERT_TRUE(WaitUntil([&] {
            PumpMessages();
            return GameFolder == other.folder();
        }));
        EXPECT_EQ(picker.Answered(), std::vector<HWND>{main()});
    }
    EXPECT_EQ(WindowText(main()), Title(other.folder()));
    EXPECT_EQ(ListItems(installed()), std::vector<std::string>{"CTF-Other.unr"});
    EXPECT_EQ(ListItems(playList()), std::vector<std::string>{"CTF-Other.unr"});
    EXPECT_EQ(ChosenInRegistry(), other.folder());

    // Cancel changes nothing.
    {
        FolderPickerDriver picker({""});
        SendMessageA(main(), WM_SYSCOMMAND, frmMap::mnuGameFolder, 0);
        EXPECT_EQ(picker.Answered().size(), 1u);
    }
    EXPECT_EQ(WindowText(main()), Title(other.folder()));
    EXPECT_EQ(ChosenInRegistry(), other.folder());

    // The system menu's item, and the registered install no longer wins at the next start.
    {
        FolderPickerDriver picker({game.folder()});
        SendMessageA(main(), WM_SYSCOMMAND, frmMap::mnuGameFolder, 0);
    }
    EXPECT_EQ(WindowText(main()), Title(game.folder()));
    RegisterFolder(other.folder());
    DestroyWindow(main());
    Open();
    EXPECT_EQ(WindowText(main()), Title(game.folder()));
}

} // namespace
