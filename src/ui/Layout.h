#pragma once
// Controls described by tables in twips and created by one loop, with their fonts and tool tips.
#include "LayoutFont.h"
#include "Win32Handles.h"

#include <array>
#include <cstddef>
#include <vector>
#include <string>
#include <string_view>
#include <unordered_map>

enum class ControlKind { RadioButton, Label, PushButton, ListBox, EditBox };
enum class Align { Left, Right, Center };
enum class FontId { Default, Bold, BoldLarge, Marlett, BoldHeading, Count };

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
    // The controls whose captions the fonts must fit.
    void FitCaptionsOf(const ControlSpec *controls, std::size_t count) {
        controls_ = controls;
        count_ = count;
    }
    HFONT Get(FontId id);

  private:
    std::array<Font, static_cast<std::size_t>(FontId::Count)> fonts_;
    const ControlSpec *controls_ = nullptr;
    std::size_t count_ = 0;
};

// The one-line captions of the controls in font `id`, each with the width its control leaves
// for it at `dpi`.
std::vector<CaptionRoom> CaptionsIn(FontId id, const ControlSpec *controls, std::size_t count, int dpi);

// Creates the controls in table order, which is also their tab order. False when any of them
// (or the tool tip window) could not be created.
bool CreateControls(HWND parent, const ControlSpec *controls, std::size_t count, FontSet &fonts);

template <std::size_t N>
bool CreateControls(HWND parent, const std::array<ControlSpec, N> &controls, FontSet &fonts) {
    return CreateControls(parent, controls.data(), N, fonts);
}

// How a control follows a window enlarged beyond its laid-out size, in halves of the extra
// width or height: 0 stays, 1 takes half, 2 takes all. Of an odd extra, a move by half takes
// the smaller half, so a control that moves by half and grows by half ends at the edge.
struct Anchor {
    int id;
    int moveX, growX, moveY, growY;
};

// Places the controls for a client area `extraX` and `extraY` pixels larger than laid out; at
// no extra, each stands where CreateControls put it.
void PlaceControls(HWND parent, const ControlSpec *controls, std::size_t count, const Anchor *anchors,
                   std::size_t anchorCount, int extraX, int extraY);

template <std::size_t N, std::size_t M>
void PlaceControls(HWND parent, const std::array<ControlSpec, N> &controls,
                   const std::array<Anchor, M> &anchors, int extraX, int extraY) {
    PlaceControls(parent, controls.data(), N, anchors.data(), M, extraX, extraY);
}

// Texts measured in a window's font, each distinct width once.
class TextWidths {
  public:
    explicit TextWidths(HWND window);
    ~TextWidths();
    TextWidths(const TextWidths &) = delete;
    TextWidths &operator=(const TextWidths &) = delete;
    LONG Of(const std::string &text);

  private:
    LONG Measured(std::string_view text) const;
    HWND window_;
    HDC dc_;
    HGDIOBJ oldFont_;
    bool digitsAlike_ = false;
    std::string key_;
    std::unordered_map<std::string, LONG> byClass_;
};

// A list box scrolls sideways as far as its widest entry reaches: all its entries measured
// from the texts it was filled with, or entries added, whose widest (`width`) only widens it.
void SetHorizontalExtent(HWND list, std::size_t entries, LONG widest);
void FitHorizontalExtent(HWND list, const std::vector<std::string> &texts);
void WidenHorizontalExtent(HWND list, LONG width);

// Outer window size for a client area given in twips.
SIZE WindowSizeForClient(int clientWidthTwips, int clientHeightTwips, DWORD style, DWORD exStyle);
