#include "MainWindowTest.h"

#include "frmMap.h"
#include "mdlSubclass.h"

#include <commctrl.h>
#include <oleacc.h>
#include <algorithm>
#include <windowsx.h>

namespace {

using namespace frmMap;

struct ExpectedControl {
    int id;
    const char *text;
    RECT pixels; // left, top, right, bottom at 96 dots per inch
    const char *face;
    int height;
    int weight;
    const char *toolTip;
};

constexpr char Sans[] = "MS Sans Serif";
const ExpectedControl Expected[] = {
    {optMapType0 + 0, "Capture The Flag", {393, 24, 516, 37}, Sans, -11, 700, nullptr},
    {optMapType0 + 1, "Death Match", {393, 39, 489, 52}, Sans, -11, 700, nullptr},
    {optMapType0 + 2, "Domination", {393, 54, 482, 67}, Sans, -11, 700, nullptr},
    {optMapType0 + 3, "Assault", {393, 69, 458, 82}, Sans, -11, 700, nullptr},
    {Label1, "Current # of Maps:", {15, 252, 122, 269}, Sans, -11, 700, nullptr},
    {cmdSave, "Save", {228, 273, 301, 298}, Sans, -11, 700, "Save to ini file"},
    {lstMaps0 + 1, "", {225, 24, 386, 249}, Sans, -11, 400, nullptr},
    {cmdAddOne, ">", {183, 96, 208, 121}, Sans, -11, 700, "Add map to play list"},
    {cmdRemoveOne, "<", {183, 123, 208, 148}, Sans, -11, 700, "Remove map from play list"},
    {cmdClear, "Clear", {312, 273, 385, 298}, Sans, -11, 700, "Clear list"},
    {cmdExit, "Exit", {423, 261, 496, 304}, Sans, -11, 700, "Exit"},
    {Label2, "Current # of Maps:", {228, 252, 341, 269}, Sans, -11, 700, nullptr},
    {lblMapCount0 + 1, nullptr, {342, 252, 384, 269}, Sans, -11, 700, nullptr},
    {cmdUp, "5", {393, 96, 417, 120}, "Marlett", -13, 500, "Move map up one"},
    {cmdDown, "6", {393, 123, 417, 147}, "Marlett", -13, 500, "move map down one"},
    {lblMapCount0 + 0, nullptr, {123, 252, 165, 269}, Sans, -11, 700, nullptr},
    {cmdAbout, "?", {510, 3, 528, 21}, Sans, -13, 700, nullptr},
    {lblInfo, nullptr, {3, 279, 178, 325}, Sans, -11, 400, nullptr},
    {txtFilter, "", {9, 24, 170, 45}, Sans, -11, 400, nullptr},
    {lstMaps0 + 0, "", {9, 45, 170, 249}, Sans, -11, 400, nullptr},
    // The headings end above the filter box and the play list.
    {Label3, "-Installed Maps-", {43, 9, 135, 23}, Sans, -11, 700, nullptr},
    {Label4, "-Maps in Play List-", {252, 9, 362, 23}, Sans, -11, 700, nullptr},
};

bool IsHorizontalBarShown(HWND list) {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    return GetScrollBarInfo(list, OBJID_HSCROLL, &bar) && !(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

struct ToolTipSearch {
    HWND owner, found;
};

BOOL CALLBACK MatchToolTips(HWND window, LPARAM param) {
    auto &search = *reinterpret_cast<ToolTipSearch *>(param);
    char name[64];
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, TOOLTIPS_CLASSA) != 0 || GetWindow(window, GW_OWNER) != search.owner)
        return TRUE;
    // The buttons' tips are registered on the window itself; the lists' map tips on the lists.
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    if (!SendMessageA(window, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)) ||
        tool.hwnd != search.owner)
        return TRUE;
    search.found = window;
    return FALSE;
}

