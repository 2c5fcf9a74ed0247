#include "ProgramProcess.h"

#include <stdexcept>

ProgramProcess::ProgramProcess(const std::string &path, const std::string &arguments) {
    std::string commandLine = "\"" + path + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info_))
        throw std::runtime_error("cannot start " + commandLine);
}

ProgramProcess::~ProgramProcess() {
    if (Running()) {
        TerminateProcess(info_.hProcess, 1);
        WaitForExit(5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

DWORD ProgramProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

bool ProgramProcess::WaitForExit(int ms) const {
    return WaitForSingleObject(info_.hProcess, static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
}

namespace {

struct CaptionSearch {
    DWORD processId;
    const std::string &caption;
    HWND found = nullptr;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM param) {
    auto &search = *reinterpret_cast<CaptionSearch *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window))
        return TRUE;
    const std::string text = WindowText(window);
    if (text == search.caption || text.rfind(search.caption + " - ", 0) == 0) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND ProgramProcess::FindWindowByCaption(const std::string &caption, int ms) const {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        CaptionSearch search{id(), caption};
        EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(20);
    } while (static_cast<int>(end - GetTickCount()) > 0);
    return nullptr;
}
