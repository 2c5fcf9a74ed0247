#include "Registry.h"

#include "General.h"
#include "Twips.h"

#include <algorithm>

namespace {

const char PositionKey[] = "HKEY_CURRENT_USER\\Software\\Varnock\\Window Position";

void ReadCoordinate(const char *valueName) {
    ConvertToLong(GetValue(PositionKey, valueName), WindowPositionScratch);
}

RECT OuterRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

void MoveTo(HWND window, int left, int top) {
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// While minimized or maximized the window's own rectangle is not where it will reopen; the
// restored rectangle is, and it comes in work-area coordinates.
RECT RestoredRect(HWND window) {
    if (!IsIconic(window) && !IsZoomed(window))
        return OuterRect(window);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return OuterRect(window);
    RECT rect = placement.rcNormalPosition;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY), &monitor))
        OffsetRect(&rect, monitor.rcWork.left - monitor.rcMonitor.left,
                   monitor.rcWork.top - monitor.rcMonitor.top);
    return rect;
}

// Minimized from the maximized state, the window comes back maximized.
bool Maximized(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    return IsZoomed(window) || (IsIconic(window) && GetWindowPlacement(window, &placement) &&
                                (placement.flags & WPF_RESTORETOMAXIMIZED));
}

} // namespace

bool WindowWasMaximized() {
    return GetValue(PositionKey, "Maximized") == "1";
}

// The size stored beside the position, never below the size the window has when it opens,
// which is its smallest.
void LoadWindowSize(HWND window) {
    int32_t width = 0, height = 0;
    if (!ConvertToLong(GetValue(PositionKey, "Width"), width) ||
        !ConvertToLong(GetValue(PositionKey, "Height"), height))
        return;
    const RECT rect = OuterRect(window);
    SetWindowPos(window, nullptr, 0, 0, std::max<int>(rect.right - rect.left, TwipsToPixelsX(width)),
                 std::max<int>(rect.bottom - rect.top, TwipsToPixelsY(height)),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LoadWindowPosition(HWND window) {
    LoadWindowSize(window);
    ReadCoordinate("Left");
    const RECT before = OuterRect(window);
    MoveTo(window, TwipsToPixelsX(WindowPositionScratch), before.top);
    ReadCoordinate("Top");
    MoveTo(window, OuterRect(window).left, TwipsToPixelsY(WindowPositionScratch));
    // A position stored while another monitor was attached would open the window out of sight.
    const RECT placed = OuterRect(window);
    const HMONITOR monitor = MonitorFromRect(&placed, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoA(monitor, &info)) {
        MoveTo(window, 0, 0);
        return;
    }
    // One that shows a part of the window may still hide its title bar, the one place it is moved
    // by: the whole bar comes onto that screen's work area, as far as it fits.
    const RECT &work = info.rcWork;
    const int width = placed.right - placed.left;
    const int bar = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
    const int left = std::max<int>(work.left, std::min<int>(placed.left, work.right - width));
    const int top = std::max<int>(work.top, std::min<int>(placed.top, work.bottom - bar));
    if (left != placed.left || top != placed.top)
        MoveTo(window, left, top);
}

void SaveWindowPosition(HWND window) {
    const RECT rect = RestoredRect(window);
    CreateKey(PositionKey);
    SetValue(PositionKey, "Left", std::to_string(PixelsToTwipsX(rect.left)));
    SetValue(PositionKey, "Top", std::to_string(PixelsToTwipsY(rect.top)));
    SetValue(PositionKey, "Width", std::to_string(PixelsToTwipsX(rect.right - rect.left)));
    SetValue(PositionKey, "Height", std::to_string(PixelsToTwipsY(rect.bottom - rect.top)));
    SetValue(PositionKey, "Maximized", Maximized(window) ? "1" : "0");
}
