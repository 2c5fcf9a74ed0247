#include "MessageBoxWatcher.h"

#include "TestSupport.h"

#include <algorithm>

namespace {

struct Search {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectBoxes(HWND window, LPARAM param) {
    auto &search = *reinterpret_cast<Search *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[32];
    // A message box shows its text in a static of id 0xFFFF; other dialogs (the folder picker)
    // are not message boxes.
    if (owner == search.processId && IsWindowVisible(window) &&
        GetClassNameA(window, className, sizeof className) && std::string(className) == "#32770" &&
        GetDlgItem(window, 0xFFFF))
        search.found.push_back(window);
    return TRUE;
}

BOOL CALLBACK DescribeChild(HWND child, LPARAM param) {
    auto &box = *reinterpret_cast<SeenMessageBox *>(param);
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    if (_stricmp(className, "Button") == 0) {
        box.buttons.push_back(WindowText(child));
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            box.defaultButton = WindowText(child);
    } else if (_stricmp(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
               SendMessageA(child, STM_GETICON, 0, 0) != 0)
        box.hasIcon = true;
    return TRUE;
}

} // namespace

MessageBoxWatcher::MessageBoxWatcher(DWORD processId, int answer)
    : processId_(processId), answer_(answer), thread_([this] { Watch(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
    stop_ = true;
    thread_.join();
}

void MessageBoxWatcher::Watch() {
    while (!stop_) {
        Search search{processId_, {}};
        EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&search));
        for (HWND box : search.found) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (std::find(handled_.begin(), handled_.end(), box) != handled_.end())
                    continue;
            }
            // Let the box finish laying itself out.
            Sleep(50);
            SeenMessageBox seen;
            seen.title = WindowText(box);
            seen.text = WindowText(GetDlgItem(box, 0xFFFF));
            EnumChildWindows(box, DescribeChild, reinterpret_cast<LPARAM>(&seen));
            {
                std::lock_guard<std::mutex> lock(mutex_);
                handled_.push_back(box);
                seen_.push_back(seen);
            }
            if (answer_)
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer_, BN_CLICKED), 0);
        }
        Sleep(20);
    }
}

std::vector<SeenMessageBox> MessageBoxWatcher::Seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

std::vector<SeenMessageBox> MessageBoxWatcher::WaitFor(std::size_t count, int ms) const {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (Seen().size() < count && static_cast<int>(end - GetTickCount()) > 0)
        PumpMessages(20);
    return Seen();
}
