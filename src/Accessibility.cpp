/*
 * Gives the controls listed in a table of AccessibleText entries their own accessible name and
 * description. NameControls subclasses each control and keeps its previous window procedure and a
 * pointer to its entry as window properties. When the control is asked for its client object,
 * NamedControlProc wraps the system's standard accessible object in a NamedAccessible, which
 * replaces only the control's own name and description and forwards every other call. The oleacc,
 * ole32 and oleaut32 functions are bound once, on first use, and COM is started with the first
 * request; if either fails, the system's own answer stands. The entries are held by pointer and
 * reference, so the table must outlive the controls.
 */
#include "Accessibility.h"

#include <oleacc.h>

#include <string>

namespace {

// Names of the two window properties that each named control carries: its previous window
// procedure and its AccessibleText entry.
constexpr char OldProcProperty[] = "Varnock.OldProc";
constexpr char TextProperty[] = "Varnock.AccessibleText";

// Active Accessibility, and COM with it, is loaded when an assistive tool first asks: most runs
// never do, and loading them at start-up would slow every start.
struct AccessibilityApi {
    // Each stays null when its DLL could not be loaded or does not export the name, and Api() then
    // reports the whole set as missing.
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
};

// From the system folder only, so that no DLL of the same name beside the program or in the
// current folder is loaded instead. The DLL stays loaded for as long as the program runs.
template <typename Function> void Bind(Function &function, const char *dll, const char *name) {
    char folder[MAX_PATH];
    // Zero means failure, and a length of MAX_PATH or more means the folder did not fit the
    // buffer; in either case the function is left null.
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
    // Bound once, by the first call from any thread, through the initialisation of a
    // function-local static; later calls only check the result.
    static const AccessibilityApi api = [] {
        AccessibilityApi loaded;
        Bind(loaded.createStdAccessibleObject, "oleacc.dll", "CreateStdAccessibleObject");
        Bind(loaded.lresultFromObject, "oleacc.dll", "LresultFromObject");
        Bind(loaded.coInitializeEx, "ole32.dll", "CoInitializeEx");
        Bind(loaded.sysAllocStringLen, "oleaut32.dll", "SysAllocStringLen");
        return loaded;
    }();
    // Checked on every call, so an incomplete set gives null each time rather than a partly usable
    // table.
    const bool complete =
        api.createStdAccessibleObject && api.lresultFromObject && api.coInitializeEx && api.sysAllocStringLen;
    return complete ? &api : nullptr;
}

// Converts from the ANSI code page in two passes: the first counts the UTF-16 units, the second
// fills a BSTR of that length. For example, 5 bytes of plain ASCII give 5 units. It is only called
// from NamedAccessible, which exists only once Api() has returned non-null. The result is null
// when the allocation fails.
BSTR ToBstr(const std::string &text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    BSTR result = Api()->sysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (result)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result, length);
    return result;
}

