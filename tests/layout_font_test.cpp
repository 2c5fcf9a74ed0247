#include "TestSupport.h"

#include "Layout.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

std::string FaceOf(HFONT font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(screen, sizeof face, face);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return face;
}

constexpr FontSpec BoldSansSerif{"MS Sans Serif", 825, FW_BOLD, DEFAULT_CHARSET};

int Width(const char *face, const std::string &text) {
    LOGFONTA logFont{};
    logFont.lfHeight = -MulDiv(825, 96, 7200);
    logFont.lfWeight = FW_BOLD;
    std::string_view(face).copy(logFont.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&logFont);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    RECT rect{};
    DrawTextA(screen, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return rect.right;
}

TEST(LayoutFontTest, ARasterFaceThatCutsACaptionGivesWayToADialogFaceThatFits) {
    HFONT asked = CreateLayoutFont(BoldSansSerif, 96, {});
    const SelectedFont selected = Selected(asked);
    const std::string face = FaceOf(asked);
    DeleteObject(asked);
    if (!selected.raster || selected.weight < FW_BOLD)
        GTEST_SKIP() << face << " is no bold raster font here";
    EXPECT_EQ(face, "MS Sans Serif");
    // A caption the dialog face draws narrower, measured by a second method.
    std::string caption;
    int sansSerif = 0, dialog = 0;
    for (const char *candidate :
         {"Capture The Flag", "iiiiiiiiiiii", "llllllllllll", "1111111111", "WWWWWWWW", "mmmmmmmm",
          "ffffffffff", "tttttttttt", "jjjjjjjjjj", "rrrrrrrrrr"}) {
        sansSerif = Width("MS Sans Serif", candidate);
        dialog = Width("MS Shell Dlg", candidate);
        if (dialog < sansSerif) {
            caption = candidate;
            break;
        }
    }
    if (caption.empty())
        GTEST_SKIP() << "no caption that the dialog face draws narrower here";
    const struct {
        const char *name;
        int width;
        const char *face;
    } cases[] = {
        {"room enough", sansSerif, "MS Sans Serif"},
        {"cut, but not in the dialog face", dialog, "MS Shell Dlg"},
        {"cut in every face", dialog - 1, "MS Sans Serif"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HFONT font = CreateLayoutFont(BoldSansSerif, 96, {{"Maps", 1000}, {caption, c.width}});
        EXPECT_EQ(FaceOf(font), c.face);
        EXPECT_GE(Selected(font).weight, FW_BOLD);
        DeleteObject(font);
    }
}

TEST(LayoutFontTest, OtherFacesAreKeptEvenWhereACaptionIsCut) {
    constexpr FontSpec marlett{"Marlett", 975, FW_MEDIUM, SYMBOL_CHARSET};
    HFONT font = CreateLayoutFont(marlett, 96, {{"5", 1}});
    EXPECT_FALSE(Selected(font).raster);
    EXPECT_EQ(FaceOf(font), "Marlett");
    DeleteObject(font);
}

} // namespace
