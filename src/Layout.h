#pragma once
// Controls described by tables in twips and created by one loop, with their fonts and tool tips.
#include "Win32Handles.h"

#include <array>
#include <cstddef>

enum class ControlKind { RadioButton, Label, PushButton, ListBox, EditBox };
enum class Align { Left, Right, Center };
enum class FontId { Default, Bold, BoldLarge, Marlett, BoldHeading, Count };

struct FontSpec {
    const char *face;
    int centipoints; // 825 = 8.25 pt
    int weight;
    BYTE charset;
};

inline constexpr std::array<FontSpec, static_cast<std::size_t>(FontId::Count)> FontTable{{
    {"MS Sans Serif", 825, FW_NORMAL, DEFAULT_CHARSET},
    {"MS Sans Serif", 825, FW_BOLD, DEFAULT_CHARSET},
    {"MS Sans Serif", 975, FW_BOLD, DEFAULT_CHARSET},
    {"Marlett", 975, FW_MEDIUM, SYMBOL_CHARSET},
    {"MS Sans Serif", 1200, FW_BOLD, DEFAULT_CHARSET},
}};

struct ControlSpec {
    int id;
    ControlKind kind;
    const char *text;
    int left, top, width, height; // twips
    FontId font;
    Align align = Align::Left;
    const char *toolTip = nullptr;
    DWORD extraStyle = 0;
};

// The fonts of one window, made when first asked for and deleted with the window's state.
class FontSet {
  public:
    HFONT Get(FontId id);

  private:
    std::array<Font, static_cast<std::size_t>(FontId::Count)> fonts_;
};

// Creates the controls in table order, which is also their tab order. False when any of them
// (or the tool tip window) could not be created.
bool CreateControls(HWND parent, const ControlSpec *controls, std::size_t count, FontSet &fonts);

template <std::size_t N>
bool CreateControls(HWND parent, const std::array<ControlSpec, N> &controls, FontSet &fonts) {
    return CreateControls(parent, controls.data(), N, fonts);
}

// Outer window size for a client area given in twips.
SIZE WindowSizeForClient(int clientWidthTwips, int clientHeightTwips, DWORD style, DWORD exStyle);
