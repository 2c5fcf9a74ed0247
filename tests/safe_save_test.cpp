// The faults real machines have, reproduced for real: after each, the configuration is either
// byte for byte as it was or whole with the new list.
#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"
#include "ProgramProcess.h"

#include "SafeSave.h"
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
    std::string text =
        "[URL]\r\nProtocol=unreal\r\nMap=Index.unr\r\n"
        "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old0.unr\r\nMaps[1]=CTF-Old1.unr\r\nMaps[2]=\r\nMapNum=1\r\n";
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

// The pending files beside `path`, each save's of its own name.
Names PendingFiles(const std::string &path) {
    Names names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + ".varnock-pending*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::string Backup(const std::string &path) {
    return path + ".varnock-backup";
}

// Either exactly as before or the whole new list, with no half-made file left beside it.
void ExpectOldOrWhole(const std::string &ini, const std::string &before, const Names &list) {
    const std::string after = ReadFile(ini);
    EXPECT_TRUE(after == before || SavedWhole(after, before, Section, list)) << after.substr(0, 400);
    EXPECT_EQ(PendingFiles(ini), Names{});
    EXPECT_EQ(PendingFiles(Backup(ini)), Names{});
}

class SafeSaveTest : public MainWindowTest {
  protected:
    // The window opened and CTF-A.unr saved as the list, with no message on the way.
    void SaveOneMapQuietly() {
        Open();
        SetPlayList({"CTF-A.unr"});
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        PumpMessages(50);
        EXPECT_TRUE(watcher.Seen().empty());
    }
};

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
    int saves = 0, noRoomSaid = 0;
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
            } else {
                // The copy fails first where there is no room for it; else the new version.
                const std::string text = watcher.Seen()[0].text;
                EXPECT_TRUE(text.rfind("Unable to copy ", 0) == 0 ||
                            text.find("\n\nThe disk is full or read-only.\n\n") != std::string::npos)
                    << text;
                noRoomSaid += text.find("The disk is full or read-only.") != std::string::npos ? 1 : 0;
            }
        }
        DestroyWindow(main());
        PumpMessages();
        RemoveTree(folder);
    }
    EXPECT_GT(saves, 0) << "with room enough, the save goes through";
    EXPECT_GT(noRoomSaid, 0) << "room for the copy but not for the new version";
    EXPECT_LT(saves, static_cast<int>(std::size(pages))) << "the disk filled in some cases";
}

