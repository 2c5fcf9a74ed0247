// Measures the editor against baselines run in the same process and prints one table.
// VARNOCK_BENCH_GAMES names a folder (made by scripts/bench) with the game installs
// maps-100, maps-1000, maps-10000, maps-30000 and config-1mb.
#include "MapDetails.h"
#include "MapDetailsReading.h"
#include "MapFileWriter.h"
#include "PlainLoad.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include "frmMap.h"
#include "mdlTesk.h"

#include <oleacc.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MedianMs(int runs, const std::function<void()> &work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = Now();
        work();
        times.push_back(Now() - start);
    }
    return Median(times);
}

struct Row {
    std::string what, ours, baseline, ratio, goal, bare, perMap;
};
std::vector<Row> Rows;

std::string Format(double value, const char *unit) {
    char text[64];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f %s" : "%.1f %s", value, unit);
    return text;
}

// `bare`: the old baseline that skips required work, shown for comparison (0: none).
// `items`: what a per-item time is given for (0: none).
// `sameWork`: whether both sides do the same work; where not, the row shows no ratio.
void AddRow(const std::string &what, double ours, double baseline, const char *unit, const std::string &goal,
            double bare = 0, int items = 0, bool sameWork = true) {
    char ratio[32] = "", perMap[32] = "";
    if (sameWork)
        std::snprintf(ratio, sizeof ratio, "%.2f x", ours / baseline);
    if (items)
        std::snprintf(perMap, sizeof perMap, "%.1f us", ours * 1000.0 / items);
    Rows.push_back({what, Format(ours, unit), Format(baseline, unit), ratio, goal,
                    bare ? Format(bare, unit) : "", perMap});
}

// Runs whose result, ours or the baseline's, was not the required one; reported with its row.
void Check(const std::string &what, int failures, int runs) {
    if (failures)
        std::printf("warning: %s: %d of %d runs without the required result; its row is not what it says\n",
                    what.c_str(), failures, runs);
}

std::string Games() {
    const char *games = getenv("VARNOCK_BENCH_GAMES");
    return games ? NativePath(games) : std::string();
}