HWND FindToolTips(HWND owner) {
    ToolTipSearch search{owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchToolTips, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND watched;
LONG_PTR procedureAtDestroy;

LRESULT CALLBACK RecordProcedureAtDestroy(int code, WPARAM wParam, LPARAM lParam) {
    const auto *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && message->hwnd == watched && message->message == WM_DESTROY)
        procedureAtDestroy = GetWindowLongPtrA(watched, GWLP_WNDPROC);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string ToolTipOf(HWND toolTips, HWND owner, HWND control) {
    char text[256] = {};
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageA(toolTips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    return text;
}

TEST_F(MainWindowTest, ControlsHaveTheirTextPlaceFontAndToolTip) {
    Open();
    // The title names the install edited.
    EXPECT_EQ(WindowText(main()), "Varnock Editor For Unreal Tournament - " + game.folder());
    RECT client;
    GetClientRect(main(), &client);
    EXPECT_EQ(client.right, 530);
    EXPECT_EQ(client.bottom, 325);
    HWND toolTips = FindToolTips(main());
    ASSERT_NE(toolTips, nullptr);

    HWND child = GetWindow(main(), GW_CHILD);
    for (const auto &expected : Expected) {
        SCOPED_TRACE(expected.id);
        ASSERT_NE(child, nullptr) << "fewer controls than expected";
        EXPECT_EQ(GetDlgCtrlID(child), expected.id) << "tab order";
        HWND control = GetDlgItem(main(), expected.id);
        EXPECT_TRUE(IsWindowVisible(control) && IsWindowEnabled(control));
        if (expected.text) {
            EXPECT_EQ(WindowText(control), expected.text);
        }
        const RECT rect = ClientRectIn(main(), control);
        EXPECT_TRUE(EqualRect(&rect, &expected.pixels))
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        LOGFONTA font{};
        GetObjectA(GetWindowFont(control), sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, expected.face);
        EXPECT_EQ(font.lfHeight, expected.height);
        EXPECT_EQ(font.lfWeight, expected.weight);
        EXPECT_EQ(ToolTipOf(toolTips, main(), control), expected.toolTip ? expected.toolTip : "");
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "more controls than expected";
    LOGFONTA marlett{};
    GetObjectA(GetWindowFont(control(cmdUp)), sizeof marlett, &marlett);
    EXPECT_EQ(marlett.lfCharSet, SYMBOL_CHARSET);
}

TEST_F(MainWindowTest, StartsOnCaptureTheFlagWithTheFirstRadioButtonFocused) {
    Open();
    EXPECT_TRUE(IsWindowVisible(main()));
    EXPECT_FALSE(IsIconic(main()) || IsZoomed(main()));
    EXPECT_EQ(Button_GetCheck(optMapType(0)), BST_CHECKED);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Button_GetCheck(optMapType(i)), BST_UNCHECKED);
    EXPECT_EQ(GetFocus(), optMapType(0));
    EXPECT_EQ(CurrentMapType, 0);
    EXPECT_EQ(Count(0), "0");
    EXPECT_EQ(Count(1), "7") << "the game's built-in list, where the file holds none";
    EXPECT_EQ(GetClassLongPtrA(main(), GCLP_HBRBACKGROUND) != 0, true);
    LOGBRUSH brush{};
    GetObjectA(reinterpret_cast<HBRUSH>(GetClassLongPtrA(main(), GCLP_HBRBACKGROUND)), sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor, RGB(192, 192, 192));
    EXPECT_EQ(GetWindowLongPtrA(main(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(WindowProc));
}

TEST_F(MainWindowTest, TabVisitsTheControlsInOrderWithTheRadioGroupAsOneStop) {
    Open();
    Click(optMapType(2));
    SetFocus(optMapType(2));
    const int expected[] = {cmdSave, lstMaps0 + 1, cmdAddOne, cmdRemoveOne, cmdClear, cmdExit,
                            cmdUp,   cmdDown,      cmdAbout,  txtFilter,    lstMaps0, optMapType0 + 2};
    for (int id : expected) {
        PressKey(VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
}

TEST_F(MainWindowTest, ArrowKeysChangeTheMapType) {
    game.AddMaps({"DM-Deck16.unr"});
    Open();
    PressKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), optMapType(1));
    EXPECT_EQ(Button_GetCheck(optMapType(1)), BST_CHECKED);
    EXPECT_EQ(CurrentMapType, 1);
    EXPECT_EQ(ListItems(installed()), std::vector<std::string>{"DM-Deck16.unr"});
}

TEST_F(MainWindowTest, EnterHasNoWindowWideEffect) {
    Open();
    SetFocus(playList());
    PressKey(VK_RETURN);
    EXPECT_TRUE(IsWindow(main()));
    EXPECT_EQ(Count(1), "7");
    // Positive control: a key delivered the same way does act.
    PressKey(VK_ESCAPE);
    EXPECT_EQ(main(), nullptr);
}

// Enlarged, the lists share the extra width and take the extra height; the controls move
// with the edges they belong to. Places in pixels at 96 dpi, written out by hand.
TEST_F(MainWindowTest, TheListsGrowWithTheWindowAndTheOthersFollowTheirEdges) {
    Open();
    RECT window;
    GetWindowRect(main(), &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    const struct {
        const char *name;
        int extraX, extraY;
        std::vector<std::pair<int, RECT>> places;
    } cases[] = {
        {"200 by 100 pixels larger",
         200,
         100,
         {{txtFilter, {9, 24, 270, 45}},
          {lstMaps0 + 0, {9, 45, 270, 349}},
          {lstMaps0 + 1, {325, 24, 586, 349}},
          {cmdAddOne, {283, 96, 308, 121}},
          {Label4, {352, 9, 462, 23}},
          {optMapType0 + 0, {593, 24, 716, 37}},
          {cmdDown, {593, 123, 617, 147}},
          {cmdAbout, {710, 3, 728, 21}},
          {cmdExit, {623, 361, 696, 404}},
          {cmdSave, {328, 373, 401, 398}},
          {lblMapCount0 + 1, {442, 352, 484, 369}},
          {Label1, {15, 352, 122, 369}},
          {lblInfo, {3, 379, 178, 425}},
          {Label3, {43, 9, 135, 23}}}},
        {"an odd 51 pixels wider",
         51,
         0,
         {{lstMaps0 + 0, {9, 45, 196, 249}},
          {lstMaps0 + 1, {250, 24, 437, 249}},
          {cmdExit, {474, 261, 547, 304}}}},
        {"back to the default size",
         0,
         0,
         {{lstMaps0 + 0, {9, 45, 170, 249}}, {lstMaps0 + 1, {225, 24, 386, 249}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowPos(main(), nullptr, 0, 0, width + c.extraX, height + c.extraY, SWP_NOMOVE | SWP_NOZORDER);
        PumpMessages();
        for (const auto &[id, expected] : c.places) {
            const RECT rect = ClientRectIn(main(), control(id));
            EXPECT_TRUE(EqualRect(&rect, &expected))
                << id << ": " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        }
    }
    // Back at the default size every control stands where it was laid out.
    for (const auto &expected : Expected) {
        const RECT rect = ClientRectIn(main(), control(expected.id));
        EXPECT_TRUE(EqualRect(&rect, &expected.pixels)) << expected.id;
    }
    // Maximized, the lists fill what the window gains.
    ShowWindow(main(), SW_MAXIMIZE);
    PumpMessages(100);
    RECT client;
    GetClientRect(main(), &client);
    EXPECT_GT(client.right, 530);
    // 76 pixels below the lists at the default size, and as many maximized.
    EXPECT_EQ(ClientRectIn(main(), installed()).bottom, client.bottom - 76);
    EXPECT_EQ(ClientRectIn(main(), playList()).bottom, client.bottom - 76);
    EXPECT_EQ(ClientRectIn(main(), control(optMapType0 + 0)).right, client.right - 14);
    ShowWindow(main(), SW_RESTORE);
    PumpMessages(100);
    // Never smaller than the default.
    SetWindowPos(main(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    GetClientRect(main(), &client);
    EXPECT_EQ(client.right, 530);
    EXPECT_EQ(client.bottom, 325);
    MINMAXINFO limits{};
    SendMessageA(main(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, width);
    EXPECT_EQ(limits.ptMinTrackSize.y, height);
}

// A name wider than the list can be scrolled to; names that fit show no scroll bar.
TEST_F(MainWindowTest, ListsScrollSidewaysWhereAnEntryIsWider) {
    game.AddMaps({"CTF-Short.unr"});
    Open();
    EXPECT_FALSE(IsHorizontalBarShown(installed()));
    const std::string wide = "CTF-AbandonedKeep[FIXED]-and-a-much-longer-name-than-fits.unr";
    game.AddMaps({wide});
    Click(optMapType(1));
    Click(optMapType(0));
    EXPECT_TRUE(IsHorizontalBarShown(installed()));
    SendMessageA(installed(), WM_HSCROLL, SB_RIGHT, 0);
    PumpMessages();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(installed(), SB_HORZ, &info);
    EXPECT_GT(info.nPos, 0) << "scrolled to the end of the long name";
    EXPECT_FALSE(IsHorizontalBarShown(playList()));
    SelectInstalled(wide);
    ClickControl(cmdAddOne);
    EXPECT_TRUE(IsHorizontalBarShown(playList())) << "an added entry widens the play list's scroll";
}

// Every way of closing runs Form_Unload: the position is stored, the window's own procedure
// is back before it is destroyed, and the program's loop is told to end.
TEST_F(MainWindowTest, EveryCloseStoresThePositionAndRestoresTheProcedure) {
    struct Way {
        const char *name;
        void (*close)(HWND main);
    };
    const Way ways[] = {
        {"Exit button", [](HWND m) { Click(GetDlgItem(m, cmdExit)); }},
        {"Escape in a list",
         [](HWND m) {
             SetFocus(GetDlgItem(m, lstMaps0 + 1));
             PressKey(VK_ESCAPE);
         }},
        {"close box, system menu or Alt+F4", [](HWND m) { SendMessageA(m, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
        Open();
        watched = main();
        procedureAtDestroy = 0;
        HHOOK hook =
            SetWindowsHookExA(WH_CALLWNDPROC, RecordProcedureAtDestroy, nullptr, GetCurrentThreadId());
        const LONG_PTR original = GetClassLongPtrA(watched, GCLP_WNDPROC);
        way.close(watched);
        UnhookWindowsHookEx(hook);
        EXPECT_FALSE(IsWindow(watched));
        EXPECT_EQ(main(), nullptr);
        EXPECT_EQ(procedureAtDestroy, original);
        std::string left, top;
        EXPECT_TRUE(GetRegString(HKEY_CURRENT_USER, PositionKey, "Left", left));
        EXPECT_TRUE(GetRegString(HKEY_CURRENT_USER, PositionKey, "Top", top));
        PumpMessages();
        EXPECT_TRUE(QuitSeen());
    }
}

struct ToolRegistration {
    UINT cbSize;
    LRESULT result;
};
std::vector<ToolRegistration> registrations;

LRESULT CALLBACK RecordToolRegistrations(int code, WPARAM wParam, LPARAM lParam) {
    const auto *message = reinterpret_cast<const CWPRETSTRUCT *>(lParam);
    if (code == HC_ACTION && message->message == TTM_ADDTOOLA) {
        const auto *tool = reinterpret_cast<const TOOLINFOA *>(message->lParam);
        registrations.push_back({tool->cbSize, message->lResult});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Windows gives a program without a common-controls-6 manifest version 5, which refuses tool
// records larger than its own; Wine takes any size, so the size itself is checked here.
TEST_F(MainWindowTest, ToolTipsAreRegisteredInRecordsVersion5Accepts) {
    registrations.clear();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, RecordToolRegistrations, nullptr, GetCurrentThreadId());
    Open();
    UnhookWindowsHookEx(hook);
    // The seven buttons' tips and the two lists' map tips, for the mouse and for the keyboard.
    ASSERT_EQ(registrations.size(), 11u);
    for (const auto &registration : registrations) {
        EXPECT_LE(registration.cbSize, static_cast<UINT>(TTTOOLINFOA_V2_SIZE));
        EXPECT_NE(registration.result, FALSE);
    }
    // Their texts are checked with each control's place and font, in the table above.
}

// Active Accessibility, and COM with it, is loaded when an assistive tool first asks for a
// control's object, not at start: this test program itself never loads it.
TEST_F(MainWindowTest, ActiveAccessibilityIsLoadedAtTheFirstRequestOnly) {
    Open();
    Click(optMapType(1));
    EXPECT_EQ(GetModuleHandleA("oleacc.dll"), nullptr);
    const LRESULT object = SendMessageA(playList(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    HMODULE oleacc = GetModuleHandleA("oleacc.dll");
    ASSERT_NE(oleacc, nullptr) << "the request loads it";
    EXPECT_GT(object, 0);
    // The object claimed and let go, as the tool would.
    const auto objectFromLresult = reinterpret_cast<decltype(&ObjectFromLresult)>(
        reinterpret_cast<void (*)()>(GetProcAddress(oleacc, "ObjectFromLresult")));
    IUnknown *unknown = nullptr;
    if (object > 0 && objectFromLresult &&
        SUCCEEDED(objectFromLresult(object, __uuidof(IUnknown), 0, reinterpret_cast<void **>(&unknown))))
        unknown->Release();
}

// Colours as they land on the screen, read through each control's own surface.
COLORREF PixelOf(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// The number of black pixels in each row of the window that has any, inside a 3-pixel margin.
std::vector<int> DarkRows(HWND window) {
    const auto pixels = ClientPixels(window);
    std::vector<int> rows;
    for (std::size_t y = 3; y + 3 < pixels.size(); ++y) {
        const auto &row = pixels[y];
        const auto dark = std::count(row.begin() + 3, row.end() - 3, RGB(0, 0, 0));
        if (dark)
            rows.push_back(static_cast<int>(dark));
    }
    return rows;
}

// The window clips its controls; each must still paint its own background.
// Under a high-contrast theme the system's colours replace the window's grey, and come back
// when it ends; the window learns of it from WM_SETTINGCHANGE.
TEST_F(MainWindowTest, HighContrastGivesTheSystemsColours) {
    Open();
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0));
    const DWORD flags = contrast.dwFlags;
    contrast.dwFlags |= HCF_HIGHCONTRASTON;
    contrast.lpszDefaultScheme = nullptr;
    if (!SystemParametersInfoA(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, SPIF_SENDCHANGE) ||
        !SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) ||
        !(contrast.dwFlags & HCF_HIGHCONTRASTON))
        GTEST_SKIP() << "high contrast cannot be switched on here";
    SendMessageA(main(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    RedrawWindow(main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(PixelOf(main(), 520, 200), face);
    RECT rect;
    GetClientRect(control(Label4), &rect);
    EXPECT_EQ(PixelOf(control(Label4), rect.right - 1, rect.bottom - 1), face);
    contrast.dwFlags = flags;
    SystemParametersInfoA(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, SPIF_SENDCHANGE);
    SendMessageA(main(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    RedrawWindow(main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(PixelOf(main(), 520, 200), RGB(192, 192, 192));
    EXPECT_EQ(PixelOf(control(Label4), rect.right - 1, rect.bottom - 1), RGB(192, 192, 192));
}

TEST_F(MainWindowTest, WindowAndControlsPaintTheirOwnColours) {
    Open();
    RedrawWindow(main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_NE(GetWindowLongA(main(), GWL_STYLE) & WS_CLIPCHILDREN, 0);
    EXPECT_EQ(PixelOf(main(), 520, 200), RGB(192, 192, 192));
    // Labels, radio buttons, the counts and the guidance stand on the window's own grey, not on
    // the system's button face (which Wine gives as F5F5F5).
    EXPECT_NE(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    for (int id : {int(Label1), int(Label2), int(Label3), int(Label4), optMapType0 + 0, optMapType0 + 3,
                   lblMapCount0 + 0, lblMapCount0 + 1, int(lblInfo)}) {
        RECT rect;
        GetClientRect(control(id), &rect);
        EXPECT_EQ(PixelOf(control(id), rect.right - 1, rect.bottom - 1), RGB(192, 192, 192)) << id;
    }
    EXPECT_EQ(PixelOf(installed(), 80, 150), GetSysColor(COLOR_WINDOW));
    // Marlett draws solid triangles, row by row wider downwards (up) or narrower (down),
    // where the digits would be strokes.
    std::vector<int> up = DarkRows(control(cmdUp));
    ASSERT_GE(up.size(), 3u);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << ::testing::PrintToString(up);
    EXPECT_GE(up.back() - up.front(), 4);
    std::vector<int> down = DarkRows(control(cmdDown));
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(down, up);
}

} // namespace
