#include "MainWindowTest.h"
#include "ProgramProcess.h"

#include "frmAbout.h"
#include "frmAboutLayout.h"
#include "frmMapLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The extent of the control's caption in its own font, and its height when wrapped to `width`.
SIZE CaptionExtent(HWND control, int width, bool wraps) {
    const std::string text = WindowText(control);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, GetWindowFont(control));
    SIZE extent{};
    if (wraps) {
        RECT rect{0, 0, width, 0};
        DrawTextA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        extent = {rect.right, rect.bottom};
    } else {
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return extent;
}

using namespace frmMap;
constexpr int ClientArea = 0;

// Places in pixels at each resolution, worked out by hand from the places in twips
// (pixels = twips x dpi / 1440); a pixel either way is rounding.
const struct {
    int dpi;
    int window; // 0 the main window, 1 the About window
    int id;     // ClientArea: the window's client area
    int left, top, width, height;
} Places[] = {
    {96, 0, ClientArea, 0, 0, 530, 325},
    {96, 0, lstMaps0 + 0, 9, 45, 161, 204},
    {96, 0, lstMaps0 + 1, 225, 24, 161, 225},
    {96, 0, cmdExit, 423, 261, 73, 43},
    {96, 0, lblInfo, 3, 279, 175, 46},
    {96, 0, optMapType0 + 0, 393, 24, 123, 13},
    {96, 0, cmdAbout, 510, 3, 18, 18},
    {96, 1, ClientArea, 0, 0, 267, 126},
    {96, 1, frmAbout::cmdOK, 99, 87, 64, 31},
    {96, 1, frmAbout::Label2, 8, 46, 251, 22},
    {120, 0, ClientArea, 0, 0, 662, 406},
    {120, 0, lstMaps0 + 0, 11, 56, 201, 255},
    {120, 0, lstMaps0 + 1, 281, 30, 201, 281},
    {120, 0, cmdExit, 529, 326, 91, 54},
    {120, 0, lblInfo, 4, 349, 219, 58},
    {120, 0, optMapType0 + 0, 491, 30, 154, 16},
    {120, 0, cmdAbout, 638, 4, 22, 22},
    {120, 1, ClientArea, 0, 0, 334, 158},
    {120, 1, frmAbout::cmdOK, 124, 109, 80, 39},
    {120, 1, frmAbout::Label2, 10, 58, 314, 28},
    {144, 0, ClientArea, 0, 0, 795, 488},
    {144, 0, lstMaps0 + 0, 14, 68, 242, 306},
    {144, 0, lstMaps0 + 1, 338, 36, 242, 338},
    {144, 0, cmdExit, 634, 392, 110, 64},
    {144, 0, lblInfo, 4, 418, 262, 69},
    {144, 0, optMapType0 + 0, 590, 36, 184, 20},
    {144, 0, cmdAbout, 765, 4, 27, 27},
    {144, 1, ClientArea, 0, 0, 400, 189},
    {144, 1, frmAbout::cmdOK, 148, 130, 96, 46},
    {144, 1, frmAbout::Label2, 12, 69, 377, 33},
    {192, 0, ClientArea, 0, 0, 1060, 650},
    {192, 0, lstMaps0 + 0, 18, 90, 322, 408},
    {192, 0, lstMaps0 + 1, 450, 48, 322, 450},
    {192, 0, cmdExit, 846, 522, 146, 86},
    {192, 0, lblInfo, 6, 558, 350, 92},
    {192, 0, optMapType0 + 0, 786, 48, 246, 26},
    {192, 0, cmdAbout, 1020, 6, 36, 36},
    {192, 1, ClientArea, 0, 0, 534, 252},
    {192, 1, frmAbout::cmdOK, 198, 174, 128, 62},
    {192, 1, frmAbout::Label2, 16, 92, 502, 44},
};

void ExpectPlaces(HWND window, int which, int dpi) {
    int checked = 0;
    for (const auto &place : Places) {
        if (place.dpi != dpi || place.window != which)
            continue;
        SCOPED_TRACE(place.id);
        ++checked;
        RECT rect;
        if (place.id == ClientArea)
            GetClientRect(window, &rect);
        else
            rect = ClientRectIn(window, GetDlgItem(window, place.id));
        EXPECT_LE(std::abs(rect.left - place.left), 1) << rect.left;
        EXPECT_LE(std::abs(rect.top - place.top), 1) << rect.top;
        EXPECT_LE(std::abs(rect.right - rect.left - place.width), 1) << rect.right - rect.left;
        EXPECT_LE(std::abs(rect.bottom - rect.top - place.height), 1) << rect.bottom - rect.top;
    }
    EXPECT_GT(checked, 0) << "no places written for " << dpi << " dpi";
}

