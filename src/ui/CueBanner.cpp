#include "CueBanner.h"

#include <windowsx.h>

#include <map>
#include <string>

namespace {

struct Banner {
    WNDPROC oldProc;
    std::string text;
    COLORREF (*colour)();
};
std::map<HWND, Banner> Banners;

void DrawBanner(HWND edit, const Banner &banner) {
    const std::string &text = banner.text;
    RECT area;
    SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    HDC dc = GetDC(edit);
    const HGDIOBJ oldFont = SelectObject(dc, GetWindowFont(edit));
    SetTextColor(dc, banner.colour());
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EDITCONTROL);
    SelectObject(dc, oldFont);
    ReleaseDC(edit, dc);
}

LRESULT CALLBACK BannerProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = Banners.find(edit);
    if (found == Banners.end())
        return DefWindowProcA(edit, message, wParam, lParam);
    const Banner banner = found->second;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(banner.oldProc));
        Banners.erase(found);
        return CallWindowProcA(banner.oldProc, edit, message, wParam, lParam);
    }
    const LRESULT result = CallWindowProcA(banner.oldProc, edit, message, wParam, lParam);
    if (message == WM_PAINT && GetWindowTextLengthA(edit) == 0 && GetFocus() != edit)
        DrawBanner(edit, banner);
    // The box paints only what changed; the hint comes and goes as a whole.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        InvalidateRect(edit, nullptr, TRUE);
    return result;
}

} // namespace

void SetCueBanner(HWND edit, const char *text, COLORREF (*colour)()) {
    const std::wstring wide(text, text + std::char_traits<char>::length(text));
    if (SendMessageW(edit, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(wide.c_str())))
        return;
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BannerProc)));
    Banners[edit] = {old, text, colour};
    InvalidateRect(edit, nullptr, TRUE);
}
