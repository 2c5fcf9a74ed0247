#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include "ListBoxUtil.h"

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;

// LB_GETTEXTLEN may report more than the text's length "with certain mixtures of ANSI and
// Unicode"; these list boxes always do.
constexpr LRESULT Overstatement = 7;
WNDPROC ListBoxProc = nullptr;
LRESULT CALLBACK OverReportingProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcA(ListBoxProc, list, message, wParam, lParam);
    return message == LB_GETTEXTLEN && result != LB_ERR ? result + Overstatement : result;
}

const Names Texts = {"CTF-Face.unr", "", "DM-\xC4rger.unr", "AS-Frigate.unr"};

TEST(ListBoxTextTest, TextsAreExactWhereTheLengthIsOverReported) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExA(nullptr, "LISTBOX", &wc));
    ListBoxProc = wc.lpfnWndProc;
    wc.lpfnWndProc = OverReportingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "OverReportingListBox";
    RegisterClassExA(&wc);
    HWND list = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | LBS_NOTIFY, 0, 0, 100, 100, nullptr,
                                nullptr, wc.hInstance, nullptr);
    ASSERT_NE(list, nullptr);
    for (const auto &text : Texts)
        ListBoxInsert(list, ListBoxCount(list), text.c_str());
    ASSERT_EQ(SendMessageA(list, LB_GETTEXTLEN, 0, 0), static_cast<LRESULT>(12 + Overstatement))
        << "the list box over-reports";
    for (int i = 0; i < static_cast<int>(Texts.size()); ++i)
        EXPECT_EQ(ListBoxText(list, i), Texts[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(ListBoxEntries(list), Texts);
    EXPECT_EQ(ListBoxText(list, 9), "") << "no entry there";
    DestroyWindow(list);
}

// The whole list box class of this process over-reports while it lives: the program reads
// its entries through the class's procedure.
class OverReportingListBoxes {
  public:
    explicit OverReportingListBoxes(HWND list) : list_(list) {
        ListBoxProc = reinterpret_cast<WNDPROC>(
            SetClassLongPtrA(list_, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(OverReportingProc)));
    }
    ~OverReportingListBoxes() {
        SetClassLongPtrA(list_, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListBoxProc));
    }
    OverReportingListBoxes(const OverReportingListBoxes &) = delete;
    OverReportingListBoxes &operator=(const OverReportingListBoxes &) = delete;

  private:
    HWND list_;
};

using ListBoxTextSaveTest = MainWindowTest;

TEST_F(ListBoxTextSaveTest, SaveAndMovesKeepExactTextsWhereTheLengthIsOverReported) {
    game.AddMaps({"CTF-Face.unr", "CTF-Coret.unr"});
    Open();
    const OverReportingListBoxes overReporting(playList());
    ASSERT_EQ(EntryMessage(installed(), LB_GETTEXTLEN, 0), static_cast<LRESULT>(13 + Overstatement));
    SetPlayList({"CTF-A.unr", "CTF-B.unr"});
    SelectInstalled("CTF-Face.unr");
    ClickControl(cmdAddOne);
    ListBox_SetCurSel(playList(), 2);
    ClickControl(cmdUp);
    MessageBoxWatcher watcher;
    ClickControl(cmdSave);
    PumpMessages(100);
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen().front().text;
    EXPECT_EQ(ParseIni(game.ReadIni())["botpack.ctfmaplist"],
              PlayListKeys({"CTF-A.unr", "CTF-Face.unr", "CTF-B.unr"}));
}

} // namespace
