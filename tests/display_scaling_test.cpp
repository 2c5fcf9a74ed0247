#include "MainWindowTest.h"
#include "ProgramProcess.h"

#include "frmAbout.h"
#include "frmAboutLayout.h"
#include "frmMapLayout.h"

#include <cmath>
#include <cstdlib>

namespace {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

void ExpectPixels(int pixels, int twips, int dpi, const char *what) {
    EXPECT_LE(std::abs(pixels - twips * dpi / 1440.0), 1.0) << what << " " << pixels << " px for " << twips;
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

template <std::size_t N>
void ExpectLaidOutInTwips(HWND window, const std::array<ControlSpec, N> &controls, int clientWidth,
                          int clientHeight, int dpi) {
    RECT client;
    GetClientRect(window, &client);
    ExpectPixels(client.right, clientWidth, dpi, "client width");
    ExpectPixels(client.bottom, clientHeight, dpi, "client height");
    for (const auto &layout : controls) {
        SCOPED_TRACE(layout.id);
        HWND control = GetDlgItem(window, layout.id);
        const RECT rect = ClientRectIn(window, control);
        ExpectPixels(rect.left, layout.left, dpi, "left");
        ExpectPixels(rect.top, layout.top, dpi, "top");
        ExpectPixels(rect.right - rect.left, layout.width, dpi, "width");
        ExpectPixels(rect.bottom - rect.top, layout.height, dpi, "height");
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

// Every caption asked for in bold is in a font the system selects as bold, whatever the
// resolution: a raster face may come in regular only.
template <std::size_t N> void ExpectBoldStaysBold(HWND window, const std::array<ControlSpec, N> &controls) {
    for (const auto &layout : controls) {
        if (FontTable[static_cast<std::size_t>(layout.font)].weight < FW_BOLD)
            continue;
        HWND control = GetDlgItem(window, layout.id);
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, GetWindowFont(control));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        char face[LF_FACESIZE] = "";
        GetTextFaceA(dc, sizeof face, face);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        EXPECT_GE(metrics.tmWeight, FW_BOLD) << layout.id << " " << WindowText(control) << " in " << face;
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
        ExpectLaidOutInTwips(main(), frmMap::Controls, frmMap::ClientWidth, frmMap::ClientHeight, dpi);
        ExpectBoldStaysBold(main(), frmMap::Controls);
    }
    ClickControl(frmMap::cmdAbout);
    ASSERT_NE(frmAbout::hWnd(), nullptr);
    SCOPED_TRACE("About window");
    ExpectLaidOutInTwips(frmAbout::hWnd(), frmAbout::Controls, frmAbout::ClientWidth, frmAbout::ClientHeight,
                         dpi);
    ExpectBoldStaysBold(frmAbout::hWnd(), frmAbout::Controls);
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