// Start-up until the main window is shown and the program waits for input; then closed.
// `loaded`: whether the window then shows its first load: `installed` maps and 32 entries in
// the lists of the editor's ids (null: not checked). `peakOnceRead`: the peak working set once the
// editor's background reading has brought every map's details, which the first sample may come
// before or in the middle of.
double StartUpMs(const std::string &path, const char *caption, SIZE_T *peakWorkingSet = nullptr,
                 bool *loaded = nullptr, int installed = 0, SIZE_T *peakOnceRead = nullptr) {
    const double start = Now();
    ProgramProcess program(path);
    HWND window = program.FindWindowByCaption(caption, 30000);
    WaitForInputIdle(program.handle(), 30000);
    const double elapsed = Now() - start;
    if (loaded)
        *loaded = window && ListBox_GetCount(GetDlgItem(window, frmMap::lstMaps0)) == installed &&
                  ListBox_GetCount(GetDlgItem(window, frmMap::lstMaps0 + 1)) == 32;
    if (peakWorkingSet) {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(program.handle(), &counters, sizeof counters);
        *peakWorkingSet = counters.PeakWorkingSetSize;
    }
    if (peakOnceRead) {
        const double waited = Now();
        char text[256] = "Reading map details";
        while (std::strncmp(text, "Reading map details", 19) == 0 && Now() - waited < 30000) {
            Sleep(10);
            GetDlgItemTextA(window, frmMap::lblInfo, text, sizeof text);
        }
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(program.handle(), &counters, sizeof counters);
        *peakOnceRead = counters.PeakWorkingSetSize;
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    program.WaitForExit(30000);
    return window ? elapsed : -1;
}

void BenchStartUp() {
    const std::string demo = Games() + "\\maps-100";
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", demo, GameView);
    std::vector<double> ours, plain, baseline;
    int failures = 0;
    for (int i = 0; i < 11; ++i) {
        bool oursLoaded = false, plainLoaded = false;
        ours.push_back(StartUpMs(ProgramPath(), frmMap::Caption, nullptr, &oursLoaded, 100));
        plain.push_back(StartUpMs(NativePath(PLAIN_WINDOW_EXE), "Plain Window", nullptr, &plainLoaded, 100));
        baseline.push_back(StartUpMs(NativePath(BASELINE_WINDOW_EXE), "Baseline Window"));
        failures += !oursLoaded + !plainLoaded;
    }
    Check("start-up", failures, 11);
    // Against the same window and first load in plain Win32: the overhead that is ours. The
    // earlier baseline, one drag list and one tool tip, stays beside it.
    AddRow("start-up until shown and idle", Median(ours), Median(plain), "ms", "within 1.1 x",
           Median(baseline));
}

void BenchMemory() {
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", Games() + "\\maps-10000", GameView);
    SIZE_T ours = 0, oursRead = 0, baseline = 0, plain = 0;
    bool loaded = false, plainLoaded = false;
    StartUpMs(ProgramPath(), frmMap::Caption, &ours, &loaded, 10000, &oursRead);
    StartUpMs(NativePath(MINIMAL_WINDOW_EXE), "Minimal Window", &baseline);
    StartUpMs(NativePath(PLAIN_WINDOW_EXE), "Plain Window", &plain, &plainLoaded, 10000);
    Check("peak working set", !loaded + !plainLoaded, 1);
    // Against an empty window, which does none of the editor's work: the ratio shows what the
    // window, its lists and 10,000 maps add to the least a window costs.
    AddRow("peak working set, 10,000 maps loaded", ours / 1048576.0, baseline / 1048576.0, "MB",
           "within 1.3 x");
    // The same window and load in plain Win32, with none of the editor's code: what the
    // controls, the lists and the maps cost by themselves.
    AddRow("the same against the plain window with the same load", ours / 1048576.0, plain / 1048576.0, "MB",
           "none: the floor");
    // The background reading starts once the window answers, so the sample above may come before
    // any of it: this one, taken once every map's details have come, is the program's true peak.
    AddRow("peak working set, 10,000 maps loaded, once their details have come", oursRead / 1048576.0,
           baseline / 1048576.0, "MB", "within 1.3 x");
}

// The old, bare baseline: it only enumerates the files into a list box.
void EnumerateIntoList(HWND list, const std::string &pattern) {
    ListBox_ResetContent(list);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
        ListBox_AddString(list, found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
}

void ForEachName(const std::string &pattern, std::vector<std::string> &names) {
    names.clear();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
        names.emplace_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
}

HWND BaselineList(HWND parent, int left) {
    return CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL,
                           left, 24, 161, 225, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Whether the background reading of the shown map type has read every map's details: the
// guidance label shows its progress until then.
bool DetailsRead();

// Handles what the thread's windows have to do until they wait for input: every sent, posted
// and input message and every paint, up to the first timer, which waits behind all of those.
void AnswerUntilWaiting() {
    MSG message;
    for (int i = 0;
         i < 100000 && PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_TIMER;
         ++i) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Between runs, outside the time: the window starts reading the maps' details, as after a
// user's click, and reads them all, so that each load starts from a window at rest.
void SettleWindow() {
    PumpMessages(30);
    WaitUntil(DetailsRead, 120000);
}

void BenchLoading() {
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 530, 325, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND installed = BaselineList(parent, 9), playList = BaselineList(parent, 225);
    for (int count : {100, 1000, 10000, 30000}) {
        const std::string folder = Games() + "\\maps-" + std::to_string(count);
        SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", folder, GameView);
        if (!frmMap::Create())
            return;
        const int runs = count >= 10000 ? 9 : 31;
        std::vector<double> ours, baseline, bare;
        int failures = 0;
        // Side by side, so that a slow moment of the machine weighs on all three alike.
        for (int run = 0; run < runs; ++run) {
            ours.push_back(MedianMs(1, [] { frmMap::optMapType_Click(0); }));
            failures +=
                ListBox_GetCount(frmMap::lstMaps(0)) != count || ListBox_GetCount(frmMap::lstMaps(1)) != 32;
            baseline.push_back(MedianMs(1, [&] { LoadIntoLists(installed, playList, folder); }));
            failures += ListBox_GetCount(installed) != count || ListBox_GetCount(playList) != 32;
            bare.push_back(MedianMs(1, [&] { EnumerateIntoList(installed, folder + "\\maps\\ctf*.unr"); }));
            SettleWindow();
        }
        Check("loading " + std::to_string(count) + " maps", failures, runs);
        DestroyWindow(frmMap::hWnd());
        AddRow("loading a map type, " + std::to_string(count) + " maps", Median(ours), Median(baseline), "ms",
               "within 1.3 x", Median(bare), count);
    }
    DestroyWindow(parent);
}

bool DetailsRead() {
    PumpMessages();
    char text[256] = "";
    GetDlgItemTextA(frmMap::hWnd(), frmMap::lblInfo, text, sizeof text);
    return std::strncmp(text, "Reading map details", 19) != 0;
}

// One keystroke in the filter over 30,000 installed maps, until the list has been redrawn,
// against filling a plain list box with the same matches; then a load of 10,000 maps whose
// details all come from the cache, against asking each file's size and time in a plain loop.
void BenchFilterAndCache() {
    const std::string folder = Games() + "\\maps-30000";
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", folder, GameView);
    if (!frmMap::Create())
        return;
    frmMap::Show();
    WaitUntil(DetailsRead, 120000);
    HWND box = GetDlgItem(frmMap::hWnd(), frmMap::txtFilter), list = frmMap::lstMaps(0);
    std::vector<std::string> names;
    ForEachName(folder + "\\maps\\ctf*.unr", names);
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 530, 325, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND baselineList = BaselineList(parent, 9);
    const char *texts[] = {"bench12", "bench123"};
    std::vector<double> ours, baseline;
    for (int run = 0; run < 20; ++run) {
        std::size_t expected = 0;
        const char *text = texts[run % 2];
        ours.push_back(MedianMs(1, [&] {
            SetWindowTextA(box, text);
            UpdateWindow(list);
        }));
        const auto shown = static_cast<std::size_t>(ListBox_GetCount(list));
        baseline.push_back(MedianMs(1, [&] {
            SendMessageA(baselineList, WM_SETREDRAW, FALSE, 0);
            ListBox_ResetContent(baselineList);
            expected = 0;
            for (const std::string &name : names) {
                std::string lower = name;
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](char c) { return static_cast<char>(tolower(c)); });
                if (lower.find(text) != std::string::npos) {
                    ListBox_AddString(baselineList, name.c_str());
                    ++expected;
                }
            }
            SendMessageA(baselineList, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(baselineList, nullptr, TRUE);
            UpdateWindow(baselineList);
        }));
        if (shown != expected)
            std::printf("warning: the filter showed %zu maps, the baseline %zu\n", shown, expected);
    }
    AddRow("one keystroke in the filter, 30,000 maps, until redrawn", Median(ours), Median(baseline), "ms",
           "under 50 ms");
    DestroyWindow(parent);
    DestroyWindow(frmMap::hWnd());

    const std::string tenThousand = Games() + "\\maps-10000";
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", tenThousand, GameView);
    if (!frmMap::Create())
        return;
    WaitUntil(DetailsRead, 120000);
    std::vector<double> cached, stats;
    for (int run = 0; run < 5; ++run) {
        cached.push_back(MedianMs(1, [] {
            frmMap::optMapType_Click(0);
            while (!DetailsRead())
                Sleep(1);
        }));
        stats.push_back(MedianMs(1, [&] {
            WIN32_FILE_ATTRIBUTE_DATA data;
            ForEachName(tenThousand + "\\maps\\ctf*.unr", names);
            for (const std::string &name : names)
                GetFileAttributesExA((tenThousand + "\\maps\\" + name).c_str(), GetFileExInfoStandard, &data);
        }));
    }
    DestroyWindow(frmMap::hWnd());
    AddRow("a load of 10,000 maps with every detail from the cache, until all are there", Median(cached),
           Median(stats), "ms", "within 1.5 x");
}

// The background reading of 1,000 maps' details with no cache, until every map's texts have
// reached the window (the cache written at its end included), against reading the same parts
// of the same files in a plain loop.
void BenchBackgroundReading() {
    GameInstall game;
    MapRecipe recipe;
    recipe.layout = LevelLayout::Fuller;
    recipe.firstName = "MyLevel";
    recipe.width = recipe.height = 256;
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        recipe.tint = i;
        names.push_back("CTF-Map" + std::to_string(i) + ".unr");
        WriteFile(game.folder() + "\\maps\\" + names.back(), MapFileBytes(recipe));
    }
    constexpr UINT Found = WM_APP + 1;
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const std::string cache = MapDetailsCachePath();
    std::vector<double> ours, loop;
    std::size_t titled = 0;
    // The window hands its reading the names it loaded, without a copy.
    const auto shared = std::make_shared<const std::vector<std::string>>(names);
    for (int run = 0; run < 5; ++run) {
        DeleteFileA(cache.c_str());
        ours.push_back(MedianMs(1, [&] {
            MapDetailsReading reading(window, Found);
            reading.Start(game.folder() + "\\maps", shared, 0);
            std::size_t got = 0;
            while (got < names.size() || reading.Running()) {
                MSG message;
                while (PeekMessageA(&message, window, Found, Found, PM_REMOVE))
                    got += reading.Take(message.wParam).size();
                Sleep(1);
            }
        }));
        loop.push_back(MedianMs(1, [&] {
            titled = std::accumulate(
                names.begin(), names.end(), std::size_t{0}, [&](std::size_t read, const std::string &name) {
                    return read + ReadMapFile(game.folder() + "\\maps\\" + name, MapParts::Texts).has_value();
                });
        }));
    }
    DestroyWindow(window);
    DeleteFileA(cache.c_str());
    if (titled != names.size())
        std::printf("warning: the plain loop read %zu of %zu maps\n", titled, names.size());
    AddRow("background reading of 1,000 maps' details, no cache", Median(ours), Median(loop), "ms",
           "within 1.3 x");
}

// Save must first see whether one of the game's programs runs: the baseline lists the
// processes as that check does, then makes the 32 writes.
void ListProcesses() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, "UnrealTournament.exe") == 0)
            std::printf("warning: a game program runs\n");
    CloseHandle(snapshot);
}