// The file's size, without opening it; 0 where it cannot be had.
std::uint64_t FileSize(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The program ended at a moment of the save, as a crash or a power cut would end it.
TEST_F(SafeSaveTest, ASaveStoppedAtAnyStepLeavesTheOldOrTheWholeNewFileAndTheNextRunSaves) {
    const std::string ini = game.iniPath();
    // Large enough that each pending file lives long enough to be seen: some 8 MB.
    std::string big = LargeIni() + "[Filler]\r\n";
    for (int i = 0; big.size() < (8u << 20); ++i)
        big += "Line" + std::to_string(i) + "=" + std::string(100, 'f') + "\r\n";
    const struct {
        const char *name;
        std::function<bool()> reached;
        bool pendingLeft; // the moment lies within a pending file's life, so a stop there leaves it
    } moments[] = {
        {"the copy of the file begins", [&] { return !PendingFiles(Backup(ini)).empty(); }, true},
        {"the copy is in place", [&] { return Exists(Backup(ini)); }, false},
        {"the new version begins", [&] { return !PendingFiles(ini).empty(); }, true},
        // By its size, which the new list changes: reading 8 MB in a loop would hold the file open
        // against the save's own last look.
        {"the file first changes", [&] { return FileSize(ini) != big.size(); }, false},
    };
    game.AddMaps({"CTF-New.unr"});
    const Names list{"CTF-Old0.unr", "CTF-Old1.unr", "CTF-New.unr"};
    for (const auto &moment : moments) {
        SCOPED_TRACE(moment.name);
        game.WriteIni(big);
        DeleteFileA(Backup(ini).c_str());
        bool reached = false;
        {
            ProgramProcess program;
            HWND window = program.FindWindowByCaption(Caption, 20000);
            ASSERT_NE(window, nullptr);
            SendMessageA(GetDlgItem(window, lstMaps0), LB_SETSEL, TRUE, 0);
            SendMessageA(GetDlgItem(window, cmdAddOne), BM_CLICK, 0, 0);
            PostMessageA(GetDlgItem(window, cmdSave), BM_CLICK, 0, 0);
            const DWORD end = GetTickCount() + 10000;
            while (!(reached = moment.reached()) && program.Running() &&
                   static_cast<int>(end - GetTickCount()) > 0) {
            }
            TerminateProcess(program.handle(), 1);
            program.WaitForExit(5000);
        }
        ASSERT_TRUE(reached) << "the stop came at the moment";
        if (moment.pendingLeft) {
            EXPECT_FALSE(PendingFiles(Backup(ini)).empty() && PendingFiles(ini).empty())
                << "the save was stopped in the middle, with its pending file made";
        }
        const std::string afterStop = ReadFile(ini);
        EXPECT_TRUE(afterStop == big || SavedWhole(afterStop, big, Section, list));
        const Names leftOver = PendingFiles(ini);

        ProgramProcess next;
        HWND window = next.FindWindowByCaption(Caption, 20000);
        ASSERT_NE(window, nullptr);
        MessageBoxWatcher watcher(next.id());
        SendMessageA(GetDlgItem(window, lstMaps0), LB_SETSEL, TRUE, 0);
        SendMessageA(GetDlgItem(window, cmdAddOne), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(window, cmdSave), BM_CLICK, 0, 0);
        EXPECT_TRUE(watcher.Seen().empty());
        const Names saved =
            afterStop == big ? list : Names{"CTF-Old0.unr", "CTF-Old1.unr", "CTF-New.unr", "CTF-New.unr"};
        EXPECT_TRUE(SavedWhole(ReadFile(ini), big, Section, saved));
        EXPECT_EQ(ParseIni(ReadFile(Backup(ini))), ParseIni(afterStop))
            << "the copy holds the file as this run found it";
        EXPECT_EQ(PendingFiles(ini), leftOver)
            << "the next save leaves none of its own, and no other touched";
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
        while (PendingFiles(Backup(ini)).empty() && !saveEnded) {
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
              NotSaved(ini, "Another program holds the file and did not let it go. Try again in a moment."));
    EXPECT_EQ(ReadFile(ini), LargeIni());
}

TEST_F(SafeSaveTest, AFileHeldWhileAMapTypeIsChosenIsReadAfterTheLockOrNotSavedOver) {
    const std::string ini = game.iniPath();
    const std::string text = LargeIni() + "[Botpack.DOMMapList]\r\nMaps[0]=DOM-Cinder.unr\r\nMaps[1]=\r\n";
    game.WriteIni(text);
    Open();
    {
        SCOPED_TRACE("held for a moment");
        HANDLE lock = CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // Let go once the load has met the lock, whenever that is.
        int retries = 0;
        WhileHeldForTests = [&] {
            if (retries++ == 0)
                CloseHandle(lock);
        };
        MessageBoxWatcher watcher;
        Click(optMapType(2));
        PumpMessages(50);
        WhileHeldForTests = nullptr;
        EXPECT_GT(retries, 0) << "the load met the lock";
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
        {
            // The list built on the unread one is the user's edit, which only No drops.
            const MessageBoxWatcher dropEdits(GetCurrentProcessId(), IDNO);
            Click(optMapType(2));
        }
        EXPECT_EQ(ListItems(playList()), Names{"DOM-Cinder.unr"}) << "choosing it again reads it";
        ClickControl(cmdSave);
        EXPECT_EQ(ParseIni(ReadFile(ini))["botpack.dommaplist"][0],
                  (std::pair<std::string, std::string>("Maps[0]", "DOM-Cinder.unr")));
    }
}

// The game quits on a UTF-16BE file and reads UTF-16 without a mark as nothing: such a file is
// said to be so when its list is chosen, and Save never writes into it.
TEST_F(SafeSaveTest, AFileTheGameCannotReadIsSaidSoAndNeverWritten) {
    const std::string ini = game.iniPath();
    const std::string text = "[Botpack.DOMMapList]\r\nMaps[0]=DOM-Cinder.unr\r\n[Other]\r\nKey=1\r\n";
    const auto utf16 = [&](bool bigEndian) {
        std::string bytes;
        for (const char c : text)
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    const struct {
        const char *name;
        std::string bytes, reason;
    } cases[] = {
        {"UTF-16BE", "\xFE\xFF" + utf16(true),
         "The file is stored as UTF-16 with its bytes in big-endian order, which the game cannot read: it "
         "quits on such a file. "},
        {"UTF-16LE without a mark", utf16(false),
         "The file is stored as UTF-16 without a byte-order mark, which the game reads as empty: its next "
         "save would shrink the file to a few bytes. "},
    };
    const std::string advice =
        "Save it as ANSI or UTF-8 in a text editor; this editor will not write into it.";
    game.WriteIni(LargeIni());
    Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game.WriteIni(c.bytes);
        {
            MessageBoxWatcher watcher;
            Click(optMapType(2));
            const auto boxes = watcher.WaitFor(1);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text,
                      "Unable to read the play list from " + ini + ".\n\n" + c.reason + advice);
        }
        SetPlayList({"DOM-Built.unr"});
        {
            MessageBoxWatcher watcher;
            ClickControl(cmdSave);
            const auto boxes = watcher.WaitFor(1);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Unable to save the play list to " + ini + ".\n\n" + c.reason + advice);
        }
        EXPECT_EQ(ReadFile(ini), c.bytes);
        EXPECT_FALSE(Exists(Backup(ini)));
        game.WriteIni(LargeIni());
        const MessageBoxWatcher dropEdits(GetCurrentProcessId(), IDNO);
        Click(optMapType(0));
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
    SaveOneMapQuietly();
    EXPECT_EQ(leadsTo(link), before) << "still a link to the same file";
    EXPECT_TRUE(SavedWhole(ReadFile(target), LargeIni(), Section, {"CTF-A.unr"}));
    EXPECT_EQ(ReadFile(Backup(link)), LargeIni());
    EXPECT_EQ(PendingFiles(target), Names{});
}

// A server's file as admins keep it: LF endings, blank lines, notes after headers, spaces in
// values. Only the list's lines change, byte for byte.
TEST_F(SafeSaveTest, EveryByteOutsideTheListStaysAsItWas) {
    const std::string head = "; my server\n\n\n[Engine.Engine] ; keep this note\nGameRenderDevice=SoftDrv\n\n"
                             "[Engine.GameReplicationInfo]\nServerName= [ N E W N E T ]\n"
                             "\n[Botpack.CTFMapList]\n";
    const std::string tail = "MapNum=2\n\n[Engine.Console]\nDefaultSendText=say \n; the end";
    game.WriteIni(head + "Maps[0]=CTF-Old.unr\nMaps[1]=\n" + tail);
    Open();
    SetPlayList({"CTF-A.unr", "CTF-B.unr"});
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty());
    std::string slots = "Maps[0]=CTF-A.unr\nMaps[1]=CTF-B.unr\n";
    for (int i = 2; i < 32; ++i)
        slots += "Maps[" + std::to_string(i) + "]=\n";
    EXPECT_EQ(game.ReadIni(), head + slots + tail);
}

// Another program (the game at a map change) writes the file while the new version is made:
// its write stays, and the list goes into the file it wrote.
TEST_F(SafeSaveTest, AWriteByAnotherProgramDuringTheSaveIsKept) {
    const std::string ini = game.iniPath(), before = LargeIni();
    const std::string theirs = before + "[Written.Meanwhile]\r\nKey=1\r\n";
    game.WriteIni(before);
    Open();
    SetPlayList({"CTF-A.unr"});
    {
        SCOPED_TRACE("once");
        int writes = 0;
        BeforeLastLookForTests = [&](const std::string &) {
            if (writes++ == 0)
                WriteFile(ini, theirs);
        };
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        PumpMessages(50);
        EXPECT_EQ(writes, 2) << "the new version was made again from their file";
        EXPECT_TRUE(watcher.Seen().empty());
        EXPECT_TRUE(SavedWhole(ReadFile(ini), theirs, Section, {"CTF-A.unr"}));
    }
    {
        SCOPED_TRACE("at every attempt");
        int writes = 0;
        BeforeLastLookForTests = [&](const std::string &) {
            WriteFile(ini, theirs + "Count=" + std::to_string(++writes) + "\r\n");
        };
        SetPlayList({"CTF-B.unr"});
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  NotSaved(ini, "Another program changed the file during the save, again and again; its "
                                "changes are kept. Close the program that keeps writing it and save again."));
        EXPECT_EQ(ReadFile(ini), theirs + "Count=" + std::to_string(writes) + "\r\n");
        EXPECT_EQ(PendingFiles(ini), Names{});
    }
    BeforeLastLookForTests = nullptr;
}

