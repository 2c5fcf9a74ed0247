// The faults real machines have, reproduced for real: after each, the configuration is either
// byte for byte as it was or whole with the new list.
#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"
#include "ProgramProcess.h"

#include "mdlTesk.h"

#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

constexpr char Section[] = "botpack.ctfmaplist";

// A configuration of about 61 KB, as large as a real one, without the blank lines that Wine's
// profile writer drops: a save makes it larger, by a little more than the 4 KB page of a tmpfs
// that it fills up to.
std::string LargeIni() {
    constexpr std::size_t Size = 16 * 4096 - 300;
    std::string text = "[URL]\r\nProtocol=unreal\r\nMap=Index.unr\r\n"
                       "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old0.unr\r\nMaps[1]=CTF-Old1.unr\r\nMapNum=1\r\n";
    const std::string last = "[Last.Section]\r\nLastKey=LastValue\r\n";
    for (int i = 0; text.size() + last.size() < Size - 100; ++i)
        text += "[Pad.Section" + std::to_string(i) +
                "]\r\nPaths=../Maps/*.unr\r\nKey=" + std::string(40, 'v') + "\r\n";
    text += "[Fill]\r\nKey=" + std::string(Size - text.size() - last.size() - 15, 'f') + "\r\n";
    return text + last;
}

bool Exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Pending(const std::string &path) {
    return path + ".varnock-pending";
}

std::string Backup(const std::string &path) {
    return path + ".varnock-backup";
}

// Either exactly as before or the whole new list, with no half-made file left beside it.
void ExpectOldOrWhole(const std::string &ini, const std::string &before, const Names &list) {
    const std::string after = ReadFile(ini);
    EXPECT_TRUE(after == before || SavedWhole(after, before, Section, list)) << after.substr(0, 400);
    EXPECT_FALSE(Exists(Pending(ini)));
    EXPECT_FALSE(Exists(Pending(Backup(ini))));
}

class SafeSaveTest : public MainWindowTest {};

// A tmpfs of its own, mounted through Wine's way of running a Linux program; root only, as
// CI runs.
class SmallDisk {
  public:
    explicit SmallDisk(int kilobytes)
        : dir_("Z:\\tmp\\varnock-disk-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount())) {
        CreateDirectoryA(dir_.c_str(), nullptr);
        unix_ = UnixPath(dir_);
        mounted_ = StartUnixProgram("/bin/mount -t tmpfs -o size=" + std::to_string(kilobytes) +
                                    "k tmpfs \"" + unix_ + "\"") &&
                   WaitUntil([&] { return TotalBytes() == static_cast<ULONGLONG>(kilobytes) * 1024; }, 5000);
    }
    ~SmallDisk() {
        const ULONGLONG mountedSize = TotalBytes();
        if (mounted_ && StartUnixProgram("/bin/umount \"" + unix_ + "\""))
            WaitUntil([&] { return TotalBytes() != mountedSize; }, 5000);
        RemoveDirectoryA(dir_.c_str());
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return mounted_; }
    const std::string &path() const { return dir_; }
    // Fills the disk but for `bytes`.
    void LeaveFree(ULONGLONG bytes) const {
        const std::string filler = dir_ + "\\filler";
        HANDLE file = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        const std::string block(4096, 'f');
        DWORD written = 0;
        LONGLONG size = 0;
        while (WriteFile(file, block.data(), 4096, &written, nullptr) && written == 4096)
            size += written;
        LARGE_INTEGER end;
        end.QuadPart = size > static_cast<LONGLONG>(bytes) ? size - static_cast<LONGLONG>(bytes) : 0;
        SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        CloseHandle(file);
    }
    void Empty() const { DeleteFileA((dir_ + "\\filler").c_str()); }

  private:
    ULONGLONG TotalBytes() const {
        ULARGE_INTEGER total{};
        return GetDiskFreeSpaceExA(dir_.c_str(), nullptr, &total, nullptr) ? total.QuadPart : 0;
    }

    std::string dir_, unix_;
    bool mounted_ = false;
};

