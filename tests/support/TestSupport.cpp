#include "TestSupport.h"

#include "ListBoxUtil.h"
#include "ProgramWindows.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

TempDir::TempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    for (;;) {
        path_ = std::string(base) + "varnock-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter);
        if (CreateDirectoryA(path_.c_str(), nullptr))
            break;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot create " + path_);
    }
}

TempDir::~TempDir() {
    RemoveTree(path_);
}

void RemoveTree(const std::string &path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string child = path + "\\" + name;
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(path.c_str());
    DeleteFileA(path.c_str());
}

namespace {

// A path the build wrote into the program is UTF-8; the ANSI calls read the code page's bytes.
// A path from the environment is in the code page already, and is seldom valid UTF-8.
std::string FromUtf8(const std::string &text) {
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0);
    if (wide <= 0)
        return text;
    std::wstring buffer(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, buffer.data(), wide);
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, 0, buffer.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost)
        return text;
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, buffer.c_str(), -1, ansi.data(), size, nullptr, nullptr);
    ansi.resize(static_cast<std::size_t>(size - 1));
    return ansi;
}

} // namespace

std::string NativePath(std::string path) {
    if (!path.empty() && path[0] == '/') {
        path = FromUtf8(path);
        std::replace(path.begin(), path.end(), '/', '\\');
        path = "Z:" + path;
    }
    return path;
}

void WriteFile(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string UnixPath(const std::string &path) {
    using ToUnixFunction = char *CDECL(const WCHAR *);
    using ToUnix = ToUnixFunction *;
    // Through void *, since the export's real type is not FARPROC's.
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return {};
    std::wstring wide(path.size() + 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    char *unix = toUnix(wide.c_str());
    if (!unix)
        return {};
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

bool StartUnixProgram(const std::string &commandLine) {
    // Linux paths are UTF-8, which the ANSI call would read as the code page's characters.
    const int size = MultiByteToWideChar(CP_UTF8, 0, commandLine.c_str(), -1, nullptr, 0);
    std::wstring line(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, commandLine.c_str(), -1, line.data(), size);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

GameInstall::GameInstall() {
    CreateDirectoryA((folder() + "\\system").c_str(), nullptr);
    CreateDirectoryA((folder() + "\\maps").c_str(), nullptr);
}

void GameInstall::WriteIni64(const std::string &content) const {
    CreateDirectoryA((folder() + "\\System64").c_str(), nullptr);
    WriteFile(ini64Path(), content);
}

void GameInstall::AddMaps(const std::vector<std::string> &names, DWORD attributes) const {
    for (const auto &name : names) {
        const std::string path = folder() + "\\maps\\" + name;
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot create " + path);
        CloseHandle(file);
    }
}

void GameInstall::AddMapFolder(const std::string &name) const {
    CreateDirectoryA((folder() + "\\maps\\" + name).c_str(), nullptr);
}

namespace {
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
std::string Trim(const std::string &text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

IniSections ParseIni(const std::string &text) {
    IniSections sections;
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = Lower(line.substr(1, line.size() - 2));
            sections[current];
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        sections[current].emplace_back(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    return sections;
}

std::vector<std::pair<std::string, std::string>> PlayListKeys(const std::vector<std::string> &values) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < 32; ++i)
        pairs.emplace_back("Maps[" + std::to_string(i) + "]", i < values.size() ? values[i] : "");
    return pairs;
}

bool SavedWhole(const std::string &after, const std::string &before, const std::string &section,
                const std::vector<std::string> &list) {
    IniSections saved = ParseIni(after), old = ParseIni(before);
    auto keys = saved[section];
    for (const auto &pair : PlayListKeys(list)) {
        if (std::count(keys.begin(), keys.end(), pair) != 1)
            return false;
    }
    for (const auto &pair : old[section]) {
        if (pair.first.rfind("Maps[", 0) != 0 && std::find(keys.begin(), keys.end(), pair) == keys.end())
            return false;
    }
    saved.erase(section);
    old.erase(section);
    return saved == old;
}

std::vector<std::string> IniHeaders(const std::string &text) {
    std::vector<std::string> headers;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (!line.empty() && line.front() == '[')
            headers.push_back(line);
    }
    return headers;
}

void SetRegValue(HKEY root, const std::string &key, const std::string &name, DWORD type, const void *data,
                 DWORD size, REGSAM view) {
    HKEY opened;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create registry key " + key);
    RegSetValueExA(opened, name.c_str(), 0, type, static_cast<const BYTE *>(data), size);
    RegCloseKey(opened);
}

void SetRegString(HKEY root, const std::string &key, const std::string &name, const std::string &value,
                  REGSAM view) {
    SetRegValue(root, key, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1), view);
}

bool GetRegString(HKEY root, const std::string &key, const std::string &name, std::string &value) {
    char buffer[4096];
    DWORD size = sizeof buffer;
    if (RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;
    value = buffer;
    return true;
}

void DeleteRegKey(HKEY root, const std::string &key, REGSAM view) {
    // RegDeleteTreeA takes no view: it empties the key opened in the view, which then goes.
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0,
                      DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | view,
                      &opened) != ERROR_SUCCESS)
        return;
    RegDeleteTreeA(opened, nullptr);
    RegCloseKey(opened);
    RegDeleteKeyExA(root, key.c_str(), view, 0);
}

bool RegKeyExists(HKEY root, const std::string &key, REGSAM view) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

namespace {
bool quitSeen = false;
}

bool QuitSeen() {
    return quitSeen;
}

void PumpMessages(int ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quitSeen = true;
                continue;
            }
            if (RouteDialogKeys(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (ms > 0)
            Sleep(5);
    } while (static_cast<int>(end - GetTickCount()) > 0);
}

std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)), '\0');
    GetWindowTextA(window, text.data(), static_cast<int>(text.size() + 1));
    return text;
}

