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

HWND ProgramProcess::FindWindowByCaption(const std::string &caption, int ms) const {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, caption.c_str()); window;
             window = FindWindowExA(nullptr, window, nullptr, caption.c_str())) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == id() && IsWindowVisible(window))
                return window;
        }
        Sleep(20);
    } while (static_cast<int>(end - GetTickCount()) > 0);
    return nullptr;
}