// The copy of the file, the pending version and the profile writer each need room; wherever
// the disk fills, the file and the copy from an earlier run stay whole.
TEST_F(SafeSaveTest, ADiskThatFillsDuringSaveLeavesTheFileAndTheEarlierCopyWhole) {
    SmallDisk disk(512);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs could be mounted here (mounting needs root)";
    const std::string before = LargeIni(), earlier = "[Earlier.Run]\r\nKept=1\r\n";
    const Names list{"CTF-A.unr", "CTF-B.unr"};
    // In pages: the earlier copy takes one, the file and each new copy of it sixteen, and the
    // new version grows to seventeen.
    const ULONGLONG pages[] = {0, 8, 15, 16, 17, 24, 31, 32, 33, 34, 48};
    int saves = 0;
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(std::to_string(pages[i]) + " pages free");
        const std::string folder = disk.path() + "\\game" + std::to_string(i);
        const std::string ini = folder + "\\system\\UnrealTournament.ini";
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA((folder + "\\system").c_str(), nullptr);
        WriteFile(ini, before);
        WriteFile(Backup(ini), earlier);
        RegisterFolder(folder);
        disk.LeaveFree(pages[i] * 4096);
        Open();
        SetPlayList(list);
        {
            MessageBoxWatcher watcher;
            ClickControl(cmdSave);
            PumpMessages(50);
            const bool saved = watcher.Seen().empty();
            saves += saved ? 1 : 0;
            disk.Empty();
            ExpectOldOrWhole(ini, before, list);
            EXPECT_EQ(ReadFile(ini) != before, saved) << "a save reported as failed changed nothing";
            const std::string copy = ReadFile(Backup(ini));
            EXPECT_TRUE(copy == earlier || copy == before);
            if (saved) {
                EXPECT_EQ(copy, before);
            }
        }
        DestroyWindow(main());
        PumpMessages();
        RemoveTree(folder);
    }
    EXPECT_GT(saves, 0) << "with room enough, the save goes through";
    EXPECT_LT(saves, static_cast<int>(std::size(pages))) << "the disk filled in some cases";
}

// The program ended at a moment of the save, as a crash or a power cut would end it.
TEST_F(SafeSaveTest, ASaveStoppedAtAnyStepLeavesTheOldOrTheWholeNewFileAndTheNextRunSaves) {
    const std::string ini = game.iniPath();
    const struct {
        const char *name;
        std::function<bool()> reached;
    } moments[] = {
        {"the copy of the file begins", [&] { return Exists(Pending(Backup(ini))); }},
        {"the copy is in place", [&] { return Exists(Backup(ini)); }},
        {"the new version begins", [&] { return Exists(Pending(ini)); }},
        {"the file first changes", [&] { return ReadFile(ini) != LargeIni(); }},
    };
    game.AddMaps({"CTF-New.unr"});
    const Names list{"CTF-Old0.unr", "CTF-Old1.unr", "CTF-New.unr"};
    for (const auto &moment : moments) {
        SCOPED_TRACE(moment.name);
        game.WriteIni(LargeIni());
        DeleteFileA(Backup(ini).c_str());
        {
            ProgramProcess program;
            HWND window = program.FindWindowByCaption(Caption, 20000);
            ASSERT_NE(window, nullptr);
            SendMessageA(GetDlgItem(window, lstMaps0), LB_SETSEL, TRUE, 0);
            SendMessageA(GetDlgItem(window, cmdAddOne), BM_CLICK, 0, 0);
            PostMessageA(GetDlgItem(window, cmdSave), BM_CLICK, 0, 0);
            const DWORD end = GetTickCount() + 10000;
            while (!moment.reached() && program.Running() && static_cast<int>(end - GetTickCount()) > 0) {
            }
            TerminateProcess(program.handle(), 1);
            program.WaitForExit(5000);
        }
        const std::string afterStop = ReadFile(ini);
        EXPECT_TRUE(afterStop == LargeIni() || SavedWhole(afterStop, LargeIni(), Section, list));

        ProgramProcess next;
        HWND window = next.FindWindowByCaption(Caption, 20000);
        ASSERT_NE(window, nullptr);
        MessageBoxWatcher watcher(next.id());
        SendMessageA(GetDlgItem(window, lstMaps0), LB_SETSEL, TRUE, 0);
        SendMessageA(GetDlgItem(window, cmdAddOne), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(window, cmdSave), BM_CLICK, 0, 0);
        EXPECT_TRUE(watcher.Seen().empty());
        const Names saved = afterStop == LargeIni()
                                ? list
                                : Names{"CTF-Old0.unr", "CTF-Old1.unr", "CTF-New.unr", "CTF-New.unr"};
        EXPECT_TRUE(SavedWhole(ReadFile(ini), LargeIni(), Section, saved));
        EXPECT_EQ(ParseIni(ReadFile(Backup(ini))), ParseIni(afterStop))
            << "the copy holds the file as this run found it";
        EXPECT_FALSE(Exists(Pending(ini)));
        SendMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(next.WaitForExit(10000));
    }
}

