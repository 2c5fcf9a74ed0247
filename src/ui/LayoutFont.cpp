#include "LayoutFont.h"

#include <string_view>

namespace {

HFONT CreateFace(const FontSpec &wanted, const char *face, int emHeight) {
    LOGFONTA logFont{};
    logFont.lfHeight = -emHeight;
    logFont.lfWeight = wanted.weight;
    logFont.lfCharSet = wanted.charset;
    std::string_view(face).copy(logFont.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&logFont);
}

// The darkness of a line drawn in `font`, in pixels' worth of black.
long InkOf(HFONT font) {
    constexpr int Width = 400, Height = 100;
    constexpr char Sample[] = "Capture The Flag";
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    long ink = 0;
    if (dc && bitmap) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        const RECT all{0, 0, Width, Height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 2, 2, Sample, sizeof Sample - 1);
        GdiFlush();
        const auto *pixels = static_cast<const DWORD *>(bits);
        // Smoothed text tints the channels apart; their mean counts.
        for (int i = 0; i < Width * Height; ++i)
            ink += 3 * 255 -
                   static_cast<long>((pixels[i] & 0xFF) + (pixels[i] >> 8 & 0xFF) + (pixels[i] >> 16 & 0xFF));
        ink /= 3 * 255;
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    return ink;
}

// A bold reads as bold where it darkens a line by a fifth or more over its regular twin; one
// that only sets the letters wider apart darkens it not at all.
bool DrawnHeavier(HFONT font) {
    LOGFONTA regular{};
    GetObjectA(font, sizeof regular, &regular);
    if (regular.lfWeight < FW_SEMIBOLD)
        return true;
    regular.lfWeight = FW_NORMAL;
    HFONT twin = CreateFontIndirectA(&regular);
    const long bold = InkOf(font), normal = InkOf(twin);
    DeleteObject(twin);
    return bold * 10 >= normal * 12;
}

bool CaptionsFit(HFONT font, const std::vector<CaptionRoom> &captions) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    bool fit = true;
    for (const CaptionRoom &caption : captions) {
        SIZE extent{};
        GetTextExtentPoint32A(screen, caption.text.c_str(), static_cast<int>(caption.text.size()), &extent);
        fit = fit && extent.cx <= caption.width;
    }
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return fit;
}

} // namespace

SelectedFont Selected(HFONT font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // Vector and TrueType fonts set one of these bits; a raster font neither.
    return {(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0,
            static_cast<int>(metrics.tmWeight),
            static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading), DrawnHeavier(font)};
}

bool DrawsInWeight(const SelectedFont &font, int weight) {
    return font.weight >= weight && (weight < FW_SEMIBOLD || font.drawnHeavier);
}

HFONT CreateLayoutFont(const FontSpec &wanted, int dpi, const std::vector<CaptionRoom> &captions) {
    const int emHeight = MulDiv(wanted.centipoints, dpi, 7200);
    // A raster face's nearest size may be far below the one asked for at a high resolution.
    const auto looksAsAsked = [&](const SelectedFont &selected) {
        return DrawsInWeight(selected, wanted.weight) &&
               (!selected.raster || selected.emHeight * 10 >= emHeight * 9);
    };
    const auto fits = [&](HFONT font) { return looksAsAsked(Selected(font)) && CaptionsFit(font, captions); };
    HFONT asked = CreateFace(wanted, wanted.face, emHeight);
    const SelectedFont selected = Selected(asked);
    if ((!selected.raster && DrawsInWeight(selected, wanted.weight)) || fits(asked))
        return asked;
    // A fallback that would cut a caption too is no better than the face asked for, unless that
    // one loses its weight or its size: then a fallback up to 15% smaller, as the raster face's
    // own sizes may be, is better (a wide stand-in's bold needs that at 192 dpi).
    const int smallest = looksAsAsked(selected) ? emHeight : (emHeight * 85 + 99) / 100;
    for (const char *face : FallbackFaces)
        for (int height = emHeight; height >= smallest; --height) {
            HFONT fallback = CreateFace(wanted, face, height);
            if (fits(fallback)) {
                DeleteObject(asked);
                return fallback;
            }
            DeleteObject(fallback);
        }
    return asked;
}
