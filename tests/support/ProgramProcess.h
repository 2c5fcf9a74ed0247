#pragma once
// The real program started as a process of its own.
#include "TestSupport.h"

#include <string>

class ProgramProcess {
  public:
    explicit ProgramProcess(const std::string &path = ProgramPath(), const std::string &arguments = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    DWORD id() const { return info_.dwProcessId; }
    // The exit code, once the process has ended.
    DWORD ExitCode() const;
    HANDLE handle() const { return info_.hProcess; }
    bool WaitForExit(int ms) const;
    bool Running() const { return !WaitForExit(0); }
    // A visible top-level window of the process with this caption, or with the caption followed
    // by " - " and what the window shows (the main window's install), waiting up to `ms`.
    HWND FindWindowByCaption(const std::string &caption, int ms) const;

  private:
    PROCESS_INFORMATION info_{};
};
