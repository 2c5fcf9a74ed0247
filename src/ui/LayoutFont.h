#pragma once
// The fonts the layout asks for, made at a resolution. "MS Sans Serif" is a raster font on
// Windows, drawn in a few sizes only and with bold synthesized; where the font the system
// actually selects would cut a caption, lose the weight asked for or fall well short of the
// size, the standard dialog face "MS Shell Dlg" stands in for it, where that one does not.
#include <windows.h>

#include <string>
#include <vector>

struct FontSpec {
    const char *face;
    int centipoints; // 825 = 8.25 pt
    int weight;
    BYTE charset;
};

// A caption in one line, and the width in pixels its control leaves for it.
struct CaptionRoom {
    std::string text;
    int width;
};

// The standard dialog faces, tried in this order. Windows maps "MS Shell Dlg" to a TrueType
// face; Wine maps it to its raster "MS Sans Serif", and "MS Shell Dlg 2" to Tahoma.
inline constexpr const char *FallbackFaces[] = {"MS Shell Dlg", "MS Shell Dlg 2"};

// The font for `wanted` at `dpi` dots per inch, for the captions `captions`. The caller owns it.
HFONT CreateLayoutFont(const FontSpec &wanted, int dpi, const std::vector<CaptionRoom> &captions);

// What the system selects for `font`: whether it is a raster font, and its weight.
struct SelectedFont {
    bool raster;
    int weight;
    int emHeight; // pixels, as lfHeight asks for them
};
SelectedFont Selected(HFONT font);
