#include "MainWindowTest.h"
#include "ProgramProcess.h"

#include "MapFileWriter.h"
#include "frmMapLayout.h"

#include <commctrl.h>
#include <oleacc.h>

namespace {

using namespace frmMap;

struct Answer {
    HRESULT found = E_FAIL;
    std::string name, description;
    long role = 0, state = 0;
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

// What the object, found as `found` says, answers for itself.
Answer Told(IAccessible *accessible, HRESULT found) {
    Answer answer;
    answer.found = found;
    if (FAILED(found))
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
    VARIANT state;
    VariantInit(&state);
    if (SUCCEEDED(accessible->get_accState(self, &state)) && state.vt == VT_I4)
        answer.state = state.lVal;
    accessible->Release();
    return answer;
}

// What an assistive tool in another process is told about a control.
Answer Ask(HWND control) {
    IAccessible *accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible,
                                                     reinterpret_cast<void **>(&accessible));
    return Told(accessible, found);
}

// The system's own answer for the control, made in this process without asking the control
// (no WM_GETOBJECT), so none of the program's code takes part in it.
Answer AskSystem(HWND control) {
    IAccessible *accessible = nullptr;
    const HRESULT found = CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                                    reinterpret_cast<void **>(&accessible));
    return Told(accessible, found);
}

class AccessibilityTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\nMaps[1]=CTF-Coret.unr\r\nMaps[2]=\r\n"
                      "[Botpack.DOMMapList]\r\nMaps[0]=DOM-Cinder.unr\r\nMaps[1]=\r\n");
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

// The roles Windows documents for its standard objects of these controls.
constexpr long Radio = ROLE_SYSTEM_RADIOBUTTON, Push = ROLE_SYSTEM_PUSHBUTTON, List = ROLE_SYSTEM_LIST,
               Label = ROLE_SYSTEM_STATICTEXT, Edit = ROLE_SYSTEM_TEXT;

// Whether the system gives its controls the documented roles; Wine 8 gives client to every one.
bool SystemGivesDocumentedRoles(HWND pushButton) {
    return AskSystem(pushButton).role == Push;
}

// Names and descriptions as a tool in another process is told them. The roles are checked here
// only where the system gives the documented ones: under Wine 8 the role and state a tool in
// another process is told do not come from the program's object at all (one the object makes up
// does not reach the tool), so the roles are checked in-process below.
TEST_F(AccessibilityTest, EveryControlHasANameARoleAndWhereNeededADescription) {
    const bool documentedRoles = SystemGivesDocumentedRoles(Control(cmdSave));
    if (!documentedRoles)
        RecordProperty("roles", "not checked across processes: the system gives client to every control");
    const struct {
        int id;
        const char *name;
        long role;
        const char *description; // nullptr: not checked
    } cases[] = {
        {optMapType0 + 0, "Capture The Flag", Radio, nullptr},
        {optMapType0 + 3, "Assault", Radio, nullptr},
        {txtFilter, "Filter installed maps", Edit,
         "Shows only the installed maps whose file name, title, author or ideal player count holds every "
         "word typed."},
        {lstMaps0 + 0, "Installed maps", List, "Maps available in your MAPS folder."},
        {lstMaps0 + 1, "Play list", List,
         "Maps configured to run, please remember to save after making changes."},
        {cmdUp, "Move map up", Push, "Move map up one"},
        {cmdDown, "Move map down", Push, "move map down one"},
        {cmdAddOne, "Add map to play list", Push, "Add map to play list"},
        {cmdRemoveOne, "Remove map from play list", Push, "Remove map from play list"},
        {cmdAbout, "About", Push, "Shows the version of this editor and who made it."},
        {cmdSave, "Save", Push, nullptr},
        {cmdClear, "Clear", Push, nullptr},
        {cmdExit, "Exit", Push, nullptr},
        {lblMapCount0 + 0, "Current # of Maps: 3", Label, nullptr},
        {lblMapCount0 + 1, "Current # of Maps: 2", Label, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = Ask(Control(c.id));
        EXPECT_EQ(answer.name, c.name);
        if (documentedRoles) {
            EXPECT_EQ(answer.role, c.role);
        }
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

// The objects as the program's own process holds them: what a tool's calls reach, here without
// Wine's marshalling, which its 64-bit half does not do across processes.
class AccessibleObjectTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        MapRecipe face;
        face.title = "Facing Worlds";
        face.author = "Cliffy";
        face.idealPlayerCount = "4-8";
        WriteFile(game.folder() + "\\maps\\CTF-Face.unr", MapFileBytes(face));
        WriteFile(game.folder() + "\\maps\\CTF-Broken.unr", "MZ, no map");
        game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Gone.unr\r\nMaps[1]=CTF-Face.unr\r\nMaps[2]=\r\n");
        Open();
        // Wine 8's 64-bit half marshals no accessible object, even within one process and for a
        // control the program leaves alone.
        IAccessible *plain = nullptr;
        const HRESULT found = AccessibleObjectFromWindow(control(cmdSave), OBJID_CLIENT, IID_IAccessible,
                                                         reinterpret_cast<void **>(&plain));
        if (FAILED(found))
            GTEST_SKIP() << "Active Accessibility marshals no object here (0x" << std::hex << found << ")";
        plain->Release();
    }
    void TearDown() override {
        if (accessible)
            accessible->Release();
        MainWindowTest::TearDown();
        CoUninitialize();
    }
    IAccessible *Object(HWND control) {
        if (accessible)
            accessible->Release();
        accessible = nullptr;
        EXPECT_HRESULT_SUCCEEDED(AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible,
                                                            reinterpret_cast<void **>(&accessible)));
        return accessible;
    }
    static VARIANT Child(long id) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = id;
        return child;
    }
    static std::string Description(IAccessible *object, long child) {
        BSTR text = nullptr;
        EXPECT_HRESULT_SUCCEEDED(object->get_accDescription(Child(child), &text));
        return Narrow(text);
    }

    IAccessible *accessible = nullptr;
};