// Answers every message box of this thread as soon as it is shown, alike for both sides.
class AnswerBoxes {
  public:
    explicit AnswerBoxes(int answer) : hook_(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())) {
        Answer = answer;
        Asked = 0;
    }
    ~AnswerBoxes() { UnhookWindowsHookEx(hook_); }
    AnswerBoxes(const AnswerBoxes &) = delete;
    AnswerBoxes &operator=(const AnswerBoxes &) = delete;
    static int Asked;

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            ++Asked;
            PostMessageA(reinterpret_cast<HWND>(wParam), WM_COMMAND, static_cast<WPARAM>(Answer), 0);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static int Answer;
    HHOOK hook_;
};
int AnswerBoxes::Asked = 0;
int AnswerBoxes::Answer = IDOK;

// The whole file through one handle opened with `share`.
std::string ReadAll(const std::string &file, DWORD share) {
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes(GetFileSize(handle, nullptr), '\0');
    DWORD read = 0;
    ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(handle);
    return bytes;
}

// The play list's slot lines of the file, by where each value starts and ends, in plain code:
// every line looked at, as a save must to find the section and its keys.
struct PlainSlot {
    std::size_t from, to;
};
std::vector<PlainSlot> PlainSlots(const std::string &text) {
    std::vector<PlainSlot> slots;
    bool inside = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::size_t content = end > start && text[end - 1] == '\r' ? end - 1 : end;
        if (text[start] == '[')
            inside = _strnicmp(text.c_str() + start, "[Botpack.CTFMapList]", 20) == 0;
        else if (inside && _strnicmp(text.c_str() + start, "Maps[", 5) == 0) {
            const std::size_t equals = text.find('=', start);
            if (equals < content)
                slots.push_back({equals + 1, content});
        }
        start = end + 1;
    }
    return slots;
}

