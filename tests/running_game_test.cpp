#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"
#include "ProgramProcess.h"

#include <memory>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

// A program that opens no window and waits, copied to where a game program would stand.
std::unique_ptr<ProgramProcess> StartStandIn(const std::string &folder, const std::string &name) {
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "\\" + name;
    EXPECT_TRUE(CopyFileA(NativePath(VARNOCK_STAND_IN).c_str(), path.c_str(), FALSE));
    return std::make_unique<ProgramProcess>(path);
}

class RunningGameTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\n");
        // Two files to write, and still one question.
        game.WriteIni64("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\n");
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
        game.WriteIni(before);
        game.WriteIni64(before);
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