TEST_F(AccessibleObjectTest, EachEntrySaysWhatItsTipShows) {
    IAccessible *installedObject = Object(installed());
    ASSERT_TRUE(installedObject);
    EXPECT_EQ(Description(installedObject, CHILDID_SELF), "Maps available in your MAPS folder.");
    EXPECT_EQ(Description(installedObject, 1), "CTF-Broken.unr, This file gives no map information.");
    // Marked as in the play list, as the list shows it.
    EXPECT_EQ(Description(installedObject, 2),
              "Facing Worlds by Cliffy, Ideal player count: 4-8, in play list");
    IAccessible *playListObject = Object(playList());
    ASSERT_TRUE(playListObject);
    EXPECT_EQ(Description(playListObject, 1), "CTF-Gone.unr, Not installed");
    EXPECT_EQ(Description(playListObject, 2), "Facing Worlds by Cliffy, Ideal player count: 4-8");
    // Twice in the play list: both entries say so.
    SelectInstalled("CTF-Face.unr");
    ClickControl(frmMap::cmdAddOne);
    playListObject = Object(playList());
    ASSERT_TRUE(playListObject);
    EXPECT_EQ(Description(playListObject, 2), "Facing Worlds by Cliffy, Ideal player count: 4-8, repeated");
    EXPECT_EQ(Description(playListObject, 3), "Facing Worlds by Cliffy, Ideal player count: 4-8, repeated");
    EXPECT_EQ(Description(playListObject, 1), "CTF-Gone.unr, Not installed");
}

// COM's identity rule: every interface of the object answers IUnknown with the same pointer.
TEST_F(AccessibleObjectTest, EveryInterfaceLeadsBackToTheSameObject) {
    IAccessible *object = Object(installed());
    ASSERT_TRUE(object);
    IUnknown *identity = nullptr;
    ASSERT_HRESULT_SUCCEEDED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&identity)));
    for (const IID &iid : {IID_IOleWindow, IID_IEnumVARIANT}) {
        IUnknown *other = nullptr;
        ASSERT_HRESULT_SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void **>(&other)));
        IUnknown *otherIdentity = nullptr;
        IAccessible *back = nullptr;
        EXPECT_HRESULT_SUCCEEDED(
            other->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&otherIdentity)));
        EXPECT_HRESULT_SUCCEEDED(other->QueryInterface(IID_IAccessible, reinterpret_cast<void **>(&back)));
        EXPECT_EQ(otherIdentity, identity);
        EXPECT_EQ(back, object);
        for (IUnknown *held : {otherIdentity, static_cast<IUnknown *>(back), other})
            if (held)
                held->Release();
    }
    identity->Release();

    IOleWindow *window = nullptr;
    ASSERT_HRESULT_SUCCEEDED(object->QueryInterface(IID_IOleWindow, reinterpret_cast<void **>(&window)));
    HWND answered = nullptr;
    EXPECT_HRESULT_SUCCEEDED(window->GetWindow(&answered));
    EXPECT_EQ(answered, installed());
    window->Release();
}

