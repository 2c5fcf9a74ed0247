#pragma once
// Answers the editor's folder picker from a thread of its own, as a user would: a folder typed
// into its name box and Open clicked, or Cancel.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FolderPickerDriver {
  public:
    // Each showing of the picker in the process takes the next answer: a folder (in UTF-8, so
    // that it may hold letters outside the ANSI code page), or Cancel for an empty one. Once the
    // answers run out, every further showing is cancelled.
    explicit FolderPickerDriver(std::vector<std::string> answers, DWORD processId = GetCurrentProcessId());
    ~FolderPickerDriver();
    FolderPickerDriver(const FolderPickerDriver &) = delete;
    FolderPickerDriver &operator=(const FolderPickerDriver &) = delete;

    // How many showings were answered; the owner window each had.
    std::vector<HWND> Answered() const;

  private:
    void Watch();

    std::vector<std::string> answers_;
    DWORD processId_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<HWND> handled_;
    std::vector<HWND> owners_;
    std::thread thread_;
};