// Every caption fits its control in the font the control has.
template <std::size_t N> void ExpectCaptionsFit(HWND window, const std::array<ControlSpec, N> &controls) {
    for (const auto &layout : controls) {
        SCOPED_TRACE(layout.id);
        HWND control = GetDlgItem(window, layout.id);
        const RECT rect = ClientRectIn(window, control);
        if (layout.kind == ControlKind::ListBox || WindowText(control).empty())
            continue;
        const bool wraps = layout.id == frmMap::lblInfo;
        const int width = rect.right - rect.left;
        const SIZE caption = CaptionExtent(control, width, wraps);
        // A radio button's caption stands beside its check mark.
        const int mark = layout.kind == ControlKind::RadioButton ? GetSystemMetrics(SM_CXMENUCHECK) + 2 : 0;
        EXPECT_LE(caption.cx + mark, width) << WindowText(control);
        if (wraps) {
            EXPECT_LE(caption.cy, rect.bottom - rect.top) << WindowText(control);
        }
    }
}

struct Drawn {
    long ink;   // pixels' worth of black
    long width; // pixels from the first inked column to the last
};

// `text` drawn in `font` in black on white, smoothed or not as the system draws it.
Drawn Draw(HFONT font, const std::string &text) {
    constexpr int Width = 1200, Height = 120;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const RECT all{0, 0, Width, Height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 4, 4, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    const auto *pixels = static_cast<const DWORD *>(bits);
    long darkness = 0;
    int first = Width, last = -1;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const DWORD pixel = pixels[y * Width + x];
            const long dark =
                3 * 255 - static_cast<long>((pixel & 0xFF) + (pixel >> 8 & 0xFF) + (pixel >> 16 & 0xFF));
            darkness += dark;
            if (dark > 3 * 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return {darkness / (3 * 255), last - first + 1};
}

// Every caption asked for in bold is drawn bold, whatever the resolution: darker than the same
// face in regular weight by a fifth at least, and as dark for its width, so that its letters are
// not merely set wider apart. The weight the system reports is the weight asked for, whatever
// the face draws.
template <std::size_t N> void ExpectBoldStaysBold(HWND window, const std::array<ControlSpec, N> &controls) {
    for (const auto &layout : controls) {
        const std::string text = WindowText(GetDlgItem(window, layout.id));
        if (FontTable[static_cast<std::size_t>(layout.font)].weight < FW_BOLD || text.empty())
            continue;
        HFONT font = GetWindowFont(GetDlgItem(window, layout.id));
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        char face[LF_FACESIZE] = "";
        GetTextFaceA(dc, sizeof face, face);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        SCOPED_TRACE(text + " in " + face + ", " + std::to_string(metrics.tmHeight) + " px");
        EXPECT_GE(metrics.tmWeight, FW_BOLD);
        LOGFONTA logFont{};
        ASSERT_NE(GetObjectA(font, sizeof logFont, &logFont), 0);
        logFont.lfWeight = FW_NORMAL;
        HFONT regularFont = CreateFontIndirectA(&logFont);
        const Drawn bold = Draw(font, text), regular = Draw(regularFont, text);
        DeleteObject(regularFont);
        EXPECT_GE(bold.ink * 10, regular.ink * 12) << bold.ink << " against " << regular.ink;
        EXPECT_GE(bold.ink * regular.width, regular.ink * bold.width)
            << bold.ink << " over " << bold.width << " px against " << regular.ink << " over "
            << regular.width;
    }
}

// The height of a control's letters, in pixels.
int EmHeight(HWND control) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetWindowFont(control));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

// Every caption is in proportion to the lists' text: the letters of a caption asked for in the
// lists' size are from 0.85 to 1.2 times as high as the lists', and larger ones in their share.
template <std::size_t N>
void ExpectCaptionsInProportion(HWND window, const std::array<ControlSpec, N> &controls, int listEm) {
    constexpr int ListSize = FontTable[static_cast<std::size_t>(FontId::Default)].centipoints;
    for (const auto &layout : controls) {
        HWND control = GetDlgItem(window, layout.id);
        if (layout.kind == ControlKind::ListBox || layout.font == FontId::Marlett ||
            WindowText(control).empty())
            continue;
        const int size = FontTable[static_cast<std::size_t>(layout.font)].centipoints;
        const int em = EmHeight(control);
        SCOPED_TRACE(WindowText(control));
        EXPECT_GE(em * ListSize * 100, listEm * size * 85) << em << " px against the lists' " << listEm;
        EXPECT_LE(em * ListSize * 100, listEm * size * 120) << em << " px against the lists' " << listEm;
    }
}

// No label covers another control, whose border it would hide where it draws its background.
template <std::size_t N>
void ExpectLabelsClearOfOtherControls(HWND window, const std::array<ControlSpec, N> &controls) {
    for (const auto &label : controls) {
        if (label.kind != ControlKind::Label)
            continue;
        const RECT labelRect = ClientRectIn(window, GetDlgItem(window, label.id));
        for (const auto &other : controls) {
            const RECT otherRect = ClientRectIn(window, GetDlgItem(window, other.id));
            RECT overlap;
            EXPECT_TRUE(other.id == label.id || !IntersectRect(&overlap, &labelRect, &otherRect))
                << WindowText(GetDlgItem(window, label.id)) << " covers control " << other.id;
        }
    }
}

// Checks the layout at whatever resolution the screen had when this process started; the test
// below starts it at each resolution a user may set.
TEST_F(MainWindowTest, LayoutFollowsTheScreensDpi) {
    const int dpi = ScreenDpi();
    if (const char *expected = std::getenv("VARNOCK_EXPECTED_DPI")) {
        ASSERT_EQ(dpi, std::atoi(expected));
    }
    Open();
    {
        SCOPED_TRACE("main window");
        ExpectPlaces(main(), 0, dpi);
        ExpectCaptionsFit(main(), frmMap::Controls);
        ExpectBoldStaysBold(main(), frmMap::Controls);
        ExpectCaptionsInProportion(main(), frmMap::Controls, EmHeight(control(frmMap::lstMaps0)));
        ExpectLabelsClearOfOtherControls(main(), frmMap::Controls);
        // The widest counts a filter and a long list give, and a save into both files.
        SetWindowTextA(frmMap::lblMapCount(0), "30000 of 30000");
        SetWindowTextA(frmMap::lblMapCount(1), "4096");
        frmMap::FitCountLabels();
        frmMap::PlayListSaved({game.iniPath(), game.ini64Path()});
        ExpectCaptionsFit(main(), frmMap::Controls);
        ExpectLabelsClearOfOtherControls(main(), frmMap::Controls);
    }
    ClickControl(frmMap::cmdAbout);
    ASSERT_NE(frmAbout::hWnd(), nullptr);
    SCOPED_TRACE("About window");
    ExpectPlaces(frmAbout::hWnd(), 1, dpi);
    ExpectCaptionsFit(frmAbout::hWnd(), frmAbout::Controls);
    ExpectBoldStaysBold(frmAbout::hWnd(), frmAbout::Controls);
    ExpectCaptionsInProportion(frmAbout::hWnd(), frmAbout::Controls, EmHeight(control(frmMap::lstMaps0)));
}

// Wine's screen resolution, read by each program as it starts; put back afterwards.
class LogPixels {
  public:
    explicit LogPixels(DWORD dpi) {
        DWORD size = sizeof saved_;
        had_ = RegGetValueA(HKEY_CURRENT_CONFIG, Key, "LogPixels", RRF_RT_REG_DWORD, nullptr, &saved_,
                            &size) == ERROR_SUCCESS;
        SetRegValue(HKEY_CURRENT_CONFIG, Key, "LogPixels", REG_DWORD, &dpi, sizeof dpi);
    }
    ~LogPixels() {
        if (had_)
            SetRegValue(HKEY_CURRENT_CONFIG, Key, "LogPixels", REG_DWORD, &saved_, sizeof saved_);
        else
            RegDeleteKeyValueA(HKEY_CURRENT_CONFIG, Key, "LogPixels");
    }
    LogPixels(const LogPixels &) = delete;
    LogPixels &operator=(const LogPixels &) = delete;

  private:
    static constexpr char Key[] = "Software\\Fonts";
    DWORD saved_ = 0;
    bool had_ = false;
};

std::string ThisProgram() {
    std::string path(MAX_PATH, '\0');
    path.resize(GetModuleFileNameA(nullptr, path.data(), MAX_PATH));
    return path;
}

TEST(DisplayScaling, LayoutIsInProportionFrom96To192Dpi) {
    TempDir dir;
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        const LogPixels setting(static_cast<DWORD>(dpi));
        const std::string report = dir.path() + "\\" + std::to_string(dpi) + ".xml";
        SetEnvironmentVariableA("VARNOCK_EXPECTED_DPI", std::to_string(dpi).c_str());
        ProgramProcess child(
            ThisProgram(),
            "--gtest_filter=MainWindowTest.LayoutFollowsTheScreensDpi --gtest_output=xml:\"" + report + "\"");
        SetEnvironmentVariableA("VARNOCK_EXPECTED_DPI", nullptr);
        ASSERT_TRUE(child.WaitForExit(60000));
        const std::string xml = ReadFile(report);
        EXPECT_NE(xml.find("tests=\"1\" failures=\"0\""), std::string::npos) << xml;
        EXPECT_EQ(child.ExitCode(), 0u);
    }
}

} // namespace
