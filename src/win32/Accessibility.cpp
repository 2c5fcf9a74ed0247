#include "Accessibility.h"

#include <oleacc.h>

#include <memory>
#include <string>

namespace {

constexpr char ControlProperty[] = "Varnock.NamedControl";

// Active Accessibility, and COM with it, is loaded when an assistive tool first asks: most runs
// never do, and loading them at start-up would slow every start.
struct AccessibilityApi {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
    decltype(&LoadRegTypeLib) loadRegTypeLib = nullptr;
    decltype(&DispGetIDsOfNames) dispGetIDsOfNames = nullptr;
    decltype(&DispInvoke) dispInvoke = nullptr;
};

// From the system folder only, so that no DLL of the same name beside the program or in the
// current folder is loaded instead. The DLL stays loaded for as long as the program runs.
template <typename Function> void Bind(Function &function, const char *dll, const char *name) {
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    HMODULE module = LoadLibraryA((std::string(folder, length) + "\\" + dll).c_str());
    if (module)
        // Through the one function type that GCC lets stand for any other.
        function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    // cppcheck-suppress resourceLeak
}

// Null when any of it is missing; the controls then keep the system's own answers.
const AccessibilityApi *Api() {
    static const AccessibilityApi api = [] {
        AccessibilityApi loaded;
        Bind(loaded.createStdAccessibleObject, "oleacc.dll", "CreateStdAccessibleObject");
        Bind(loaded.lresultFromObject, "oleacc.dll", "LresultFromObject");
        Bind(loaded.coInitializeEx, "ole32.dll", "CoInitializeEx");
        Bind(loaded.sysAllocStringLen, "oleaut32.dll", "SysAllocStringLen");
        Bind(loaded.loadRegTypeLib, "oleaut32.dll", "LoadRegTypeLib");
        Bind(loaded.dispGetIDsOfNames, "oleaut32.dll", "DispGetIDsOfNames");
        Bind(loaded.dispInvoke, "oleaut32.dll", "DispInvoke");
        return loaded;
    }();
    const bool complete = api.createStdAccessibleObject && api.lresultFromObject && api.coInitializeEx &&
                          api.sysAllocStringLen && api.loadRegTypeLib && api.dispGetIDsOfNames &&
                          api.dispInvoke;
    return complete ? &api : nullptr;
}

// IAccessible's description in oleacc's type library, through which IDispatch reaches this
// object's own methods; null where the library is not registered.
ITypeInfo *AccessibleTypeInfo() {
    static ITypeInfo *const info = [] {
        // Accessibility's library, version 1.1.
        constexpr GUID Library = {
            0x1EA4DBF0, 0x3C3B, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
        ITypeLib *library = nullptr;
        ITypeInfo *found = nullptr;
        if (SUCCEEDED(Api()->loadRegTypeLib(Library, 1, 1, 0, &library))) {
            library->GetTypeInfoOfGuid(__uuidof(IAccessible), &found);
            library->Release();
        }
        return found;
    }();
    return info;
}

BSTR ToBstr(const std::wstring &text) {
    return Api()->sysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

BSTR ToBstr(const std::string &text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return ToBstr(wide);
}

std::string Text(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool IsSelf(const VARIANT &child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// What the subclass keeps for a control. Its objects share `alive`, which the control's
// destruction clears: an assistive tool may hold an object longer than the control lives.
struct NamedControl {
    WNDPROC oldProc;
    const AccessibleText &text;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The system's accessible object of the control, with its name and description replaced.
// Everything else, the list entries included, is the standard object's answer. Its window and
// its enumeration of entries are answered here too, so that every interface leads back to this
// object, as COM's identity rule asks.
class NamedAccessible final : public IAccessible, public IOleWindow, public IEnumVARIANT {
  public:
    NamedAccessible(IAccessible *standard, HWND control, const NamedControl &named)
        : standard_(standard), control_(control), text_(named.text), alive_(named.alive) {
        standard_->QueryInterface(__uuidof(IOleWindow), reinterpret_cast<void **>(&window_));
        standard_->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void **>(&entries_));
    }
    NamedAccessible(const NamedAccessible &) = delete;
    NamedAccessible &operator=(const NamedAccessible &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible))
            *object = static_cast<IAccessible *>(this);
        else if (riid == __uuidof(IOleWindow) && window_)
            *object = static_cast<IOleWindow *>(this);
        else if (riid == __uuidof(IEnumVARIANT) && entries_)
            *object = static_cast<IEnumVARIANT *>(this);
        // Nothing else is handed on: the standard object's marshaller, for one, would marshal
        // that object instead of this one.
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
        if (!count)
            return E_POINTER;
        *count = AccessibleTypeInfo() ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo **info) override {
        if (!info)
            return E_POINTER;
        *info = index == 0 ? AccessibleTypeInfo() : nullptr;
        if (!*info)
            return DISP_E_BADINDEX;
        (*info)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override {
        ITypeInfo *info = AccessibleTypeInfo();
        return info ? Api()->dispGetIDsOfNames(info, names, count, ids) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *parameters,
                                     VARIANT *result, EXCEPINFO *exception, UINT *argument) override {
        if (!*alive_)
            return RPC_E_DISCONNECTED;
        ITypeInfo *info = AccessibleTypeInfo();
        return info ? Api()->dispInvoke(static_cast<IAccessible *>(this), info, id, flags, parameters, result,
                                        exception, argument)
                    : E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override {
        if (!*alive_)
            return RPC_E_DISCONNECTED;
        if (!IsSelf(child) || !name)
            return standard_->get_accName(child, name);
        const std::string text =
            (text_.labelId ? Text(GetDlgItem(GetParent(control_), text_.labelId)) + " " + Text(control_)
                           : text_.name) +
            (text_.nameSuffix ? text_.nameSuffix(control_) : std::string());
        *name = ToBstr(text);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override {
        if (!*alive_)
            return RPC_E_DISCONNECTED;
        if (!description)
            return E_POINTER;
        const bool entry = child.vt == VT_I4 && child.lVal > 0 && text_.itemDescription &&
                           child.lVal <= SendMessageA(control_, LB_GETCOUNT, 0, 0);
        if (entry)
            *description = ToBstr(text_.itemDescription(control_, static_cast<int>(child.lVal - 1)));
        else if (IsSelf(child) && text_.description)
            *description = ToBstr(std::string(text_.description));
        else
            return standard_->get_accDescription(child, description);
        return *description ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override {
        return Forward(&IAccessible::get_accParent, parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override {
        return Forward(&IAccessible::get_accChildCount, count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **dispatch) override {
        return Forward(&IAccessible::get_accChild, child, dispatch);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override {
        return Forward(&IAccessible::get_accValue, child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override {
        return Forward(&IAccessible::get_accRole, child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override {
        return Forward(&IAccessible::get_accState, child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override {
        return Forward(&IAccessible::get_accHelp, child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override {
        return Forward(&IAccessible::get_accHelpTopic, file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override {
        return Forward(&IAccessible::get_accKeyboardShortcut, child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override {
        return Forward(&IAccessible::get_accFocus, child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override {
        return Forward(&IAccessible::get_accSelection, children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override {
        return Forward(&IAccessible::get_accDefaultAction, child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return Forward(&IAccessible::accSelect, flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height,
                                          VARIANT child) override {
        return Forward(&IAccessible::accLocation, left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override {
        return Forward(&IAccessible::accNavigate, direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT *child) override {
        return Forward(&IAccessible::accHitTest, left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return Forward(&IAccessible::accDoDefaultAction, child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return Forward(&IAccessible::put_accName, child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return Forward(&IAccessible::put_accValue, child, value);
    }

    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override {
        return Forward(window_, &IOleWindow::GetWindow, window);
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override {
        return Forward(window_, &IOleWindow::ContextSensitiveHelp, enter);
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT *children, ULONG *fetched) override {
        return Forward(entries_, &IEnumVARIANT::Next, count, children, fetched);
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        return Forward(entries_, &IEnumVARIANT::Skip, count);
    }
    HRESULT STDMETHODCALLTYPE Reset() override { return Forward(entries_, &IEnumVARIANT::Reset); }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **copy) override {
        return Forward(entries_, &IEnumVARIANT::Clone, copy);
    }

  private:
    ~NamedAccessible() {
        if (entries_)
            entries_->Release();
        if (window_)
            window_->Release();
        standard_->Release();
    }

    // A call of the standard object's, while the control lives.
    template <typename Interface, typename Method, typename... Arguments>
    HRESULT Forward(Interface *to, Method method, Arguments... arguments) {
        return *alive_ ? (to->*method)(arguments...) : RPC_E_DISCONNECTED;
    }
    template <typename Method, typename... Arguments> HRESULT Forward(Method method, Arguments... arguments) {
        return Forward(standard_, method, arguments...);
    }

    IAccessible *standard_;
    IOleWindow *window_ = nullptr;
    IEnumVARIANT *entries_ = nullptr;
    HWND control_;
    const AccessibleText &text_;
    std::shared_ptr<bool> alive_;
    LONG references_ = 1;
};

// A new object for every request, as the documentation of LresultFromObject asks.
LRESULT AnswerGetObject(HWND control, const NamedControl &named, WPARAM wParam) {
    const AccessibilityApi *api = Api();
    if (!api)
        return 0;
    // Marshalling the object to the asking process needs COM on this thread; nothing else of
    // the program does, so it starts with the first request.
    static const HRESULT com = api->coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com) && com != RPC_E_CHANGED_MODE)
        return 0;
    IAccessible *standard = nullptr;
    if (FAILED(api->createStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                              reinterpret_cast<void **>(&standard))))
        return 0;
    auto *accessible = new NamedAccessible(standard, control, named);
    const LRESULT result =
        api->lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible *>(accessible));
    accessible->Release();
    return result;
}

LRESULT CALLBACK NamedControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *named = static_cast<NamedControl *>(GetPropA(hwnd, ControlProperty));
    const WNDPROC oldProc = named->oldProc;
    // Compared as a DWORD: on 64-bit Windows lParam may come sign-extended.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (const LRESULT answer = AnswerGetObject(hwnd, *named, wParam); answer > 0)
            return answer;
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        RemovePropA(hwnd, ControlProperty);
        *named->alive = false;
        delete named;
    }
    return CallWindowProcA(oldProc, hwnd, message, wParam, lParam);
}

} // namespace

void NameControls(HWND parent, const AccessibleText *texts, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        HWND control = GetDlgItem(parent, texts[i].id);
        if (!control)
            continue;
        auto *named = new NamedControl{nullptr, texts[i]};
        SetPropA(control, ControlProperty, named);
        named->oldProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NamedControlProc)));
    }
}
