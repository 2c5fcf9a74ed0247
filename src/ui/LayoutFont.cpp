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
    // usWeightClass, big-endian, 4 bytes into the 'OS/2' table.
    constexpr DWORD Os2Table = 'O' | 'S' << 8 | '/' << 16 | '2' << 24;
    BYTE weightClass[2] = {};
    const bool hasClass =
        GetFontData(screen, Os2Table, 4, weightClass, sizeof weightClass) == sizeof weightClass;
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // Vector and TrueType fonts set one of these bits; a raster font neither.
    return {(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0,
            static_cast<int>(metrics.tmWeight),
            static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading),
            hasClass ? weightClass[0] << 8 | weightClass[1] : 0};
}

// A face one step of weight lighter than asked still reads as that weight (a semibold for bold).
bool DrawsInWeight(const SelectedFont &font, int weight) {
    if (font.raster && weight > FW_NORMAL && font.emHeight > MaxRasterBoldEm)
        return false;
    return font.weight >= weight && (font.faceWeight == 0 || font.faceWeight + 100 >= weight);
}

HFONT CreateLayoutFont(const FontSpec &wanted, int dpi, const std::vector<CaptionRoom> &captions) {
    const auto fits = [&](HFONT font) {
        const SelectedFont selected = Selected(font);
        // A raster face's nearest size may be far below the one asked for at a high resolution.
        const bool sizeKept =
            !selected.raster || selected.emHeight * 10 >= MulDiv(wanted.centipoints, dpi, 7200) * 9;
        return DrawsInWeight(selected, wanted.weight) && sizeKept && CaptionsFit(font, captions);
    };
    const int emHeight = MulDiv(wanted.centipoints, dpi, 7200);
    HFONT asked = CreateFace(wanted, wanted.face, emHeight);
    const SelectedFont selected = Selected(asked);
    if ((!selected.raster && DrawsInWeight(selected, wanted.weight)) || fits(asked))
        return asked;
    // A fallback that would cut a caption too is no better than the face asked for, unless that
    // one loses its weight: then a fallback up to a tenth smaller, as the raster face's own
    // sizes may be, is better.
    const int smallest = DrawsInWeight(selected, wanted.weight) ? emHeight : (emHeight * 9 + 9) / 10;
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
