#pragma once
// The fonts the layout asks for, made at a resolution. "MS Sans Serif" is a raster font on
// Windows, drawn in a few sizes only and with bold synthesized; where the font the system
// actually selects would cut a caption, lose the weight asked for or fall well short of the
// size, one of the faces below stands in for it, where that one does not.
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

// The standard dialog faces, then the TrueType twin of "MS Sans Serif", tried in this order.
// Windows maps "MS Shell Dlg" to "Microsoft Sans Serif" and "MS Shell Dlg 2" to Tahoma. Wine
// maps both to its own Tahoma, whose bold is the regular letters set wider apart, and
// "Microsoft Sans Serif" to a system face with a bold of its own.
inline constexpr const char *FallbackFaces[] = {"MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif"};

// The font for `wanted` at `dpi` dots per inch, for the captions `captions`. The caller owns it.
HFONT CreateLayoutFont(const FontSpec &wanted, int dpi, const std::vector<CaptionRoom> &captions);

// What the system selects for `font`: whether it is a raster font, and its weight.
struct SelectedFont {
    bool raster;
    int weight;
    int emHeight; // pixels, as lfHeight asks for them
    // Whether it draws darker than the same face in regular weight. The weight reported is the
    // weight asked for, whatever the face draws: a face's bold file may hold its regular
    // letters only set wider apart (Wine's Tahoma), which reads as regular text letter-spaced.
    bool drawnHeavier;
};
// Whether the font the system selects draws in `weight` or heavier.
bool DrawsInWeight(const SelectedFont &font, int weight);
SelectedFont Selected(HFONT font);
