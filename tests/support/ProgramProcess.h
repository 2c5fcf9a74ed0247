#pragma once
// The real program started as a process of its own.
#include <windows.h>

#include <string>

class ProgramProcess {
  public:
    ProgramProcess();
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    DWORD id() const { return info_.dwProcessId; }
    bool WaitForExit(int ms) const;
    bool Running() const { return !WaitForExit(0); }
    // A visible top-level window of the process with this caption, waiting up to `ms`.
    HWND FindWindowByCaption(const std::string &caption, int ms) const;

  private:
    PROCESS_INFORMATION info_{};
};