// Another program removes the file while the new version is made (and may make it again
// later): nothing is written, least of all a file holding only the list.
TEST_F(SafeSaveTest, AFileRemovedDuringTheSaveIsNotMadeAgain) {
    const std::string ini = game.iniPath();
    game.WriteIni(LargeIni());
    Open();
    SetPlayList({"CTF-A.unr"});
    int calls = 0;
    BeforeLastLookForTests = [&](const std::string &) {
        if (calls++ == 0)
            DeleteFileA(ini.c_str());
    };
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    const auto boxes = watcher.WaitFor(1);
    BeforeLastLookForTests = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, NotSaved(ini, "Another program removed the file during the save, so nothing was "
                                           "written: a file made here would hold only the play list."));
    EXPECT_FALSE(Exists(ini));
    EXPECT_EQ(PendingFiles(ini), Names{});
}

// Two editors save at once, a few times: the file ends whole with one of the two lists, and
// an editor that reports no failure has its list there unless the other saved after it.
TEST_F(SafeSaveTest, TwoEditorsSavingAtOnceLeaveOneWholeListAndReportTruly) {
    const std::string ini = game.iniPath(), before = LargeIni();
    game.WriteIni(before);
    game.AddMaps({"CTF-A.unr", "CTF-B.unr"});
    ProgramProcess first, second;
    HWND windows[] = {first.FindWindowByCaption(Caption, 20000), second.FindWindowByCaption(Caption, 20000)};
    ASSERT_NE(windows[0], nullptr);
    ASSERT_NE(windows[1], nullptr);
    const Names lists[] = {{"CTF-Old0.unr", "CTF-Old1.unr", "CTF-A.unr"},
                           {"CTF-Old0.unr", "CTF-Old1.unr", "CTF-B.unr"}};
    for (int i = 0; i < 2; ++i) {
        SendMessageA(GetDlgItem(windows[i], lstMaps0), LB_SETSEL, TRUE, static_cast<LPARAM>(i));
        SendMessageA(GetDlgItem(windows[i], cmdAddOne), BM_CLICK, 0, 0);
    }
    MessageBoxWatcher watchFirst(first.id()), watchSecond(second.id());
    const MessageBoxWatcher *watchers[] = {&watchFirst, &watchSecond};
    std::size_t failures[] = {0, 0};
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Both clicks at once, each returning only when its save and any box it showed have ended:
        // a message sent to a window is handled before one posted to it, so a later message cannot
        // tell that a posted click is over.
        std::thread clicks[2];
        for (int i = 0; i < 2; ++i)
            clicks[i] = std::thread([&windows, i] {
                SendMessageTimeoutA(GetDlgItem(windows[i], cmdSave), BM_CLICK, 0, 0, SMTO_NORMAL, 30000,
                                    nullptr);
            });
        for (std::thread &click : clicks)
            click.join();
        const std::string after = ReadFile(ini);
        const bool holds[] = {SavedWhole(after, before, Section, lists[0]),
                              SavedWhole(after, before, Section, lists[1])};
        EXPECT_TRUE(holds[0] || holds[1]) << after.substr(0, 300);
        bool failed[2];
        for (int i = 0; i < 2; ++i) {
            const std::size_t seen = watchers[i]->Seen().size();
            failed[i] = seen > failures[i];
            failures[i] = seen;
        }
        for (int i = 0; i < 2; ++i)
            if (failed[i]) {
                EXPECT_TRUE(holds[1 - i] && !failed[1 - i]) << "a refused save leaves the other's list";
            }
        EXPECT_EQ(PendingFiles(ini), Names{});
    }
    for (HWND window : windows)
        PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(first.WaitForExit(10000));
    EXPECT_TRUE(second.WaitForExit(10000));
}

