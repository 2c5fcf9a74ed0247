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
    // The weight the face's own file is drawn in (its OS/2 table's class), 0 where it has none:
    // a regular TrueType face asked for in bold reports the weight asked for, and is drawn bold
    // only by the system's simulation, which Wine leaves out.
    int faceWeight;
};
// A raster face has no bold of its own: the system thickens its strokes by one pixel, which
// reads as bold up to this height of its letters (8 pt at 120 dpi), and as regular above it.
inline constexpr int MaxRasterBoldEm = 14;
// Whether the font the system selects draws in `weight` or heavier.
bool DrawsInWeight(const SelectedFont &font, int weight);
SelectedFont Selected(HFONT font);
