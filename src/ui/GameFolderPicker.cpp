#include "GameFolderPicker.h"

#include "AppTitle.h"
#include "GameFolderSearch.h"

#include <shobjidl.h>

namespace {

// COM comes from ole32, loaded only when the picker is needed rather than at every start. The
// identifiers come from __uuidof rather than libuuid, whose 64-bit build defines some that oleacc
// defines too.
struct Com {
    decltype(&CoInitializeEx) initialize = nullptr;
    decltype(&CoUninitialize) uninitialize = nullptr;
    decltype(&CoCreateInstance) createInstance = nullptr;
    decltype(&CoTaskMemFree) free = nullptr;
    // From the shell; the picker still opens without it, where it likes.
    decltype(&SHCreateItemFromParsingName) itemFromPath = nullptr;
};

template <typename Function> void Resolve(HMODULE library, const char *name, Function &function) {
    // Through the generic function pointer type, which converts to any other without a warning.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

const Com *LoadCom() {
    static const Com com = [] {
        Com loaded;
        // Loaded once for the rest of the run: the picker's objects live in it.
        if (HMODULE ole = LoadLibraryA("ole32.dll")) {
            Resolve(ole, "CoInitializeEx", loaded.initialize);
            Resolve(ole, "CoUninitialize", loaded.uninitialize);
            Resolve(ole, "CoCreateInstance", loaded.createInstance);
            Resolve(ole, "CoTaskMemFree", loaded.free);
        }
        if (HMODULE shell = LoadLibraryA("shell32.dll"))
            Resolve(shell, "SHCreateItemFromParsingName", loaded.itemFromPath);
        return loaded;
    }();
    return com.initialize && com.uninitialize && com.createInstance && com.free ? &com : nullptr;
}

// COM on this thread for the time of one question; the picker needs a single-threaded apartment.
class ComApartment {
  public:
    explicit ComApartment(const Com &com) : com_(com) {
        const HRESULT result = com_.initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // A thread already in another apartment keeps it; only our own start is undone.
        joined_ = SUCCEEDED(result);
        usable_ = joined_ || result == RPC_E_CHANGED_MODE;
    }
    ~ComApartment() {
        if (joined_)
            com_.uninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;
    bool usable() const { return usable_; }

  private:
    const Com &com_;
    bool joined_ = false;
    bool usable_ = false;
};

template <typename Interface> class ComPointer {
  public:
    ComPointer() = default;
    ~ComPointer() {
        if (p_)
            p_->Release();
    }
    ComPointer(const ComPointer &) = delete;
    ComPointer &operator=(const ComPointer &) = delete;
    Interface *operator->() const { return p_; }
    Interface *get() const { return p_; }
    Interface **put() { return &p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    Interface *p_ = nullptr;
};

// The path in the ANSI code page this program works in; empty when a letter of it has no
// place there. Its short form often has none of those letters.
std::string AnsiPath(const wchar_t *path) {
    auto convert = [](const wchar_t *wide) {
        BOOL lossy = FALSE;
        const int size =
            WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &lossy);
        if (size <= 1 || lossy)
            return std::string();
        std::string text(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, text.data(), size, nullptr, nullptr);
        text.pop_back();
        return text;
    };
    std::string text = convert(path);
    if (text.empty()) {
        wchar_t shortPath[MAX_PATH];
        const DWORD length = GetShortPathNameW(path, shortPath, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            text = convert(shortPath);
    }
    return text;
}

enum class Answer { Chosen, Unusable, Cancelled };

// Opens the picker on the folder that holds `folder`, so that the install shown stands among the
// others beside it.
void StartBeside(const Com &com, IFileOpenDialog &dialog, const std::string &folder) {
    const auto separator = folder.find_last_of("\\/");
    if (!com.itemFromPath || separator == std::string::npos)
        return;
    std::string parent = folder.substr(0, separator);
    if (parent.size() == 2 && parent[1] == ':')
        parent += '\\';
    std::wstring wide(parent.size() + 1, L'\0');
    const int length =
        MultiByteToWideChar(CP_ACP, 0, parent.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    if (length <= 0)
        return;
    ComPointer<IShellItem> item;
    if (SUCCEEDED(com.itemFromPath(wide.c_str(), nullptr, __uuidof(IShellItem),
                                   reinterpret_cast<void **>(item.put()))))
        dialog.SetFolder(item.get());
}

// One showing of the picker.
Answer AskOnce(const Com &com, HWND owner, const std::string &current, std::string &folder) {
    ComPointer<IFileOpenDialog> dialog;
    if (FAILED(com.createInstance(__uuidof(FileOpenDialog), nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IFileOpenDialog), reinterpret_cast<void **>(dialog.put()))))
        return Answer::Cancelled;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
    dialog->SetTitle(GameFolderPickerTitle);
    if (!current.empty())
        StartBeside(com, *dialog.get(), current);
    if (FAILED(dialog->Show(owner)))
        return Answer::Cancelled;
    ComPointer<IShellItem> item;
    wchar_t *path = nullptr;
    if (FAILED(dialog->GetResult(item.put())) || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return Answer::Cancelled;
    folder = AnsiPath(path);
    com.free(path);
    return folder.empty() ? Answer::Unusable : Answer::Chosen;
}

} // namespace

std::string PickGameFolder(HWND owner, const std::string &current) {
    const Com *com = LoadCom();
    if (!com)
        return {};
    const ComApartment apartment(*com);
    if (!apartment.usable())
        return {};
    for (;;) {
        std::string chosen;
        const Answer answer = AskOnce(*com, owner, current, chosen);
        if (answer == Answer::Cancelled)
            return {};
        if (answer == Answer::Chosen) {
            if (std::string folder = GameFolderAround(chosen); !folder.empty())
                return folder;
        }
        const std::string message =
            answer == Answer::Unusable
                ? std::string("The folder's name holds letters that this program cannot use. Choose another "
                              "folder, or give this one a name of plain letters.")
                : WhatTheFolderLacks(chosen);
        MessageBoxA(owner, message.c_str(), AppTitle, MB_OK | MB_ICONEXCLAMATION);
    }
}
