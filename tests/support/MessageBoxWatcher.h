#pragma once
// Watches for message boxes of one process from a thread of its own, records what they show
// and answers each with its first button, so a modal box does not stall the test.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenMessageBox {
    std::string title;
    std::string text;
    bool hasIcon = false;
    std::vector<std::string> buttons;
    std::string defaultButton;
};

class MessageBoxWatcher {
  public:
    // Each box is answered with the command `answer` (IDOK, IDYES, IDNO, ...); 0 leaves it open.
    explicit MessageBoxWatcher(DWORD processId = GetCurrentProcessId(), int answer = IDOK);
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher &) = delete;
    MessageBoxWatcher &operator=(const MessageBoxWatcher &) = delete;

    std::vector<SeenMessageBox> Seen() const;
    // Waits up to `ms` milliseconds for at least `count` boxes, pumping this thread's messages.
    std::vector<SeenMessageBox> WaitFor(std::size_t count, int ms = 10000) const;

  private:
    void Watch();

    DWORD processId_;
    int answer_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<SeenMessageBox> seen_;
    std::vector<HWND> handled_;
    std::thread thread_;
};
