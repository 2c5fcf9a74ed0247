#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"
#include "ProgramProcess.h"

#include <algorithm>
#include <memory>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

// A program that opens no window and waits, copied to where a game program would stand.
std::unique_ptr<ProgramProcess> StartStandIn(const std::string &folder, const std::string &name,
                                             const std::string &arguments = {}) {
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "\\" + name;
    EXPECT_TRUE(CopyFileA(NativePath(VARNOCK_STAND_IN).c_str(), path.c_str(), FALSE));
    return std::make_unique<ProgramProcess>(path, arguments);
}

// A stand-in that lets nobody ask which file it runs from, once it has shut the door.
std::unique_ptr<ProgramProcess> StartUncheckableStandIn(const std::string &folder, const std::string &name) {
    auto standIn = StartStandIn(folder, name, "--deny-query");
    for (int i = 0; i < 250; ++i) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, standIn->id());
        if (!process)
            return standIn;
        CloseHandle(process);
        Sleep(20);
    }
    ADD_FAILURE() << "the stand-in still lets itself be queried";
    return standIn;
}

std::string Upper(std::string text) {
    CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The same folder through the Z: drive, Wine's view of the Unix root, where drive_c also lies.
std::string ThroughDriveZ(const std::string &folder) {
    char prefix[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
    if (length == 0 || length >= sizeof prefix || folder.rfind("C:\\", 0) != 0)
        return {};
    std::string path = std::string("Z:") + prefix + "/drive_c" + folder.substr(2);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class RunningGameTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n");
        // Two files to write, and still one question.
        game.WriteIni64("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n");
        Open();
        SetPlayList({"CTF-New.unr"});
    }
    std::string SavedFirstMap() const { return ParseIni(game.ReadIni())["botpack.ctfmaplist"][0].second; }
};

// The game, its editor and its server write the whole configuration back when they exit.
TEST_F(RunningGameTest, SavingWhileAGameProgramRunsAsksFirst) {
    const struct {
        const char *folder, *program;
    } programs[] = {{"System", "UnrealTournament.exe"}, {"System64", "UCC.exe"}};
    for (const auto &program : programs) {
        SCOPED_TRACE(program.program);
        const auto standIn = StartStandIn(game.folder() + "\\" + program.folder, program.program);
        const std::string before = game.ReadIni();
        {
            MessageBoxWatcher watcher(GetCurrentProcessId(), IDNO);
            ClickControl(cmdSave);
            const auto boxes = watcher.Seen();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "VARNOCK");
            EXPECT_NE(boxes[0].text.find(program.program), std::string::npos) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find("overwrite the play list"), std::string::npos) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find("Save anyway?"), std::string::npos) << boxes[0].text;
            EXPECT_TRUE(boxes[0].hasIcon);
            EXPECT_EQ(boxes[0].buttons, (Names{"&Yes", "&No"}));
            EXPECT_EQ(boxes[0].defaultButton, "&No");
        }
        EXPECT_EQ(game.ReadIni(), before) << "No writes nothing";
        EXPECT_EQ(game.ReadIni64(), before);
        {
            MessageBoxWatcher watcher(GetCurrentProcessId(), IDYES);
            ClickControl(cmdSave);
            EXPECT_EQ(watcher.Seen().size(), 1u);
        }
        EXPECT_EQ(SavedFirstMap(), "CTF-New.unr");
        EXPECT_EQ(ParseIni(game.ReadIni64())["botpack.ctfmaplist"][0].second, "CTF-New.unr");
        // Both files as they were, and loaded again, as the user would see them.
        game.WriteIni(before);
        game.WriteIni64(before);
        Click(optMapType(1));
        Click(optMapType(0));
        SetPlayList({"CTF-New.unr"});
    }
}

TEST_F(RunningGameTest, AProgramOfTheSameNameElsewhereIsNoReasonToAsk) {
    TempDir elsewhere;
    const auto standIn = StartStandIn(elsewhere.path() + "\\System", "UnrealTournament.exe");
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(SavedFirstMap(), "CTF-New.unr");
}

TEST_F(RunningGameTest, TheOverLimitRefusalComesFirst) {
    const auto standIn = StartStandIn(game.folder() + "\\System", "UnrealTournament.exe");
    SetPlayList(Names(33, "CTF-New.unr"));
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    const auto boxes = watcher.Seen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Too Many Maps!");
}

} // namespace

namespace {

class RunningGameSpellingTest : public MainWindowTest {};

// The registered folder may name the install by another spelling than the one the running
// program reports; only the file's identity tells them apart.
TEST_F(RunningGameSpellingTest, EverySpellingOfTheInstallIsRecognised) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n");
    const std::string folder = game.folder();
    const auto standIn = StartStandIn(folder + "\\System", "UnrealTournament.exe");
    std::string shortFolder(MAX_PATH, '\0');
    shortFolder.resize(GetShortPathNameA(folder.c_str(), shortFolder.data(), MAX_PATH));
    std::string slashes = folder;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    const struct {
        const char *name;
        std::string spelling;
    } cases[] = {
        {"as registered", folder},
        {"with a trailing backslash", folder + "\\"},
        {"with / separators", slashes},
        {"in upper case", Upper(folder)},
        {"in its 8.3 form", shortFolder},
        {"with a . part", folder.substr(0, 3) + ".\\" + folder.substr(3)},
        {"through another drive letter", ThroughDriveZ(folder)},
        {"through \\\\?\\", "\\\\?\\" + folder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.spelling);
        ASSERT_FALSE(c.spelling.empty());
        ASSERT_NE(GetFileAttributesA(c.spelling.c_str()), INVALID_FILE_ATTRIBUTES);
        RegisterFolder(c.spelling);
        Open();
        SetPlayList({"CTF-New.unr"});
        {
            MessageBoxWatcher watcher(GetCurrentProcessId(), IDNO);
            ClickControl(cmdSave);
            const auto boxes = watcher.Seen();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text.rfind("UnrealTournament.exe is running. When it exits", 0), 0u)
                << boxes[0].text;
        }
        DestroyWindow(main());
        PumpMessages();
    }
}

TEST_F(RunningGameSpellingTest, AGameProgramThatCannotBeCheckedStillCounts) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n");
    TempDir elsewhere;
    const auto standIn = StartUncheckableStandIn(elsewhere.path(), "UCC.exe");
    Open();
    SetPlayList({"CTF-New.unr"});
    const std::string before = game.ReadIni();
    {
        MessageBoxWatcher watcher(GetCurrentProcessId(), IDNO);
        ClickControl(cmdSave);
        const auto boxes = watcher.Seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(
            boxes[0].text.rfind("UCC.exe is running, and this editor could not check from which folder.", 0),
            0u)
            << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("Save anyway?"), std::string::npos);
        EXPECT_EQ(boxes[0].defaultButton, "&No");
    }
    EXPECT_EQ(game.ReadIni(), before);
}

} // namespace