// A script reaches the object through IDispatch, which must give the same name and descriptions.
TEST_F(AccessibleObjectTest, DispatchCallsReachTheObjectsOwnAnswers) {
    IAccessible *object = Object(installed());
    ASSERT_TRUE(object);
    OLECHAR name[] = L"accDescription";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    ASSERT_HRESULT_SUCCEEDED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(id, DISPID_ACC_DESCRIPTION);

    const auto invoke = [&](DISPID member, long child) {
        VARIANT argument = Child(child), result;
        VariantInit(&result);
        DISPPARAMS parameters{&argument, nullptr, 1, 0};
        EXPECT_HRESULT_SUCCEEDED(object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                                &parameters, &result, nullptr, nullptr));
        return result.vt == VT_BSTR ? Narrow(result.bstrVal) : std::string("(not text)");
    };
    EXPECT_EQ(invoke(DISPID_ACC_NAME, CHILDID_SELF), "Installed maps");
    EXPECT_EQ(invoke(DISPID_ACC_DESCRIPTION, 2),
              "Facing Worlds by Cliffy, Ideal player count: 4-8, in play list");
}

TEST_F(AccessibleObjectTest, AnObjectOfADestroyedControlIsDisconnected) {
    IAccessible *object = Object(playList());
    ASSERT_TRUE(object);
    DestroyWindow(main());
    PumpMessages(0);
    BSTR text = nullptr;
    EXPECT_EQ(object->get_accName(Child(CHILDID_SELF), &text), RPC_E_DISCONNECTED);
    EXPECT_EQ(object->get_accDescription(Child(1), &text), RPC_E_DISCONNECTED);
    long count = 0;
    EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
    VARIANT argument = Child(CHILDID_SELF), result;
    VariantInit(&result);
    DISPPARAMS parameters{&argument, nullptr, 1, 0};
    EXPECT_EQ(object->Invoke(DISPID_ACC_NAME, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                             &parameters, &result, nullptr, nullptr),
              RPC_E_DISCONNECTED);
}

// The program's object of each control answers the role and the state of the system's own
// object of that control, made without asking the control. Where the system gives the roles
// Windows documents, those are checked too; Wine 8 gives client to every control, so there a
// role the program's object made up is caught only when it is not client. The states differ from
// control to control: only the button focused at start says it has the focus. (Under Wine 8 a
// state the program's object makes up does not reach the caller; a state taken from another
// object than the control's own does.)
TEST_F(AccessibleObjectTest, RolesAndStatesAreTheSystemsOwn) {
    const bool documentedRoles = SystemGivesDocumentedRoles(control(cmdSave));
    if (!documentedRoles) {
        EXPECT_EQ(AskSystem(control(cmdSave)).role, ROLE_SYSTEM_CLIENT);
        RecordProperty("roles", "the system gives client to every control: compared with its object only");
    }
    ASSERT_EQ(GetFocus(), control(optMapType0));
    SetForegroundWindow(main());
    const struct {
        int id;
        long role;
    } cases[] = {
        {optMapType0, Radio}, {optMapType0 + 3, Radio}, {lstMaps0, List},          {lstMaps0 + 1, List},
        {cmdUp, Push},        {cmdAddOne, Push},        {cmdAbout, Push},          {cmdSave, Push},
        {cmdExit, Push},      {lblMapCount0, Label},    {lblMapCount0 + 1, Label}, {txtFilter, Edit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const Answer ours = Ask(control(c.id)), system = AskSystem(control(c.id));
        ASSERT_HRESULT_SUCCEEDED(system.found);
        EXPECT_EQ(ours.role, system.role);
        if (documentedRoles) {
            EXPECT_EQ(ours.role, c.role);
        }
        EXPECT_EQ(ours.state, system.state);
        EXPECT_EQ((ours.state & STATE_SYSTEM_FOCUSED) != 0, c.id == optMapType0);
        EXPECT_EQ(ours.state & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE), 0);
    }
}

// A count over the limit says so to a screen reader as well as in its colour.
TEST_F(AccessibleObjectTest, ACountOverTheLimitSaysSo) {
    SetPlayList(std::vector<std::string>(33, "CTF-Face.unr"));
    EXPECT_EQ(Ask(control(lblMapCount0 + 1)).name, "Current # of Maps: 33, 1 too many: this list keeps 32");
    ListBox_SetCurSel(playList(), 0);
    ClickControl(cmdRemoveOne);
    EXPECT_EQ(Ask(control(lblMapCount0 + 1)).name, "Current # of Maps: 32");
}

} // namespace
