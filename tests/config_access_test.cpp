#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "ConfigAccess.h"
#include "MapTypeTable.h"

#include <cstdlib>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

std::string LocalAppData() {
    const char *value = std::getenv("LOCALAPPDATA");
    return value ? value : "";
}

void CreateFolders(const std::string &path) {
    for (auto separator = path.find('\\', 3); separator != std::string::npos;
         separator = path.find('\\', separator + 1))
        CreateDirectoryA(path.substr(0, separator).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

TEST(VirtualStorePathTest, IsTheLocalAppDataCopyOfAPathOnADrive) {
    ASSERT_FALSE(LocalAppData().empty());
    EXPECT_EQ(VirtualStorePath("C:\\Program Files (x86)\\Unreal Tournament\\System\\UnrealTournament.ini"),
              LocalAppData() +
                  "\\VirtualStore\\Program Files (x86)\\Unreal Tournament\\System\\UnrealTournament.ini");
    EXPECT_EQ(VirtualStorePath("d:\\Games\\UT\\System\\UnrealTournament.ini"),
              LocalAppData() + "\\VirtualStore\\Games\\UT\\System\\UnrealTournament.ini");
    EXPECT_EQ(VirtualStorePath("\\\\server\\games\\UT\\System\\UnrealTournament.ini"), "");
    EXPECT_EQ(VirtualStorePath("System\\UnrealTournament.ini"), "");
}

// A copy where Windows keeps a virtualized program's writes to the game's configuration.
class VirtualStoreTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        copy = LocalAppData() + "\\VirtualStore" + game.iniPath().substr(2);
        copyTop = LocalAppData() + "\\VirtualStore" + game.folder().substr(2);
        CreateFolders(copy.substr(0, copy.rfind('\\')));
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        RemoveTree(copyTop);
        ChosenConfigFile.clear();
    }
    std::string copy, copyTop;
};

TEST_F(VirtualStoreTest, TheUserChoosesWhichCopyToEditAndNeitherIsDeleted) {
    const std::string own =
        "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Own0.unr\r\nMaps[1]=CTF-Own1.unr\r\nMaps[2]=\r\n";
    const std::string virtualized = "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Copy.unr\r\nMaps[1]=\r\n";
    const struct {
        const char *name;
        int answer;
        Names shown;
        bool copyEdited;
    } cases[] = {
        {"the copy", IDYES, {"CTF-Copy.unr"}, true},
        {"the game folder's own", IDNO, {"CTF-Own0.unr", "CTF-Own1.unr"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game.WriteIni(own);
        WriteFile(copy, virtualized);
        {
            MessageBoxWatcher watcher(GetCurrentProcessId(), c.answer);
            Open();
            const auto boxes = watcher.Seen();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(
                Contains(boxes[0].text, "In the game's folder, " + game.iniPath() +
                                            ":\n    Capture The Flag: 2 maps\n    Death Match: 17 maps"))
                << boxes[0].text;
            EXPECT_TRUE(Contains(boxes[0].text, "In the copy, " + copy + ":\n    Capture The Flag: 1 map\n"))
                << boxes[0].text;
            EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
        }
        EXPECT_EQ(ListItems(playList()), c.shown);
        SetPlayList({"CTF-Saved.unr"});
        ClickControl(cmdSave);
        const std::string edited = ReadFile(c.copyEdited ? copy : game.iniPath());
        EXPECT_EQ(ParseIni(edited)["botpack.ctfmaplist"], PlayListKeys({"CTF-Saved.unr"}));
        EXPECT_EQ(ReadFile(c.copyEdited ? game.iniPath() : copy), c.copyEdited ? own : virtualized);
        DestroyWindow(main());
        PumpMessages();
    }
}

TEST_F(VirtualStoreTest, WithoutACopyNothingIsAsked) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Own0.unr\r\nMaps[1]=\r\n");
    MessageBoxWatcher watcher;
    Open();
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(ListItems(playList()), Names{"CTF-Own0.unr"});
}

// Whether a file can be made in `folder` now.
bool CanWriteIn(const std::string &folder) {
    HANDLE made = CreateFileA((folder + "\\probe.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(made);
    return true;
}

// The tests run as root, whom Wine lets write everywhere; an immutable folder refuses even
// root. Needs chattr and the right to use it; the test is skipped without them.
class ImmutableFolder {
  public:
    explicit ImmutableFolder(std::string folder) : folder_(std::move(folder)) {
        const std::string unix = UnixPath(folder_);
        held_ = !unix.empty() && StartUnixProgram("/usr/bin/chattr +i \"" + unix + "\"") &&
                WaitUntil([&] { return !CanWriteIn(folder_); }, 3000);
    }
    ~ImmutableFolder() {
        if (!StartUnixProgram("/usr/bin/chattr -i \"" + UnixPath(folder_) + "\""))
            return;
        WaitUntil([&] { return CanWriteIn(folder_); }, 5000);
    }
    ImmutableFolder(const ImmutableFolder &) = delete;
    ImmutableFolder &operator=(const ImmutableFolder &) = delete;
    bool held() const { return held_; }

  private:
    std::string folder_;
    bool held_ = false;
};

class UnwritableFolderTest : public MainWindowTest {};

TEST_F(UnwritableFolderTest, SaidBeforeEditingAndAtSaveWithTheFolderAndWhy) {
    const std::string before = "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\nMaps[1]=\r\n";
    game.WriteIni(before);
    const std::string system = game.folder() + "\\system";
    ASSERT_TRUE(CanWriteIn(system));
    {
        // Positive control: a folder that can be written raises no question.
        MessageBoxWatcher watcher(GetCurrentProcessId(), IDNO);
        Open();
        EXPECT_TRUE(watcher.Seen().empty());
        EXPECT_FALSE(Contains(WindowText(control(lblInfo)), "Save will not work"));
        DestroyWindow(main());
        PumpMessages();
    }
    const ImmutableFolder immutable(system);
    if (!immutable.held())
        GTEST_SKIP() << "chattr +i did not make the folder refuse writes here: " << UnixPath(system);
    MessageBoxWatcher watcher(GetCurrentProcessId(), IDNO);
    Open();
    auto boxes = watcher.WaitFor(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Contains(boxes[0].text, "this editor cannot change " + game.iniPath() + " or make files in " +
                                            system + ": "))
        << boxes[0].text;
    EXPECT_TRUE(Contains(boxes[0].text, "Start the editor again with administrator rights?"));
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
    const std::string label = WindowText(control(lblInfo));
    EXPECT_EQ(label.rfind("Save will not work: " + system + " cannot be written (", 0), 0u) << label;
    SetFocus(playList());
    PumpMessages(50);
    EXPECT_EQ(WindowText(control(lblInfo)), label) << "the list's focus keeps the warning";

    SetPlayList({"CTF-Coret.unr"});
    ClickControl(cmdSave);
    boxes = watcher.WaitFor(2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(
        boxes[1].text.rfind("Unable to save the play list: this editor cannot change " + game.iniPath(), 0),
        0u)
        << boxes[1].text;
    EXPECT_TRUE(Contains(boxes[1].text, "showing this map type?"));
    EXPECT_EQ(game.ReadIni(), before);
    ASSERT_NE(main(), nullptr) << "No keeps the editor open";
}

} // namespace
