// What the lists show beside the names: seen on the screen as the user sees it.
#include "MainWindowTest.h"

#include <cmath>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

class MarksTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Gone.unr\r\nMaps[1]=CTF-A.unr\r\nMaps[2]=CTF-B."
                      "unr\r\nMaps[3]=ctf-b.unr\r\nMaps[4]=\r\n");
        game.AddMaps({"CTF-A.unr", "CTF-B.unr", "CTF-C.unr"});
        Open();
    }
    // Pixels of entry `index` in `colour`, as the screen shows them.
    int PixelsOf(HWND list, int index, COLORREF colour) const {
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        RECT item;
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        const auto pixels = ClientPixels(list);
        int count = 0;
        for (int y = std::max(0L, item.top); y < item.bottom && y < static_cast<int>(pixels.size()); ++y)
            count += static_cast<int>(std::count(pixels[static_cast<std::size_t>(y)].begin(),
                                                 pixels[static_cast<std::size_t>(y)].end(), colour));
        return count;
    }
};

TEST_F(MarksTest, EachEntryShowsWhatItIs) {
    const struct {
        int16_t Index;
        const char *name;
        const char *marks;
    } cases[] = {
        {1, "CTF-Gone.unr", "(not installed)"},
        {1, "CTF-A.unr", ""},
        {1, "CTF-B.unr", "(repeated)"},
        {1, "ctf-b.unr", "(repeated)"}, // the game takes names in any case
        {0, "CTF-A.unr", "(in play list)"},
        {0, "CTF-B.unr", "(in play list)"},
        {0, "CTF-C.unr", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EntryMarks(c.Index, c.name), c.marks) << c.Index << " " << c.name;
    // The list boxes hold the names alone, which Save writes.
    EXPECT_EQ(ListItems(playList()), (Names{"CTF-Gone.unr", "CTF-A.unr", "CTF-B.unr", "ctf-b.unr"}));
}

// The contrast of two colours as the Web Content Accessibility Guidelines measure it.
double Contrast(COLORREF a, COLORREF b) {
    auto luminance = [](COLORREF c) {
        auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(MarksTest, AnEntryNotInstalledIsGreyAndTheMarksFollowEdits) {
    // Wine's grey text colour, A6A6A6, is 2.4 to 1 on white: too light to read.
    const COLORREF grey = RGB(110, 110, 110), text = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GE(Contrast(grey, GetSysColor(COLOR_WINDOW)), 4.5);
    EXPECT_GT(PixelsOf(playList(), 0, grey), 20);
    EXPECT_EQ(PixelsOf(playList(), 1, grey), 0) << "positive control: an installed map is not grey";
    EXPECT_GT(PixelsOf(playList(), 1, text), 20);
    // The mark of the repeated entry makes its line longer than the plain one's.
    EXPECT_GT(PixelsOf(playList(), 2, text), PixelsOf(playList(), 1, text) + 40);
    // Removing one of the two ends the repetition; CTF-C added is then in the play list.
    ListBox_SetCurSel(playList(), 3);
    ClickControl(cmdRemoveOne);
    EXPECT_EQ(EntryMarks(1, "CTF-B.unr"), "");
    SelectInstalled("CTF-C.unr");
    ClickControl(cmdAddOne);
    EXPECT_EQ(EntryMarks(0, "CTF-C.unr"), "(in play list)");
    const int c = ListBox_FindStringExact(installed(), -1, "CTF-C.unr");
    ListBox_SetSel(installed(), FALSE, -1);
    const int a = ListBox_FindStringExact(installed(), -1, "CTF-A.unr");
    EXPECT_NEAR(PixelsOf(installed(), c, text), PixelsOf(installed(), a, text), 40) << "both marked alike";
}

// A fresh install's file holds no list: the game plays the class's built-in one, which the play
// list shows in grey and marked, says to a screen reader and names in the guidance. After its
// second Gauntlet the rotation never goes further. Save writes every slot, and the marks of the
// built-in entries go.
TEST_F(MarksTest, AFreshInstallShowsTheBuiltInListMarkedAndSaveMakesItExplicit) {
    DestroyWindow(main());
    PumpMessages();
    game.WriteIni("[URL]\r\nMap=Index.unr\r\n");
    game.AddMaps({"CTF-Coret.unr", "CTF-Dreary.unr", "CTF-Command.unr"});
    Open();
    const Names builtIn{"CTF-Gauntlet.unr", "CTF-Command.unr",   "CTF-Coret.unr",   "CTF-Gauntlet.unr",
                        "CTF-Dreary.unr",   "CTF-LavaGiant.unr", "CTF-November.unr"};
    EXPECT_EQ(ListItems(playList()), builtIn);
    const auto endsWith = [](const std::wstring &text, const std::wstring &end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    const std::wstring never = L", never played: CTF-Gauntlet.unr stands earlier";
    EXPECT_TRUE(endsWith(MarkedEntryDescription(playList(), 2), L", built in"));
    EXPECT_TRUE(endsWith(MarkedEntryDescription(playList(), 4), L", built in" + never));
    EXPECT_FALSE(endsWith(MarkedEntryDescription(playList(), 3), never)) << "the repeat itself plays once";
    // The readable grey of every grey text, 4.5 to 1 on white.
    const COLORREF grey = RGB(110, 110, 110);
    EXPECT_GT(PixelsOf(playList(), 2, grey), 20) << "an installed map, grey as built in";
    EXPECT_EQ(WindowText(control(lblInfo)),
              "The file holds no list: the game plays its built-in one, in grey. Save writes it.");
    ClickControl(cmdSave);
    EXPECT_EQ(ParseIni(game.ReadIni())["botpack.ctfmaplist"], PlayListKeys(builtIn));
    EXPECT_FALSE(endsWith(MarkedEntryDescription(playList(), 2), L", built in"));
    EXPECT_EQ(PixelsOf(playList(), 1, grey), 0) << "positive control: saved, an installed map is not grey";
    EXPECT_TRUE(endsWith(MarkedEntryDescription(playList(), 4), never));
    EXPECT_GT(PixelsOf(playList(), 4, grey), 20) << "an installed map the rotation never reaches";
}

} // namespace