// What another program or an earlier build left where pending files go is never opened,
// followed, changed or deleted: a link to a file elsewhere, a folder, a read-only file.
TEST_F(SafeSaveTest, WhatLiesWherePendingFilesGoIsLeftAlone) {
    const std::string ini = game.iniPath(), outside = game.folder() + "\\outside.ini";
    WriteFile(outside, "[Outside]\r\nKeep=1\r\n");
    SetFileAttributesA(outside.c_str(), FILE_ATTRIBUTE_READONLY);
    game.WriteIni(LargeIni());
    // The name earlier builds used, and the names this process's saves try first: the copy's
    // first, then the new version's next three.
    const std::string pid = std::to_string(GetCurrentProcessId());
    const std::string backupFolder = Backup(ini) + ".varnock-pending-" + pid + "-1";
    const std::string folder = ini + ".varnock-pending-" + pid + "-4",
                      readOnly = ini + ".varnock-pending-" + pid + "-5";
    const std::string unixOutside = UnixPath(outside);
    const std::string links[] = {ini + ".varnock-pending", ini + ".varnock-pending-" + pid + "-3"};
    for (const std::string &link : links)
        ASSERT_TRUE(StartUnixProgram("/bin/ln -s \"" + unixOutside + "\" \"" + UnixPath(link) + "\""));
    ASSERT_TRUE(WaitUntil([&] { return Exists(links[0]) && Exists(links[1]); }, 5000));
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA(backupFolder.c_str(), nullptr);
    WriteFile(readOnly, "mine");
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    const Names planted = PendingFiles(ini);
    ASSERT_EQ(planted.size(), 4u);
    SaveOneMapQuietly();
    EXPECT_TRUE(SavedWhole(game.ReadIni(), LargeIni(), Section, {"CTF-A.unr"}));
    EXPECT_EQ(ReadFile(Backup(ini)), LargeIni());
    EXPECT_EQ(PendingFiles(ini), planted);
    EXPECT_EQ(ReadFile(outside), "[Outside]\r\nKeep=1\r\n");
    EXPECT_EQ(GetFileAttributesA(outside.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_NE(GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(GetFileAttributesA(backupFolder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(ReadFile(readOnly), "mine");
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(outside.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file of two names would lose its second name's share of the list to a new file: refused.
TEST_F(SafeSaveTest, AFileWithASecondHardLinkIsRefusedAndLeftAlone) {
    const std::string ini = game.iniPath(), second = game.folder() + "\\second.ini";
    game.WriteIni(LargeIni());
    ASSERT_TRUE(CreateHardLinkA(second.c_str(), ini.c_str(), nullptr));
    Open();
    SetPlayList({"CTF-A.unr"});
    {
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  NotSaved(ini, "The file has 2 names (hard links). A saved file would take the place of "
                                "this name only and leave the others on the old list."));
    }
    EXPECT_EQ(game.ReadIni(), LargeIni());
    DeleteFileA(second.c_str());
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(50);
    EXPECT_TRUE(watcher.Seen().empty()) << "with one name again, it is saved";
    EXPECT_TRUE(SavedWhole(game.ReadIni(), LargeIni(), Section, {"CTF-A.unr"}));
}

// Under Wine a file of another Unix user (a server's account) becomes the editor user's at a
// save; it stays readable to all, as before, rather than shut to everyone. A file of the
// editor's own user keeps others out where it did. Root only, as CI runs.
// Runs `commands` on the Unix side and waits until they have ended well; `marker` tells.
bool Shell(const std::string &commands, const std::string &marker) {
    DeleteFileA(marker.c_str());
    return StartUnixProgram("/bin/sh -c \"" + commands + " && touch '" + UnixPath(marker) + "'\"") &&
           WaitUntil([&] { return Exists(marker); }, 5000);
}

// Whether the Unix mode of `file` lets other users read it.
bool OthersMayRead(const std::string &file) {
    const std::string marker = file + ".done", modeFile = file + ".mode";
    EXPECT_TRUE(Shell("stat -c %a '" + UnixPath(file) + "' > '" + UnixPath(modeFile) + "'", marker));
    const std::string mode = ReadFile(modeFile);
    return mode.size() >= 3 && ((mode[mode.size() - 2] - '0') & 4) != 0;
}

TEST_F(SafeSaveTest, AFileOfAnotherUnixUserStaysReadableAndAPrivateOneStaysPrivate) {
    const std::string ini = game.iniPath(), unixIni = UnixPath(ini);
    const std::string marker = ini + ".done";
    const auto othersMayRead = [&] { return OthersMayRead(ini); };
    const struct {
        const char *name, *commands;
        bool readable;
    } cases[] = {
        {"another user's, 640", "chown nobody '%' && chmod 640 '%'", true},
        {"the editor user's, 600", "chmod 600 '%'", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game.WriteIni(LargeIni());
        std::string commands = c.commands;
        for (std::size_t at = commands.find('%'); at != std::string::npos; at = commands.find('%', at))
            commands.replace(at, 1, unixIni);
        if (!Shell(commands, marker))
            GTEST_SKIP() << "no owner or mode could be set here";
        SaveOneMapQuietly();
        EXPECT_TRUE(SavedWhole(ReadFile(ini), LargeIni(), Section, {"CTF-A.unr"}));
        EXPECT_EQ(othersMayRead(), c.readable);
        DestroyWindow(main());
        PumpMessages();
    }
}

// The file's Unix mode in octal and its owner's name, as "644 root".
std::string ModeAndOwner(const std::string &path) {
    const std::string marker = path + ".done", statFile = path + ".stat";
    EXPECT_TRUE(Shell("stat -c '%a %U' '" + UnixPath(path) + "' > '" + UnixPath(statFile) + "'", marker));
    std::string text = ReadFile(statFile);
    DeleteFileA(statFile.c_str());
    DeleteFileA(marker.c_str());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

class SafeSaveModeTest : public SafeSaveTest {
  protected:
    // The file's mode and owner before a save of a list into the file with `mode`; empty where
    // no mode could be set.
    std::string SaveWithMode(const char *mode) {
        const std::string ini = game.iniPath();
        game.WriteIni(LargeIni());
        if (!Shell("chmod " + std::string(mode) + " '" + UnixPath(ini) + "'", ini + ".done"))
            return {};
        const std::string before = ModeAndOwner(ini);
        EXPECT_EQ(before.substr(0, 4), std::string(mode) + " ");
        SaveOneMapQuietly();
        EXPECT_TRUE(SavedWhole(ReadFile(ini), LargeIni(), Section, {"CTF-A.unr"}));
        return before;
    }
};

// The file keeps its Unix mode and owner through a save under Wine: given the old file's access
// list as it is, Wine read the execute right that comes with a read right as the x bits, and 644
// became 755. The copy made before the save keeps them too. Root only, as CI runs.
TEST_F(SafeSaveModeTest, AFileAndItsCopyKeepTheFileModeAndOwner) {
    const std::string before = SaveWithMode("644");
    if (before.empty())
        GTEST_SKIP() << "no mode could be set here";
    EXPECT_EQ(ModeAndOwner(game.iniPath()), before);
    EXPECT_EQ(ModeAndOwner(Backup(game.iniPath())), before);
}

// A file kept private (it may hold AdminPassword) and its copy are no one else's to read (the
// copy was made 644).
TEST_F(SafeSaveModeTest, APrivateFileAndItsCopyStayShutToOthers) {
    if (SaveWithMode("600").empty())
        GTEST_SKIP() << "no mode could be set here";
    EXPECT_EQ(ReadFile(Backup(game.iniPath())), LargeIni());
    for (const std::string &path : {game.iniPath(), Backup(game.iniPath())}) {
        const std::string after = ModeAndOwner(path);
        EXPECT_EQ(after.substr(2, 1), "0") << path << ": " << after;
        EXPECT_FALSE(OthersMayRead(path)) << path;
    }
}

} // namespace