// A file of the save's own beside `file`, holding `bytes`, with the access list `security`
// where one is given, read back and flushed; its name.
std::string PlainPending(const std::string &file, const std::string &bytes, std::vector<char> security = {},
                         DWORD fileAttributes = FILE_ATTRIBUTE_NORMAL) {
    static int counter = 0;
    const std::string pending = file + ".baseline-" + std::to_string(++counter);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security.empty() ? nullptr : security.data(), FALSE};
    HANDLE handle = CreateFileA(pending.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                fileAttributes, nullptr);
    DWORD done = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    FlushFileBuffers(handle);
    SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
    std::string back(bytes.size(), '\0');
    ReadFile(handle, back.data(), static_cast<DWORD>(back.size()), &done, nullptr);
    CloseHandle(handle);
    if (back != bytes)
        std::printf("warning: the baseline's pending file differs\n");
    return pending;
}

// The baseline's save, the work a save must do in plain Win32: the running-game check; each
// file read whole and its list found (its capacity, and for the 64-bit file whether it holds
// the list shown); the question where `ask`; a copy of each file the first time; then for each
// file the values replaced in its bytes, one write of the whole new version into a new file,
// read back, flushed, the file looked at again with writers kept out, and the rename.
void PlainSave(const std::vector<std::string> &files, const std::vector<std::string> &entries, bool first,
               bool ask) {
    ListProcesses();
    std::vector<std::string> texts;
    std::vector<std::vector<char>> securities;
    std::vector<DWORD> keptAttributes;
    for (const std::string &file : files) {
        HANDLE handle = CreateFileA(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        char path[MAX_PATH + 8];
        GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
        CloseHandle(handle);
        // Its attributes, names and access list, which the new version keeps or refuses.
        handle =
            CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION information{};
        GetFileInformationByHandle(handle, &information);
        CloseHandle(handle);
        // A read-only file, a folder or a file of several names is not saved into; the new
        // version keeps the attributes a user sets.
        if (information.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY) ||
            information.nNumberOfLinks > 1) {
            std::printf("warning: the baseline may not save into %s\n", file.c_str());
            return;
        }
        const DWORD kept =
            information.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        keptAttributes.push_back(kept ? kept : FILE_ATTRIBUTE_NORMAL);
        DWORD needed = 0;
        GetFileSecurityA(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
        std::vector<char> security(needed);
        GetFileSecurityA(file.c_str(), DACL_SECURITY_INFORMATION, security.data(), needed, &needed);
        securities.push_back(std::move(security));
        texts.push_back(ReadAll(file, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
        PlainSlots(texts.back());
    }
    if (ask)
        MessageBoxA(nullptr, "Save this play list into both files?", "VARNOCK", MB_YESNOCANCEL);
    for (std::size_t i = 0; first && i < files.size(); ++i)
        MoveFileExA(PlainPending(files[i] + ".baseline-copy", texts[i]).c_str(),
                    (files[i] + ".baseline-copy").c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::vector<PlainSlot> slots = PlainSlots(texts[i]);
        std::string bytes;
        std::size_t copied = 0;
        for (std::size_t n = 0; n < slots.size(); ++n) {
            bytes.append(texts[i], copied, slots[n].from - copied);
            bytes += n < entries.size() ? entries[n] : std::string();
            copied = slots[n].to;
        }
        bytes.append(texts[i], copied, std::string::npos);
        // The check: outside the values, the new bytes are the old ones, and the values hold
        // the list.
        const std::vector<PlainSlot> written = PlainSlots(bytes);
        bool same = written.size() == slots.size();
        for (std::size_t n = 0; same && n < slots.size(); ++n) {
            const std::size_t from = n ? slots[n - 1].to : 0, newFrom = n ? written[n - 1].to : 0;
            same = texts[i].compare(from, slots[n].from - from, bytes, newFrom, written[n].from - newFrom) ==
                       0 &&
                   bytes.compare(written[n].from, written[n].to - written[n].from,
                                 n < entries.size() ? entries[n] : std::string()) == 0;
        }
        if (!same || texts[i].compare(slots.empty() ? 0 : slots.back().to, std::string::npos, bytes,
                                      written.empty() ? 0 : written.back().to, std::string::npos) != 0)
            std::printf("warning: the baseline's check failed\n");
        const std::string pending = PlainPending(files[i], bytes, securities[i], keptAttributes[i]);
        if (ReadAll(files[i], FILE_SHARE_READ | FILE_SHARE_DELETE) != texts[i])
            std::printf("warning: the file changed under the baseline\n");
        MoveFileExA(pending.c_str(), files[i].c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
}

// Whether the file's list slots hold `entries`, then empty values.
bool HoldsList(const std::string &file, const std::vector<std::string> &entries) {
    const std::string text = ReadFile(file);
    const std::vector<PlainSlot> slots = PlainSlots(text);
    if (slots.size() < entries.size())
        return false;
    for (std::size_t n = 0; n < slots.size(); ++n)
        if (text.compare(slots[n].from, slots[n].to - slots[n].from, n < entries.size() ? entries[n] : "") !=
            0)
            return false;
    return true;
}

// The files of the install, and their copies of the same bytes for the baseline, so that
// neither side's save changes what the other finds.
std::vector<std::string> InstallFiles(const std::string &folder) {
    std::vector<std::string> files{folder + "\\system\\UnrealTournament.ini"};
    const std::string file64 = folder + "\\System64\\UnrealTournament.ini";
    if (GetFileAttributesA(file64.c_str()) != INVALID_FILE_ATTRIBUTES)
        files.push_back(file64);
    return files;
}
std::vector<std::string> BaselineCopies(const std::vector<std::string> &files) {
    std::vector<std::string> copies;
    for (const std::string &file : files) {
        copies.push_back(file + ".baseline.ini");
        CopyFileA(file.c_str(), copies.back().c_str(), FALSE);
    }
    return copies;
}

void SetPlayList(HWND list, const std::vector<std::string> &entries) {
    SetWindowRedraw(list, FALSE);
    ListBox_ResetContent(list);
    for (const std::string &entry : entries)
        ListBox_AddString(list, entry.c_str());
    SetWindowRedraw(list, TRUE);
}

// Each run saves changed values, as a real save does, and both sides' files are checked after
// every run. `question`: the 64-bit file is given another list before each run, outside the
// time, so that Save asks, and both sides have their question answered Yes at once.
void BenchSaving() {
    const struct {
        const char *game, *what;
        bool question;
    } games[] = {{"maps-100", "small file", false},
                 {"config-1mb", "1 MB file", false},
                 {"both-files", "small file and its 64-bit copy", false},
                 {"both-files", "small file and its 64-bit copy, after the question", true}};
    for (const auto &game : games) {
        const std::string folder = Games() + "\\" + game.game;
        SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", folder, GameView);
        if (!frmMap::Create())
            return;
        const std::vector<std::string> files = InstallFiles(folder), copies = BaselineCopies(files);
        std::vector<std::string> texts(files.size());
        std::transform(files.begin(), files.end(), texts.begin(),
                       [](const std::string &file) { return ReadFile(file); });
        std::vector<double> ours, baseline;
        int failures = 0, asked = 0;
        for (int run = 0; run < 21; ++run) {
            std::vector<std::string> entries;
            for (int i = 0; i < 32; ++i)
                entries.push_back("CTF-Bench" + std::to_string(i) + "-" + std::to_string(run % 2) + ".unr");
            if (game.question) {
                std::string other =
                    "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Other" + std::to_string(run) + ".unr\r\n";
                for (int i = 1; i < 32; ++i)
                    other += "Maps[" + std::to_string(i) + "]=\r\n";
                WriteFile(files[1], other);
                WriteFile(copies[1], other);
            }
            SetPlayList(frmMap::lstMaps(1), entries);
            {
                AnswerBoxes yes(IDYES);
                double start = Now();
                frmMap::cmdSave_Click();
                ours.push_back(Now() - start);
                const int oursAsked = AnswerBoxes::Asked;
                start = Now();
                PlainSave(copies, entries, run == 0, game.question);
                baseline.push_back(Now() - start);
                asked += oursAsked - (AnswerBoxes::Asked - oursAsked);
            }
            for (std::size_t i = 0; i < files.size(); ++i)
                failures += (HoldsList(files[i], entries) ? 0 : 1) + (HoldsList(copies[i], entries) ? 0 : 1);
        }
        DestroyWindow(frmMap::hWnd());
        // The next row, and the next run, find the install as it was made.
        for (std::size_t i = 0; i < files.size(); ++i)
            WriteFile(files[i], texts[i]);
        if (failures || asked)
            std::printf("warning: %d files missed their list, %d questions differed (%s)\n", failures, asked,
                        game.what);
        AddRow(std::string("saving 32 entries, ") + game.what, Median(ours), Median(baseline), "ms",
               "within 1.2 x");
    }
}

// One write of the file's bytes: no save can take less.
void RewriteOnce(const std::string &file, const std::string &bytes) {
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
}

// Entries read back from a plain list box, as a save of the baseline's takes them.
std::vector<std::string> PlainEntries(HWND list) {
    std::vector<std::string> entries(static_cast<std::size_t>(ListBox_GetCount(list)));
    char text[512];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ListBox_GetText(list, static_cast<int>(i), text);
        entries[i] = text;
    }
    return entries;
}

void BenchLongLists() {
    const std::string folder = Games() + "\\long-lists", file = folder + "\\system\\UnrealTournament.ini";
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", folder, GameView);
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 530, 325, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND installed = BaselineList(parent, 9), playList = BaselineList(parent, 225);
    if (!frmMap::Create())
        return;
    std::vector<double> ours, baseline;
    // The list as the file holds it, Maps[0] to Maps[999].
    const auto holdsLongList = [](HWND list) {
        char last[64] = "";
        return ListBox_GetCount(list) == 1000 && ListBox_GetTextLen(list, 999) < 64 &&
               ListBox_GetText(list, 999, last) > 0 && std::strcmp(last, "CTF-A999.unr") == 0;
    };
    int loadFailures = 0;
    for (int run = 0; run < 21; ++run) {
        ours.push_back(MedianMs(1, [] { frmMap::optMapType_Click(0); }));
        loadFailures += !holdsLongList(frmMap::lstMaps(1));
        baseline.push_back(MedianMs(1, [&] { LoadIntoLists(installed, playList, folder); }));
        loadFailures += !holdsLongList(playList);
        SettleWindow();
    }
    Check("loading 1,000 entries in 4,096 slots", loadFailures, 21);
    AddRow("loading a map type, 1,000 entries in 4,096 slots", Median(ours), Median(baseline), "ms",
           "within 1.3 x");

    std::vector<double> rewrite;
    ours.clear();
    baseline.clear();
    const std::string text = ReadFile(file);
    const std::vector<std::string> copies = BaselineCopies({file});
    int failures = 0;
    for (int run = 0; run < 11; ++run) {
        std::vector<std::string> entries;
        for (int i = 0; i < 1000; ++i)
            entries.push_back((run % 2 ? "CTF-B" : "CTF-C") + std::to_string(i) + ".unr");
        SetPlayList(frmMap::lstMaps(1), entries);
        double start = Now();
        frmMap::cmdSave_Click();
        ours.push_back(Now() - start);
        start = Now();
        PlainSave(copies, entries, false, false);
        baseline.push_back(Now() - start);
        rewrite.push_back(MedianMs(1, [&] { RewriteOnce(file + ".rewrite", text); }));
        failures += (HoldsList(file, entries) ? 0 : 1) + (HoldsList(copies[0], entries) ? 0 : 1);
    }
    AddRow("saving 1,000 entries into 4,096 slots, four such sections", Median(ours), Median(baseline), "ms",
           "within 1.2 x");
    // One write does not do a save's work: no ratio.
    AddRow("the same save against one plain write of the file", Median(ours), Median(rewrite), "ms",
           "within 3 x", 0, 0, false);

    // The first of 3,000 entries removed and the list saved, as a user does it, against the same
    // removal from a plain list box, the entries read back from it and the plain save.
    WriteFile(file, text);
    std::vector<std::string> entries;
    for (int i = 0; i < 3000; ++i)
        entries.push_back("CTF-Long" + std::to_string(i) + ".unr");
    SetPlayList(frmMap::lstMaps(1), entries);
    SetPlayList(playList, entries);
    ours.clear();
    baseline.clear();
    for (int run = 0; run < 11; ++run) {
        entries.erase(entries.begin());
        double start = Now();
        ListBox_SetCurSel(frmMap::lstMaps(1), 0);
        frmMap::cmdRemoveOne_Click();
        frmMap::cmdSave_Click();
        ours.push_back(Now() - start);
        start = Now();
        ListBox_DeleteString(playList, 0);
        PlainSave(copies, PlainEntries(playList), false, false);
        baseline.push_back(Now() - start);
        failures += (HoldsList(file, entries) ? 0 : 1) + (HoldsList(copies[0], entries) ? 0 : 1);
    }
    DestroyWindow(frmMap::hWnd());
    DestroyWindow(parent);
    WriteFile(file, text);
    AddRow("removing the first of 3,000 entries and saving", Median(ours), Median(baseline), "ms",
           "under 100 ms, within 1.2 x");
    if (failures)
        std::printf("warning: %d saves of long lists missed their list\n", failures);
}

// A click on a map type with 1,000 installed maps, in the shown window, until its lists are
// drawn and it waits for the next input; against the plain load into two shown list boxes and
// their drawing, which starts no background reading.
void BenchClickToInput() {
    const std::string folder = Games() + "\\maps-1000";
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", folder, GameView);
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 530, 325, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND installed = BaselineList(parent, 9), playList = BaselineList(parent, 225);
    if (!frmMap::Create())
        return;
    frmMap::Show();
    SettleWindow();
    std::vector<double> ours, baseline;
    int failures = 0;
    for (int run = 0; run < 21; ++run) {
        ours.push_back(MedianMs(1, [] {
            frmMap::optMapType_Click(0);
            AnswerUntilWaiting();
        }));
        failures +=
            ListBox_GetCount(frmMap::lstMaps(0)) != 1000 || ListBox_GetCount(frmMap::lstMaps(1)) != 32;
        SettleWindow();
        baseline.push_back(MedianMs(1, [&] {
            LoadIntoLists(installed, playList, folder);
            AnswerUntilWaiting();
        }));
        failures += ListBox_GetCount(installed) != 1000 || ListBox_GetCount(playList) != 32;
    }
    Check("a map-type click until the window answers", failures, 21);
    DestroyWindow(frmMap::hWnd());
    DestroyWindow(parent);
    AddRow("a map-type click, 1,000 maps, until drawn and answering input", Median(ours), Median(baseline),
           "ms", "within 1.3 x");
}

// One edit of a play list of 4,000 entries in the shown window, as the user makes it, until the
// list is drawn again and the window waits for input; then its undo (Ctrl+Z). Against the same
// change of a plain list box that is shown, and its reverse.
void BenchEdits() {
    const std::string folder = Games() + "\\long-lists";
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", folder, GameView);
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 530, 325, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND plain = BaselineList(parent, 225);
    if (!frmMap::Create())
        return;
    frmMap::Show();
    SettleWindow();
    HWND list = frmMap::lstMaps(1), installed = frmMap::lstMaps(0);
    std::vector<std::string> entries;
    for (int i = 0; i < 4000; ++i)
        entries.push_back("CTF-Bench" + std::to_string(i % 100) + ".unr");
    SetPlayList(list, entries);
    frmMap::RefreshPlayListCount();
    SetPlayList(plain, entries);
    AnswerUntilWaiting();
    const auto text = [](HWND box, int index) {
        char entry[64] = "";
        return ListBox_GetTextLen(box, index) < 64 && ListBox_GetText(box, index, entry) > 0
                   ? std::string(entry)
                   : std::string();
    };
    // Each edit's result, and after its undo the list as it was, on both sides.
    const auto holds = [&](HWND box, int count, int index, const std::string &entry) {
        return ListBox_GetCount(box) == count && text(box, index) == entry;
    };
    struct Times {
        std::vector<double> ours, plain;
    } edits[3], undos[3];
    const char *names[3] = {"adding a map", "removing the 2,000th entry", "moving the 2,000th entry up"};
    int failures = 0;
    const auto timed = [](std::vector<double> &times, const std::function<void()> &work) {
        times.push_back(MedianMs(1, [&] {
            work();
            AnswerUntilWaiting();
        }));
    };
    for (int run = 0; run < 21; ++run) {
        // Adding the installed map selected to the end; its undo selects the entry selected
        // before.
        ListBox_SetCurSel(list, 1999);
        ListBox_SetCurSel(plain, 1999);
        ListBox_SetSel(installed, FALSE, -1);
        ListBox_SetSel(installed, TRUE, ListBox_FindStringExact(installed, -1, "CTF-Bench7.unr"));
        timed(edits[0].ours, [] { frmMap::cmdAddOne_Click(); });
        timed(edits[0].plain, [&] { ListBox_SetCurSel(plain, ListBox_AddString(plain, "CTF-Bench7.unr")); });
        failures += !holds(list, 4001, 4000, "CTF-Bench7.unr") + !holds(plain, 4001, 4000, "CTF-Bench7.unr");
        timed(undos[0].ours, [] { frmMap::PlayListUndo(); });
        timed(undos[0].plain, [&] {
            ListBox_DeleteString(plain, 4000);
            ListBox_SetCurSel(plain, 1999);
        });
        failures += !holds(list, 4000, 3999, entries[3999]) + !holds(plain, 4000, 3999, entries[3999]);

        // Removing the selected entry.
        ListBox_SetCurSel(list, 1999);
        ListBox_SetCurSel(plain, 1999);
        timed(edits[1].ours, [] { frmMap::cmdRemoveOne_Click(); });
        timed(edits[1].plain, [&] {
            ListBox_DeleteString(plain, 1999);
            ListBox_SetCurSel(plain, 1999);
        });
        failures += !holds(list, 3999, 1999, entries[2000]) + !holds(plain, 3999, 1999, entries[2000]);
        timed(undos[1].ours, [] { frmMap::PlayListUndo(); });
        timed(undos[1].plain, [&] {
            ListBox_InsertString(plain, 1999, entries[1999].c_str());
            ListBox_SetCurSel(plain, 1999);
        });
        failures += !holds(list, 4000, 1999, entries[1999]) + !holds(plain, 4000, 1999, entries[1999]);

        // Moving the selected entry up one place.
        ListBox_SetCurSel(list, 1999);
        ListBox_SetCurSel(plain, 1999);
        timed(edits[2].ours, [] { frmMap::cmdUp_Click(); });
        timed(edits[2].plain, [&] {
            ListBox_InsertString(plain, 1998, entries[1999].c_str());
            ListBox_DeleteString(plain, 2000);
            ListBox_SetCurSel(plain, 1998);
        });
        failures += !holds(list, 4000, 1998, entries[1999]) + !holds(plain, 4000, 1998, entries[1999]);
        timed(undos[2].ours, [] { frmMap::PlayListUndo(); });
        timed(undos[2].plain, [&] {
            ListBox_InsertString(plain, 2000, entries[1999].c_str());
            ListBox_DeleteString(plain, 1998);
            ListBox_SetCurSel(plain, 1999);
        });
        failures += !holds(list, 4000, 1999, entries[1999]) + !holds(list, 4000, 1998, entries[1998]) +
                    !holds(plain, 4000, 1999, entries[1999]) + !holds(plain, 4000, 1998, entries[1998]);
    }
    Check("edits of a 4,000-entry play list", failures, 21);
    frmMap::PlayListUndo();
    DestroyWindow(frmMap::hWnd());
    DestroyWindow(parent);
    for (int i = 0; i < 3; ++i) {
        AddRow(std::string("one edit of a 4,000-entry play list: ") + names[i], Median(edits[i].ours),
               Median(edits[i].plain), "ms", "under 2 ms");
        AddRow(std::string("its undo: ") + names[i], Median(undos[i].ours), Median(undos[i].plain), "ms",
               "under 2 ms");
    }
}

} // namespace

// One map's details against reading its whole file once, both from the system's file cache. The
// map is laid out as real ones are, with a 256-pixel screenshot and its palette after a boolean.
void BenchMapDetails() {
    GameInstall game;
    MapRecipe recipe;
    recipe.layout = LevelLayout::Fuller;
    recipe.firstName = "MyLevel";
    recipe.width = recipe.height = 256;
    recipe.geometryBytes = 3 * 1024 * 1024;
    const std::string bytes = MapFileBytes(recipe);
    constexpr int Runs = 11;
    for (int i = 0; i < Runs; ++i)
        WriteFile(game.folder() + "\\maps\\DM-Big" + std::to_string(i) + ".unr", bytes);
    GameFolder = game.folder();
    // Each run a map not read before, since what was read is kept.
    int next = 0, failed = 0;
    const double ours = MedianMs(Runs, [&] {
        const MapDetails details = DetailsOfMap("DM-Big" + std::to_string(next++) + ".unr");
        failed += !details.thumbnail || details.lines.empty() || details.lines[0] != L"Fixture Fortress";
    });
    next = 0;
    std::vector<char> whole(bytes.size());
    const double baseline = MedianMs(Runs, [&] {
        const std::string path = game.folder() + "\\maps\\DM-Big" + std::to_string(next++) + ".unr";
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD read = 0;
        failed += !ReadFile(file, whole.data(), static_cast<DWORD>(whole.size()), &read, nullptr) ||
                  read != whole.size();
        CloseHandle(file);
    });
    if (failed)
        std::printf("%d of %d reads gave less than the map holds; the row below is not what it says.\n",
                    failed, 2 * Runs);
    AddRow("one map's details from a 3 MB map, against reading the file once", ours, baseline, "ms",
           "0.5 x or less");
}

// The program itself, after a screen reader has asked for the description of every entry of
// 1,000 installed maps, each with a 256-pixel screenshot; against the same start without them.
void BenchDetailsMemory() {
    GameInstall game;
    MapRecipe recipe;
    recipe.layout = LevelLayout::Fuller;
    recipe.firstName = "MyLevel";
    recipe.width = recipe.height = 256;
    for (int i = 0; i < 1000; ++i) {
        recipe.tint = i;
        WriteFile(game.folder() + "\\maps\\CTF-Map" + std::to_string(i) + ".unr", MapFileBytes(recipe));
    }
    game.WriteIni("");
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", game.folder(), GameView);
    SIZE_T before = 0;
    StartUpMs(ProgramPath(), frmMap::Caption, &before);

    ProgramProcess program(ProgramPath());
    HWND window = program.FindWindowByCaption(frmMap::Caption, 30000);
    WaitForInputIdle(program.handle(), 30000);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible *list = nullptr;
    long described = 0;
    if (SUCCEEDED(AccessibleObjectFromWindow(GetDlgItem(window, frmMap::lstMaps0), OBJID_CLIENT,
                                             IID_IAccessible, reinterpret_cast<void **>(&list)))) {
        for (long child = 1; child <= 1000; ++child) {
            VARIANT id;
            VariantInit(&id);
            id.vt = VT_I4;
            id.lVal = child;
            BSTR text = nullptr;
            if (SUCCEEDED(list->get_accDescription(id, &text)) && text && wcsncmp(text, L"No title", 8) != 0)
                ++described;
            SysFreeString(text);
        }
        list->Release();
    }
    CoUninitialize();
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(program.handle(), &counters, sizeof counters);
    PostMessageA(window, WM_CLOSE, 0, 0);
    program.WaitForExit(30000);
    if (described != 1000)
        std::printf("Only %ld of 1,000 maps were described; the row below is not what it says.\n", described);
    // The same start without the details does not do their work: no ratio.
    AddRow("peak working set after the details of 1,000 maps were shown",
           counters.PeakWorkingSetSize / 1048576.0, before / 1048576.0, "MB", "thumbnails only kept", 0, 0,
           false);
}

int main(int argc, char **argv) {
    if (Games().empty()) {
        std::printf("VARNOCK_BENCH_GAMES names no folder; run scripts/bench\n");
        return 2;
    }
    DeleteRegKey(HKEY_CURRENT_USER, "Software\\Varnock");
    // In-process figures first, while no started program is still winding down. Names given
    // on the command line run only those parts.
    const struct {
        const char *name;
        void (*run)();
    } parts[] = {{"loading", BenchLoading},
                 {"saving", BenchSaving},
                 {"long-lists", BenchLongLists},
                 {"click", BenchClickToInput},
                 {"edits", BenchEdits},
                 {"map-details", BenchMapDetails},
                 {"filter", BenchFilterAndCache},
                 {"background", BenchBackgroundReading},
                 {"start-up", BenchStartUp},
                 {"memory", BenchMemory},
                 {"details-memory", BenchDetailsMemory}};
    for (const auto &part : parts)
        if (argc < 2 || std::any_of(argv + 1, argv + argc,
                                    [&](const char *name) { return std::strcmp(name, part.name) == 0; }))
            part.run();
    std::printf("| what | ours | baseline | ratio | goal | bare baseline | ours per map |\n"
                "|---|---|---|---|---|---|---|\n");
    for (const auto &row : Rows)
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.what.c_str(), row.ours.c_str(),
                    row.baseline.c_str(), row.ratio.c_str(), row.goal.c_str(), row.bare.c_str(),
                    row.perMap.c_str());
    return 0;
}
