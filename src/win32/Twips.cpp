#include "Twips.h"

#include <windows.h>

namespace {

constexpr int TwipsPerInch = 1440;

int ScreenDpi(int axis) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, axis);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

int TwipsToPixelsX(int twips) {
    return MulDiv(twips, ScreenDpi(LOGPIXELSX), TwipsPerInch);
}
int TwipsToPixelsY(int twips) {
    return MulDiv(twips, ScreenDpi(LOGPIXELSY), TwipsPerInch);
}
int PixelsToTwipsX(int pixels) {
    return MulDiv(pixels, TwipsPerInch, ScreenDpi(LOGPIXELSX));
}
int PixelsToTwipsY(int pixels) {
    return MulDiv(pixels, TwipsPerInch, ScreenDpi(LOGPIXELSY));
}