std::string Text(HWND window) {
    // One more than the reported length, for the terminator GetWindowTextA writes; the string is
    // then cut to the count actually copied. For example, a 5-character caption gets room for 6
    // and ends at size 5.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// True only for the control itself; list entries and other children keep the standard object's
// answers.
bool IsSelf(const VARIANT &child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's accessible object of the control, with its name and description replaced.
// Everything else, the list entries included, is the standard object's answer.
class NamedAccessible final : public IAccessible {
  public:
    // Takes over the one reference that creation gave `standard`, which is released when this
    // object dies. `text` is held by reference, not copied.
    NamedAccessible(IAccessible *standard, HWND control, const AccessibleText &text)
        : standard_(standard), control_(control), text_(text) {}
    NamedAccessible(const NamedAccessible &) = delete;
    NamedAccessible &operator=(const NamedAccessible &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override {
        if (!object)
            return E_POINTER;
        // All three interfaces are answered by this same object, with a reference added for the
        // caller.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        // The entries' enumeration and the window of the object are the standard object's.
        // Nothing else is handed on: its marshaller, for one, would marshal that object.
        if (riid == __uuidof(IEnumVARIANT) || riid == __uuidof(IOleWindow))
            return standard_->QueryInterface(riid, object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    // At zero the wrapped standard object is released first, then this object is deleted; the
    // private destructor keeps deletion from outside the class from compiling.
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            standard_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, LCID locale,
                                            DISPID *ids) override {
        return standard_->GetIDsOfNames(riid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS *parameters,
                                     VARIANT *result, EXCEPINFO *exception, UINT *argument) override {
        return standard_->Invoke(id, riid, locale, flags, parameters, result, exception, argument);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override {
        if (!IsSelf(child) || !name)
            return standard_->get_accName(child, name);
        // With a label id, the name is read at request time from the label beside the control plus
        // the control's own text, so it follows later edits. For example, label "Speed" and text
        // "40" give "Speed 40". Without a label id, the fixed name is used.
        const std::string text =
            text_.labelId ? Text(GetDlgItem(GetParent(control_), text_.labelId)) + " " + Text(control_)
                          : text_.name;
        *name = ToBstr(text);
        // A failed allocation reports E_OUTOFMEMORY instead of success with a null name.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override {
        // An entry without a description leaves the standard description in place.
        if (!IsSelf(child) || !description || !text_.description)
            return standard_->get_accDescription(child, description);
        *description = ToBstr(text_.description);
        return *description ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **dispatch) override {
        return standard_->get_accChild(child, dispatch);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT *child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

  private:
    ~NamedAccessible() = default;

    IAccessible *standard_;
    HWND control_;
    const AccessibleText &text_;
    // Starts at one for the creator, which drops that reference right after LresultFromObject.
    LONG references_ = 1;
};

// A new object for every request, as the documentation of LresultFromObject asks.
LRESULT AnswerGetObject(HWND control, const AccessibleText &text, WPARAM wParam) {
    // Zero tells NamedControlProc to let the previous procedure answer instead.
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
    auto *named = new NamedAccessible(standard, control, text);
    // LresultFromObject adds its own reference on success, so releasing the creator's reference
    // next leaves nothing alive when it fails.
    const LRESULT result = api->lresultFromObject(__uuidof(IAccessible), wParam, named);
    named->Release();
    return result;
}

LRESULT CALLBACK NamedControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both are read before any branch, so the final call still has the previous procedure after
    // WM_NCDESTROY has removed the properties.
    const auto oldProc = reinterpret_cast<WNDPROC>(GetPropA(hwnd, OldProcProperty));
    const auto *text = static_cast<const AccessibleText *>(GetPropA(hwnd, TextProperty));
    // Compared as a DWORD: on 64-bit Windows lParam may come sign-extended.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT) && text) {
        // Only a positive result is a marshalled object. Zero or a negative error passes the
        // message on to the previous procedure, which gives the standard answer.
        if (const LRESULT answer = AnswerGetObject(hwnd, *text, wParam); answer > 0)
            return answer;
    } else if (message == WM_NCDESTROY) {
        // This is the window's last message: the previous procedure is put back and both
        // properties are removed, so none outlives the window.
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        RemovePropA(hwnd, OldProcProperty);
        RemovePropA(hwnd, TextProperty);
    }
    return CallWindowProcA(oldProc, hwnd, message, wParam, lParam);
}

} // namespace

// Entries whose id has no control under `parent` are skipped. The entry's address is stored, so
// `texts` must stay valid for as long as the controls live.
void NameControls(HWND parent, const AccessibleText *texts, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        HWND control = GetDlgItem(parent, texts[i].id);
        if (!control)
            continue;
        SetPropA(control, TextProperty, const_cast<AccessibleText *>(&texts[i]));
        // SetWindowLongPtrA returns the procedure it replaced, which is kept in the property that
        // NamedControlProc passes messages on to.
        SetPropA(control, OldProcProperty,
                 reinterpret_cast<HANDLE>(
                     SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NamedControlProc))));
    }
}
