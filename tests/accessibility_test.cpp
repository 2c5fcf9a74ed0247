#include "MainWindowTest.h"
#include "ProgramProcess.h"

#include "frmMapLayout.h"

#include <commctrl.h>
#include <oleacc.h>

namespace {

using namespace frmMap;

struct Answer {
    HRESULT found = E_FAIL;
    std::string name, description;
    long role = 0;
};

std::string Narrow(BSTR text) {
    if (!text)
        return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(length > 0 ? length - 1 : 0));
    SysFreeString(text);
    return narrow;
}

// What an assistive tool in another process is told about a control.
Answer Ask(HWND control) {
    Answer answer;
    IAccessible *accessible = nullptr;
    answer.found = AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible,
                                              reinterpret_cast<void **>(&accessible));
    if (FAILED(answer.found))
        return answer;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &text)))
        answer.name = Narrow(text);
    text = nullptr;
    if (SUCCEEDED(accessible->get_accDescription(self, &text)))
        answer.description = Narrow(text);
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4)
        answer.role = role.lVal;
    accessible->Release();
    return answer;
}

// The role the system itself gives a plain control of this class and style. Windows' standard
// objects answer push button, radio button, list and static text; Wine 8 answers client for
// every control, so the roles are checked to be the system's own rather than against fixed values.
long SystemRole(const char *className, DWORD style) {
    HWND plain = CreateWindowExA(0, className, "", WS_POPUP | style, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    const long role = Ask(plain).role;
    DestroyWindow(plain);
    return role;
}

class AccessibilityTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\nMaps[1]=CTF-Coret.unr\r\n"
                      "[Botpack.DOMMapList]\r\nMaps[0]=DOM-Cinder.unr\r\n");
        game.AddMaps({"CTF-Face.unr", "CTF-Coret.unr", "CTF-Niven.unr", "DOM-Cinder.unr"});
        program = std::make_unique<ProgramProcess>();
        window = program->FindWindowByCaption(Caption, 20000);
        ASSERT_NE(window, nullptr);
        // Wine 8's 64-bit half answers no client in another process, not even for a control
        // the program leaves alone.
        const HRESULT found = Ask(Control(cmdSave)).found;
        if (FAILED(found))
            GTEST_SKIP() << "Active Accessibility does not answer across processes here (0x" << std::hex
                         << found << ")";
    }
    void TearDown() override {
        program.reset();
        CoUninitialize();
        GameTest::TearDown();
    }
    HWND Control(int id) const { return GetDlgItem(window, id); }

    std::unique_ptr<ProgramProcess> program;
    HWND window = nullptr;
};

TEST_F(AccessibilityTest, EveryControlHasANameARoleAndWhereNeededADescription) {
    const long radio = SystemRole(WC_BUTTONA, BS_AUTORADIOBUTTON),
               push = SystemRole(WC_BUTTONA, BS_PUSHBUTTON), list = SystemRole(WC_LISTBOXA, LBS_NOTIFY),
               text = SystemRole(WC_STATICA, SS_LEFT);
    const struct {
        int id;
        const char *name;
        long role;
        const char *description; // nullptr: not checked
    } cases[] = {
        {optMapType0 + 0, "Capture The Flag", radio, nullptr},
        {optMapType0 + 3, "Assault", radio, nullptr},
        {lstMaps0 + 0, "Installed maps", list, "Maps available in your MAPS folder."},
        {lstMaps0 + 1, "Play list", list,
         "Maps configured to run, please remember to save after making changes."},
        {cmdUp, "Move map up", push, "Move map up one"},
        {cmdDown, "Move map down", push, "move map down one"},
        {cmdAddOne, "Add map to play list", push, "Add map to play list"},
        {cmdRemoveOne, "Remove map from play list", push, "Remove map from play list"},
        {cmdAbout, "About", push, "Shows the version of this editor and who made it."},
        {cmdSave, "Save", push, nullptr},
        {cmdClear, "Clear", push, nullptr},
        {cmdExit, "Exit", push, nullptr},
        {lblMapCount0 + 0, "Current # of Maps: 3", text, nullptr},
        {lblMapCount0 + 1, "Current # of Maps: 2", text, nullptr},
    };
    EXPECT_NE(push, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = Ask(Control(c.id));
        EXPECT_EQ(answer.name, c.name);
        EXPECT_EQ(answer.role, c.role);
        if (c.description) {
            EXPECT_EQ(answer.description, c.description);
        }
    }
    EXPECT_EQ(WindowText(Control(cmdUp)), "5") << "the window still shows the Marlett arrow";
}

TEST_F(AccessibilityTest, NamesFollowAChangeOfMapType) {
    SendMessageA(Control(optMapType0 + 2), BM_CLICK, 0, 0);
    EXPECT_EQ(Ask(Control(lstMaps0 + 0)).name, "Installed maps");
    EXPECT_EQ(Ask(Control(lstMaps0 + 1)).name, "Play list");
    EXPECT_EQ(Ask(Control(lblMapCount0 + 0)).name, "Current # of Maps: 1");
    EXPECT_EQ(Ask(Control(lblMapCount0 + 1)).name, "Current # of Maps: 1");
}

} // namespace
