// The lists' context menus, opened with the real mouse and keyboard, each action one step for undo.
#include "MainWindowTest.h"

#include "PlayListHistory.h"

#include <algorithm>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

INPUT Key(WORD key, DWORD flags = 0) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    return input;
}

// The menu runs its own loop, so what picks from it is queued with what opens it.
void OpenMenuAndPick(std::vector<INPUT> opening, char letter) {
    opening.push_back(Key(static_cast<WORD>(letter)));
    opening.push_back(Key(static_cast<WORD>(letter), KEYEVENTF_KEYUP));
    SendInput(static_cast<UINT>(opening.size()), opening.data(), sizeof(INPUT));
    PumpMessages(150);
}

std::vector<INPUT> ShiftF10() {
    return {Key(VK_SHIFT), Key(VK_F10), Key(VK_F10, KEYEVENTF_KEYUP), Key(VK_SHIFT, KEYEVENTF_KEYUP)};
}

std::vector<INPUT> RightClick(HWND list, int index) {
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &at);
    std::vector<INPUT> inputs;
    for (const DWORD button : {DWORD{0}, DWORD{MOUSEEVENTF_RIGHTDOWN}, DWORD{MOUSEEVENTF_RIGHTUP}}) {
        inputs.push_back(MouseInput(at, button));
    }
    return inputs;
}

const Names Loaded{"CTF-B.unr", "CTF-Gone.unr", "ctf-a.unr", "CTF-B.unr", "CTF-A.unr"};

class ContextMenuTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        std::string ini = "[Botpack.CTFMapList]\r\n";
        for (std::size_t i = 0; i < Loaded.size(); ++i)
            ini += "Maps[" + std::to_string(i) + "]=" + Loaded[i] + "\r\n";
        game.WriteIni(ini + "Maps[" + std::to_string(Loaded.size()) + "]=\r\n");
        game.AddMaps({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr"});
        Open();
    }
};

TEST_F(ContextMenuTest, EachPlayListActionIsOneStepForUndo) {
    const struct {
        const char *name;
        char letter;
        Names after;
    } cases[] = {
        {"remove maps not installed", 'N', {"CTF-B.unr", "ctf-a.unr", "CTF-B.unr", "CTF-A.unr"}},
        {"remove repeated entries, the first of each staying",
         'R',
         {"CTF-B.unr", "CTF-Gone.unr", "ctf-a.unr"}},
        {"sort by name, without regard to case",
         'S',
         {"ctf-a.unr", "CTF-A.unr", "CTF-B.unr", "CTF-B.unr", "CTF-Gone.unr"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FocusForKeys(playList());
        OpenMenuAndPick(ShiftF10(), c.letter);
        EXPECT_EQ(ListItems(playList()), c.after);
        EXPECT_EQ(Count(1), std::to_string(c.after.size()));
        EXPECT_EQ(PlayListHistory::UndoCount(), 1u);
        PlayListUndo();
        EXPECT_EQ(ListItems(playList()), Loaded);
        EXPECT_EQ(PlayListHistory::UndoCount(), 0u);
    }
    // Shuffled: the same entries, in some order, by a right click this time.
    SetForegroundWindow(main());
    OpenMenuAndPick(RightClick(playList(), 1), 'H');
    Names shuffled = ListItems(playList()), loaded = Loaded;
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(shuffled, loaded);
    EXPECT_EQ(PlayListHistory::UndoCount(), 1u);
    PlayListUndo();
    EXPECT_EQ(ListItems(playList()), Loaded);
}

TEST_F(ContextMenuTest, TheInstalledListsMenuSelectsAllShownAndAddsThem) {
    FocusForKeys(installed());
    OpenMenuAndPick(ShiftF10(), 'L');
    EXPECT_EQ(ListBox_GetSelCount(installed()), 3);
    OpenMenuAndPick(RightClick(installed(), 0), 'A');
    EXPECT_EQ(Count(1), "8");
    EXPECT_EQ(ListBox_GetCurSel(playList()), 7);
    EXPECT_EQ(PlayListHistory::UndoCount(), 1u);
}

// A map of another type in the maps folder is installed, as its tip says: only a file that is
// not there is missing.
TEST_F(ContextMenuTest, AMapOfAnotherTypeInTheMapsFolderIsNoMissingMap) {
    game.AddMaps({"DM-Deck16][.unr"});
    SetPlayList({"DM-Deck16][.unr", "CTF-Gone.unr", "..\\maps\\DM-Deck16][.unr"});
    FocusForKeys(playList());
    OpenMenuAndPick(ShiftF10(), 'N');
    EXPECT_EQ(ListItems(playList()), Names{"DM-Deck16][.unr"});
}

} // namespace