// Another program takes the file after Save has begun and holds it past the retries.
TEST_F(SafeSaveTest, ALockThatBeginsDuringTheSaveLeavesTheFileAsItWas) {
    const std::string ini = game.iniPath();
    game.WriteIni(LargeIni());
    Open();
    SetPlayList({"CTF-A.unr"});
    std::atomic<bool> locked{false}, saveEnded{false};
    std::thread other([&] {
        while (!Exists(Pending(Backup(ini))) && !saveEnded) {
        }
        HANDLE lock = INVALID_HANDLE_VALUE;
        while (lock == INVALID_HANDLE_VALUE && !saveEnded)
            lock = CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (lock == INVALID_HANDLE_VALUE)
            return;
        locked = !saveEnded;
        Sleep(2500);
        CloseHandle(lock);
    });
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    saveEnded = true;
    PumpMessages(50);
    other.join();
    ExpectOldOrWhole(ini, LargeIni(), {"CTF-A.unr"});
    if (!locked)
        GTEST_SKIP() << "the save ended before the other program could take the file";
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text,
              "Unable to save the play list to " + ini + ".\n\n" + ini + " was not saved and is unchanged.");
    EXPECT_EQ(ReadFile(ini), LargeIni());
}

TEST_F(SafeSaveTest, AFileHeldWhileAMapTypeIsChosenIsReadAfterTheLockOrNotSavedOver) {
    const std::string ini = game.iniPath();
    const std::string text = LargeIni() + "[Botpack.DOMMapList]\r\nMaps[0]=DOM-Cinder.unr\r\n";
    game.WriteIni(text);
    Open();
    {
        SCOPED_TRACE("held for a moment");
        HANDLE lock = CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        std::thread release([&] {
            Sleep(300);
            CloseHandle(lock);
        });
        MessageBoxWatcher watcher;
        Click(optMapType(2));
        release.join();
        PumpMessages(50);
        EXPECT_TRUE(watcher.Seen().empty());
        EXPECT_EQ(ListItems(playList()), Names{"DOM-Cinder.unr"});
    }
    Click(optMapType(0));
    {
        SCOPED_TRACE("held for long");
        HANDLE lock = CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        {
            MessageBoxWatcher watcher;
            Click(optMapType(2));
            const auto boxes = watcher.WaitFor(1);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text,
                      "Unable to read " + ini +
                          ", which another program may be using.\n\nThe play list is shown empty, "
                          "and Save will not write it until it has been read. Choose the map type "
                          "again to read it.");
        }
        EXPECT_TRUE(ListItems(playList()).empty());
        CloseHandle(lock);
        SetPlayList({"DOM-Built.unr"});
        {
            MessageBoxWatcher watcher;
            ClickControl(cmdSave);
            const auto boxes = watcher.WaitFor(1);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "The Domination play list could not be read from " + ini +
                                         ", so it was not saved.\n\nChoose the map type again to read it.");
        }
        EXPECT_EQ(ReadFile(ini), text);
        Click(optMapType(2));
        EXPECT_EQ(ListItems(playList()), Names{"DOM-Cinder.unr"}) << "choosing it again reads it";
        ClickControl(cmdSave);
        EXPECT_EQ(ParseIni(ReadFile(ini))["botpack.dommaplist"][0],
                  (std::pair<std::string, std::string>("Maps[0]", "DOM-Cinder.unr")));
    }
}

// Users of Wine share one configuration between prefixes through a link.
TEST_F(SafeSaveTest, ASymbolicLinkStaysALinkAndTheFileItLeadsToGetsTheList) {
    const std::string target = game.folder() + "\\shared.ini", link = game.iniPath();
    WriteFile(target, LargeIni());
    const std::string unixTarget = UnixPath(target), unixLink = UnixPath(link);
    ASSERT_FALSE(unixTarget.empty());
    const auto leadsTo = [](const std::string &path) {
        HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        char final[MAX_PATH + 8] = "";
        GetFinalPathNameByHandleA(file, final, sizeof final, FILE_NAME_NORMALIZED);
        CloseHandle(file);
        return std::string(final);
    };
    const auto isLink = [&] {
        const std::string path = leadsTo(link);
        return path.size() > 10 && path.substr(path.size() - 10) == "shared.ini";
    };
    ASSERT_TRUE(StartUnixProgram("/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"") &&
                WaitUntil(isLink, 5000))
        << "the test made a real link";
    const std::string before = leadsTo(link);
    Open();
    SetPlayList({"CTF-A.unr"});
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(leadsTo(link), before) << "still a link to the same file";
    EXPECT_TRUE(SavedWhole(ReadFile(target), LargeIni(), Section, {"CTF-A.unr"}));
    EXPECT_EQ(ReadFile(Backup(link)), LargeIni());
    EXPECT_FALSE(Exists(Pending(target)));
}

} // namespace
