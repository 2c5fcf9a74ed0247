#include "FolderPickerDriver.h"

#include "GameFolderPicker.h"

#include <algorithm>

namespace {

// The file dialog's name box and its buttons, as the common dialogs number them.
constexpr int NameBox = 1152;

struct Search {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectPickers(HWND window, LPARAM param) {
    auto &search = *reinterpret_cast<Search *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // The title last: reading it sends a message to a window of this process, whose thread may
    // be waiting for this one.
    char className[32] = {};
    wchar_t title[128] = {};
    if (owner == search.processId && IsWindowVisible(window) &&
        GetClassNameA(window, className, sizeof className) && std::string(className) == "#32770" &&
        GetDlgItem(window, NameBox) && GetWindowTextW(window, title, 128) &&
        std::wstring(title) == GameFolderPickerTitle)
        search.found.push_back(window);
    return TRUE;
}

} // namespace

FolderPickerDriver::FolderPickerDriver(std::vector<std::string> answers, DWORD processId)
    : answers_(std::move(answers)), processId_(processId), thread_([this] { Watch(); }) {}

FolderPickerDriver::~FolderPickerDriver() {
    stop_ = true;
    thread_.join();
}

std::vector<HWND> FolderPickerDriver::Answered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return owners_;
}

void FolderPickerDriver::Watch() {
    while (!stop_) {
        Search search{processId_, {}};
        EnumWindows(CollectPickers, reinterpret_cast<LPARAM>(&search));
        for (HWND picker : search.found) {
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (std::find(handled_.begin(), handled_.end(), picker) != handled_.end())
                    continue;
                if (handled_.size() < answers_.size())
                    answer = answers_[handled_.size()];
                handled_.push_back(picker);
                owners_.push_back(GetWindow(picker, GW_OWNER));
            }
            // Let the dialog finish filling its view.
            Sleep(100);
            if (answer.empty()) {
                PostMessageA(GetDlgItem(picker, IDCANCEL), BM_CLICK, 0, 0);
            } else {
                std::wstring wide(answer.size() + 1, L'\0');
                wide.resize(
                    static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, answer.c_str(), -1, wide.data(),
                                                            static_cast<int>(wide.size())) -
                                        1));
                SendMessageW(GetDlgItem(picker, NameBox), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(wide.c_str()));
                PostMessageA(GetDlgItem(picker, IDOK), BM_CLICK, 0, 0);
            }
        }
        Sleep(20);
    }
}
