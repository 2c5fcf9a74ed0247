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
        {"partly off the screen", "-1500", "-300", {-100, -20}},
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

TEST_F(WindowPositionTest, EveryCloseWritesBothValues) {
    Open();
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, PositionKey)) << "loading writes nothing";
    Close();
    EXPECT_EQ(Stored(), std::make_pair(std::string("0"), std::string("0")));
    Store("1200", "900");
    Open();
    Close();
    EXPECT_EQ(Stored(), std::make_pair(std::string("1200"), std::string("900")));
    Open();
    SetWindowPos(main(), nullptr, 150, 75, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Close();
    EXPECT_EQ(Stored(), std::make_pair(std::string("2250"), std::string("1125")));
}

TEST_F(WindowPositionTest, MinimizedOrMaximizedWindowStoresItsRestoredPosition) {
    for (int state : {SW_MINIMIZE, SW_MAXIMIZE}) {
        SCOPED_TRACE(state);
        DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
        Open();
        SetWindowPos(main(), nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(main(), state);
        PumpMessages(100);
        Close();
        EXPECT_EQ(Stored(), std::make_pair(std::string("3000"), std::string("1500")));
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
