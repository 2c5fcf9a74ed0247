#include "MainWindowTest.h"

#include "General.h"

namespace {

class WindowPositionTest : public MainWindowTest {
  protected:
    void Store(const char *left, const char *top) const {
        if (left)
            SetRegString(HKEY_CURRENT_USER, PositionKey, "Left", left);
        if (top)
            SetRegString(HKEY_CURRENT_USER, PositionKey, "Top", top);
    }
    POINT Corner() const {
        RECT rect;
        GetWindowRect(main(), &rect);
        return {rect.left, rect.top};
    }
    std::pair<std::string, std::string> Stored() const {
        std::pair<std::string, std::string> values;
        GetRegString(HKEY_CURRENT_USER, PositionKey, "Left", values.first);
        GetRegString(HKEY_CURRENT_USER, PositionKey, "Top", values.second);
        return values;
    }
    void Close() const { SendMessageA(main(), WM_CLOSE, 0, 0); }
};

TEST_F(WindowPositionTest, StoredPositionsPlaceTheWindow) {
    const struct {
        const char *name;
        const char *left, *top;
        POINT expected;
    } cases[] = {
        {"first run", nullptr, nullptr, {0, 0}},
        {"stored", "1200", "900", {80, 60}},
        {"Left only", "1200", nullptr, {80, 80}},
        {"Left not a number", "abc", "900", {0, 60}},
        {"fraction", "1199.5", "900.4", {80, 60}},
        {"partly off the screen, the title bar with it", "-1500", "-300", {0, 0}},
        {"partly off the screen, the title bar on it", "1200", "3000", {80, 200}},
        {"wholly off every screen", "-300000", "900", {0, 0}},
        {"far below every screen", "1200", "200000", {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
        WindowPositionScratch = 0; // as at the start of a run
        Store(c.left, c.top);
        Open();
        const POINT corner = Corner();
        EXPECT_EQ(corner.x, c.expected.x);
        EXPECT_EQ(corner.y, c.expected.y);
        DestroyWindow(main());
    }
}

// A window whose title bar is above the screen cannot be moved by the user: the whole bar comes
// onto the screen, as with a stored Top of -7900 twips, which once left 6 pixels of the window in
// sight.
TEST_F(WindowPositionTest, TheWholeTitleBarStaysOnAScreen) {
    for (const char *top : {"-7900", "-200", "-15"}) {
        SCOPED_TRACE(top);
        DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
        WindowPositionScratch = 0;
        Store("1200", top);
        Open();
        RECT rect;
        GetWindowRect(main(), &rect);
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_GE(rect.top, work.top);
        EXPECT_GE(rect.left, work.left);
        EXPECT_LE(rect.right, work.right);
        EXPECT_LE(rect.top + GetSystemMetrics(SM_CYCAPTION), work.bottom);
        DestroyWindow(main());
    }
}

// What every close stores, in twips: the position and size the window has, or would have
// restored from minimized or maximized.
TEST_F(WindowPositionTest, EveryCloseStoresThePositionAndSize) {
    const struct {
        const char *name;
        const char *left, *top; // stored before the run
        POINT moveTo;           // {-1, -1}: not moved
        SIZE size;              // {0, 0}: the default size
        int show;
        const char *storedLeft, *storedTop;
    } cases[] = {
        {"first run, not moved", nullptr, nullptr, {-1, -1}, {0, 0}, SW_SHOWNORMAL, "0", "0"},
        {"stored, not moved", "1200", "900", {-1, -1}, {0, 0}, SW_SHOWNORMAL, "1200", "900"},
        {"moved", nullptr, nullptr, {150, 75}, {0, 0}, SW_SHOWNORMAL, "2250", "1125"},
        {"moved and enlarged", nullptr, nullptr, {150, 75}, {800, 500}, SW_SHOWNORMAL, "2250", "1125"},
        {"minimized", nullptr, nullptr, {200, 100}, {0, 0}, SW_MINIMIZE, "3000", "1500"},
        {"maximized", nullptr, nullptr, {200, 100}, {800, 500}, SW_MAXIMIZE, "3000", "1500"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
        Store(c.left, c.top);
        Open();
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, PositionKey) && !c.left) << "loading writes nothing";
        RECT rect;
        GetWindowRect(main(), &rect);
        const SIZE size = c.size.cx ? c.size : SIZE{rect.right - rect.left, rect.bottom - rect.top};
        if (c.moveTo.x >= 0)
            SetWindowPos(main(), nullptr, c.moveTo.x, c.moveTo.y, size.cx, size.cy, SWP_NOZORDER);
        ShowWindow(main(), c.show);
        PumpMessages(100);
        Close();
        EXPECT_EQ(Stored(), std::make_pair(std::string(c.storedLeft), std::string(c.storedTop)));
        std::string width, height;
        GetRegString(HKEY_CURRENT_USER, PositionKey, "Width", width);
        GetRegString(HKEY_CURRENT_USER, PositionKey, "Height", height);
        EXPECT_EQ(width, std::to_string(size.cx * 15));
        EXPECT_EQ(height, std::to_string(size.cy * 15));
    }
}

// Closed maximized, the window starts maximized, and restoring it gives the place and size it
// had before it was maximized; closed minimized from there, it comes back maximized too.
TEST_F(WindowPositionTest, AMaximizedWindowComesBackMaximizedOverItsNormalPlace) {
    Open();
    SetWindowPos(main(), nullptr, 150, 75, 800, 500, SWP_NOZORDER);
    ShowWindow(main(), SW_MAXIMIZE);
    PumpMessages(50);
    Close();
    std::string maximized;
    GetRegString(HKEY_CURRENT_USER, PositionKey, "Maximized", maximized);
    EXPECT_EQ(maximized, "1");
    for (const char *way : {"closed maximized", "closed minimized from maximized"}) {
        SCOPED_TRACE(way);
        Open();
        EXPECT_TRUE(IsZoomed(main()));
        RECT client;
        GetClientRect(main(), &client);
        EXPECT_GT(client.right, 800) << "the lists fill the screen";
        if (std::string(way) == "closed maximized") {
            ShowWindow(main(), SW_MINIMIZE);
            PumpMessages(50);
            Close();
            continue;
        }
        ShowWindow(main(), SW_RESTORE);
        PumpMessages(50);
        RECT rect;
        GetWindowRect(main(), &rect);
        EXPECT_EQ(rect.left, 150);
        EXPECT_EQ(rect.top, 75);
        EXPECT_EQ(rect.right - rect.left, 800);
        EXPECT_EQ(rect.bottom - rect.top, 500);
        Close();
    }
    GetRegString(HKEY_CURRENT_USER, PositionKey, "Maximized", maximized);
    EXPECT_EQ(maximized, "0") << "closed in its normal state";
    Open();
    EXPECT_FALSE(IsZoomed(main()));
}

// The size stored beside the position comes back at the next start, never below the default.
TEST_F(WindowPositionTest, TheStoredSizeComesBackNoSmallerThanTheDefault) {
    Open();
    RECT rect;
    GetWindowRect(main(), &rect);
    const SIZE standard{rect.right - rect.left, rect.bottom - rect.top};
    DestroyWindow(main());
    const struct {
        const char *name;
        const char *width, *height;
        SIZE expected;
    } cases[] = {
        {"none stored", nullptr, nullptr, standard},
        {"800 by 500 pixels", "12000", "7500", {800, 500}},
        {"smaller than the default", "1500", "1500", standard},
        {"not a number", "wide", "7500", standard},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
        if (c.width) {
            SetRegString(HKEY_CURRENT_USER, PositionKey, "Width", c.width);
            SetRegString(HKEY_CURRENT_USER, PositionKey, "Height", c.height);
        }
        Open();
        GetWindowRect(main(), &rect);
        EXPECT_EQ(rect.right - rect.left, c.expected.cx);
        EXPECT_EQ(rect.bottom - rect.top, c.expected.cy);
        DestroyWindow(main());
    }
}

// Windows ends a session with these two messages and no WM_CLOSE, then may end the process.
TEST_F(WindowPositionTest, LoggingOffStoresThePositionOnce) {
    Open();
    SetWindowPos(main(), nullptr, 150, 75, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(SendMessageA(main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageA(main(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, PositionKey)) << "a cancelled logoff stores nothing";
    SendMessageA(main(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(Stored(), std::make_pair(std::string("2250"), std::string("1125")));
    DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
    SendMessageA(main(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    Close();
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, PositionKey)) << "Form_Unload ran a second time";
}

} // namespace
