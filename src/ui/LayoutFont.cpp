#include "LayoutFont.h"

#include <string_view>

namespace {

HFONT CreateFace(const FontSpec &wanted, const char *face, int dpi) {
    LOGFONTA logFont{};
    logFont.lfHeight = -MulDiv(wanted.centipoints, dpi, 7200);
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
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // Vector and TrueType fonts set one of these bits; a raster font neither.
    return {(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0,
            static_cast<int>(metrics.tmWeight),
            static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading)};
}

HFONT CreateLayoutFont(const FontSpec &wanted, int dpi, const std::vector<CaptionRoom> &captions) {
    const auto fits = [&](HFONT font) {
        const SelectedFont selected = Selected(font);
        // A raster face's nearest size may be far below the one asked for at a high resolution.
        const bool sizeKept =
            !selected.raster || selected.emHeight * 10 >= MulDiv(wanted.centipoints, dpi, 7200) * 9;
        return selected.weight >= wanted.weight && sizeKept && CaptionsFit(font, captions);
    };
    HFONT asked = CreateFace(wanted, wanted.face, dpi);
    if (!Selected(asked).raster || fits(asked))
        return asked;
    // A fallback that would cut a caption too is no better than the face asked for.
    for (const char *face : FallbackFaces) {
        HFONT fallback = CreateFace(wanted, face, dpi);
        if (fits(fallback)) {
            DeleteObject(asked);
            return fallback;
        }
        DeleteObject(fallback);
    }
    return asked;
}