std::vector<std::vector<COLORREF>> ClientPixels(HWND window) {
    RECT rect;
    GetClientRect(window, &rect);
    HDC dc = GetDC(window);
    std::vector<std::vector<COLORREF>> rows;
    for (int y = 0; y < rect.bottom; ++y) {
        rows.emplace_back();
        for (int x = 0; x < rect.right; ++x)
            rows.back().push_back(GetPixel(dc, x, y));
    }
    ReleaseDC(window, dc);
    return rows;
}

RECT ClientRectIn(HWND parent, HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

void Click(HWND control) {
    RECT rect;
    GetClientRect(control, &rect);
    const LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(control, WM_LBUTTONUP, 0, at);
    PumpMessages();
}

void DoubleClickItem(HWND list, int index) {
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    PumpMessages();
}

void PressKey(UINT virtualKey) {
    HWND focus = GetFocus();
    const UINT scan = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    PostMessageA(focus, WM_KEYDOWN, virtualKey, MAKELPARAM(1, scan));
    PostMessageA(focus, WM_KEYUP, virtualKey, MAKELPARAM(1, scan | KF_UP | KF_REPEAT));
    PumpMessages();
}

void TypeKeys(std::vector<WORD> chord) {
    std::vector<INPUT> inputs;
    for (WORD key : chord) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = chord.rbegin(); key != chord.rend(); ++key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages(60);
}

std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const int count = ListBox_GetCount(list);
    for (int i = 0; i < count; ++i)
        items.push_back(ListBoxText(list, i));
    return items;
}

INPUT MouseInput(POINT at, DWORD buttons) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons;
    return input;
}

void ThreadedMouseDrag(POINT from, POINT to, int steps, DWORD pauseMs) {
    std::atomic<bool> done{false};
    std::thread mouse([&] {
        const auto send = [pauseMs](POINT at, DWORD buttons) {
            INPUT input = MouseInput(at, buttons);
            SendInput(1, &input, sizeof input);
            Sleep(pauseMs);
        };
        send(from, 0);
        send(from, MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= steps; ++i)
            send({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, 0);
        send(to, MOUSEEVENTF_LEFTUP);
        done = true;
    });
    while (!done)
        PumpMessages(10);
    mouse.join();
}

int ThreadsOfThisProcess() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}
