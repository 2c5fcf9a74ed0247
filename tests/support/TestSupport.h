#pragma once
// Real folders, files and registry values for the tests, and ways to reach the windows as a user would.
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// A fresh folder under the temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

// A Unix path as Wine sees it (drive Z:) in the ANSI code page; other paths as they are.
std::string NativePath(std::string path);

// The built varnock.exe.
inline std::string ProgramPath() {
    return NativePath(VARNOCK_EXE);
}

void WriteFile(const std::string &path, const std::string &content);
// The path as Linux names it (UTF-8), for a program run outside Wine; empty where Wine gives none.
std::string UnixPath(const std::string &path);
// Starts a Linux program, which Wine runs as it is, from a UTF-8 command line; false when it
// could not be started. Wine gives no handle that waits for it: wait for what it does with
// WaitUntil.
bool StartUnixProgram(const std::string &commandLine);
// Pumps messages until `done` holds or `ms` milliseconds have passed; whether it holds.
template <typename Done> bool WaitUntil(Done &&done, int ms = 10000) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (!done()) {
        if (static_cast<int>(end - GetTickCount()) <= 0)
            return false;
        Sleep(10);
    }
    return true;
}
std::string ReadFile(const std::string &path);
void RemoveTree(const std::string &path);

// A game install of our own: system\UnrealTournament.ini and a maps folder.
class GameInstall {
  public:
    GameInstall();
    const std::string &folder() const { return dir_.path(); }
    std::string iniPath() const { return folder() + "\\system\\UnrealTournament.ini"; }
    void WriteIni(const std::string &content) const { WriteFile(iniPath(), content); }
    std::string ReadIni() const { return ReadFile(iniPath()); }
    // The configuration of the game's 64-bit build, which only some installs have.
    std::string ini64Path() const { return folder() + "\\System64\\UnrealTournament.ini"; }
    void WriteIni64(const std::string &content) const;
    std::string ReadIni64() const { return ReadFile(ini64Path()); }
    void AddMaps(const std::vector<std::string> &names, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const;
    void AddMapFolder(const std::string &name) const;

  private:
    TempDir dir_;
};

// Sections by lower-cased name, each with its key/value pairs in file order.
using IniSections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
IniSections ParseIni(const std::string &text);
// The 32 keys Maps[0] to Maps[31] a save writes for `values`, empty after the last value.
std::vector<std::pair<std::string, std::string>> PlayListKeys(const std::vector<std::string> &values);
// Whether `after` is `before` with `section` (lower case) holding the 32 keys of `list`, and
// every other key of it and every other section as they were: a save that went through whole.
bool SavedWhole(const std::string &after, const std::string &before, const std::string &section,
                const std::vector<std::string> &list);
// The header lines as written, to count sections.
std::vector<std::string> IniHeaders(const std::string &text);

constexpr char GameKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
constexpr char PositionKey[] = "Software\\Varnock\\Window Position";

// The view the game's 32-bit installer writes its key in, whatever the bitness of the system
// and of the program that reads it. `view` 0 is the calling program's own.
constexpr REGSAM GameView = KEY_WOW64_32KEY;

void SetRegString(HKEY root, const std::string &key, const std::string &name, const std::string &value,
                  REGSAM view = 0);
void SetRegValue(HKEY root, const std::string &key, const std::string &name, DWORD type, const void *data,
                 DWORD size, REGSAM view = 0);
// False when the key or value is missing.
bool GetRegString(HKEY root, const std::string &key, const std::string &name, std::string &value);
void DeleteRegKey(HKEY root, const std::string &key, REGSAM view = 0);
bool RegKeyExists(HKEY root, const std::string &key, REGSAM view = 0);

// Dispatches waiting messages the way the program's loop does, for about `ms` milliseconds.
void PumpMessages(int ms = 0);
// Whether PumpMessages has met the quit message that ends the program's loop.
bool QuitSeen();

std::string WindowText(HWND window);
// The window's client area as it stands on the screen, row by row.
std::vector<std::vector<COLORREF>> ClientPixels(HWND window);
RECT ClientRectIn(HWND parent, HWND child);

// A real click: button down and up at the middle of the control.
void Click(HWND control);
// A real double-click on list entry `index`.
void DoubleClickItem(HWND list, int index);
// A key press delivered to the focused control through the program's keyboard routing.
void PressKey(UINT virtualKey);
// How many threads this process runs now: a worker that was told to stop is gone.
int ThreadsOfThisProcess();
// A real mouse event at a point of the screen, for SendInput: a move there, with `buttons`
// (MOUSEEVENTF_LEFTDOWN, ...) pressed or released.
INPUT MouseInput(POINT at, DWORD buttons);
// A real drag with the left button from `from` to `to` (screen points) in `steps` moves,
// `pauseMs` apart. Sent from a thread of its own while this one answers its messages, since the
// drag's loop (a list's, the frame's) runs on this thread until the button is released.
void ThreadedMouseDrag(POINT from, POINT to, int steps, DWORD pauseMs);
// Real key presses through SendInput, as a user's keyboard gives them to the foreground
// window: the keys go down in order and up in reverse, so {VK_CONTROL, 'Z'} is Ctrl+Z.
void TypeKeys(std::vector<WORD> chord);

std::vector<std::string> ListItems(HWND list);
