#pragma once
// The main window's controls in tab order, places in twips.
#include "Accessibility.h"
#include "Layout.h"
#include "MapTips.h"
#include "MapTypeTable.h"
#include "frmMap.h"

namespace frmMap {

inline constexpr int ClientWidth = 7950;
inline constexpr int ClientHeight = 4875;
inline constexpr COLORREF BackColor = RGB(192, 192, 192);
// Dark red, which keeps a contrast of 4.5 to 1 on the grey for text this small.
inline constexpr COLORREF ErrorColor = RGB(160, 0, 0);
// The grey of secondary text on the lists' white: 5.1 to 1, where the system's grey text
// colour may be as light as 2.4 to 1.
inline constexpr COLORREF GreyText = RGB(110, 110, 110);

inline constexpr char lblInfoStartText[] = "Pick a map type, then build its play list and click Save.";

using K = ControlKind;
using F = FontId;
inline constexpr std::array<ControlSpec, 22> Controls{{
    {optMapType0 + 0, K::RadioButton, MapTypeTable[0].caption, 5895, 360, 1845, 195, F::Bold, Align::Left,
     nullptr, WS_GROUP | WS_TABSTOP},
    {optMapType0 + 1, K::RadioButton, MapTypeTable[1].caption, 5895, 585, 1440, 195, F::Bold},
    {optMapType0 + 2, K::RadioButton, MapTypeTable[2].caption, 5895, 810, 1335, 195, F::Bold},
    {optMapType0 + 3, K::RadioButton, MapTypeTable[3].caption, 5895, 1035, 975, 195, F::Bold},
    {Label1, K::Label, "Current # of Maps:", 225, 3780, 1605, 255, F::Bold},
    {cmdSave, K::PushButton, "Save", 3420, 4095, 1095, 375, F::Bold, Align::Left, "Save to ini file"},
    // Drawn by the window, for the marks beside the names.
    {lstMaps0 + 1, K::ListBox, "", 3375, 360, 2415, 3375, F::Default, Align::Left, nullptr,
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
    {cmdAddOne, K::PushButton, ">", 2745, 1440, 375, 375, F::Bold, Align::Left, "Add map to play list"},
    {cmdRemoveOne, K::PushButton, "<", 2745, 1845, 375, 375, F::Bold, Align::Left,
     "Remove map from play list"},
    {cmdClear, K::PushButton, "Clear", 4680, 4095, 1095, 375, F::Bold, Align::Left, "Clear list"},
    {cmdExit, K::PushButton, "Exit", 6345, 3915, 1095, 645, F::Bold, Align::Left, "Exit"},
    {Label2, K::Label, "Current # of Maps:", 3420, 3780, 1695, 255, F::Bold, Align::Right},
    {lblMapCount0 + 1, K::Label, "", 5130, 3780, 630, 255, F::Bold},
    // Marlett draws "5" and "6" as up and down arrows.
    {cmdUp, K::PushButton, "5", 5895, 1440, 360, 360, F::Marlett, Align::Left, "Move map up one"},
    {cmdDown, K::PushButton, "6", 5895, 1845, 360, 360, F::Marlett, Align::Left, "move map down one"},
    {lblMapCount0 + 0, K::Label, "", 1845, 3780, 630, 255, F::Bold},
    {cmdAbout, K::PushButton, "?", 7650, 45, 270, 270, F::BoldLarge},
    {lblInfo, K::Label, lblInfoStartText, 45, 4185, 2625, 690, F::Default, Align::Center},
    // The filter takes the top of the installed list's place, just before it in the tab order.
    {txtFilter, K::EditBox, "", 135, 360, 2415, 315, F::Default},
    {lstMaps0 + 0, K::ListBox, "", 135, 675, 2415, 3060, F::Default, Align::Left, nullptr,
     LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
    // The headings end above the filter box and the play list, whose borders they would cover.
    {Label3, K::Label, "-Installed Maps-", 645, 135, 1380, 210, F::Bold},
    {Label4, K::Label, "-Maps in Play List-", 3780, 135, 1650, 210, F::Bold},
}};

// Enlarged, the two lists share the extra width and take all the extra height; what stands
// between them moves by half, what stands right of the play list or below the lists moves by
// all of it; the filter box keeps its height over the installed list and widens with it.
// Controls not listed stay where they are.
inline constexpr std::array<Anchor, 21> Anchors{{
    {txtFilter, 0, 1, 0, 0},
    {lstMaps0 + 0, 0, 1, 0, 2},
    {lstMaps0 + 1, 1, 1, 0, 2},
    {cmdAddOne, 1, 0, 0, 0},
    {cmdRemoveOne, 1, 0, 0, 0},
    {Label4, 1, 0, 0, 0},
    {optMapType0 + 0, 2, 0, 0, 0},
    {optMapType0 + 1, 2, 0, 0, 0},
    {optMapType0 + 2, 2, 0, 0, 0},
    {optMapType0 + 3, 2, 0, 0, 0},
    {cmdUp, 2, 0, 0, 0},
    {cmdDown, 2, 0, 0, 0},
    {cmdAbout, 2, 0, 0, 0},
    {cmdExit, 2, 0, 2, 0},
    {cmdSave, 1, 0, 2, 0},
    {cmdClear, 1, 0, 2, 0},
    {Label2, 1, 0, 2, 0},
    {Label1, 0, 0, 2, 0},
    {lblMapCount0 + 0, 0, 0, 2, 0},
    {lblMapCount0 + 1, 1, 0, 2, 0},
    {lblInfo, 0, 0, 2, 0},
}};

// The tool tip of a control in the table; the description a screen reader gives it.
constexpr const char *ToolTipOf(int id) {
    // std::find_if is constexpr only from C++20 on.
    for (const ControlSpec &control : Controls)
        // cppcheck-suppress useStlAlgorithm
        if (control.id == id)
            return control.toolTip;
    return nullptr;
}

// What a screen reader says for the controls whose captions it cannot use.
inline constexpr std::array<AccessibleText, 10> AccessibleTexts{{
    {txtFilter, "Filter installed maps",
     "Shows only the installed maps whose file name, title, author or ideal player count holds every word "
     "typed."},
    {lstMaps0 + 0, "Installed maps", "Maps available in your MAPS folder.", 0, MarkedEntryDescription},
    {lstMaps0 + 1, "Play list", "Maps configured to run, please remember to save after making changes.", 0,
     MarkedEntryDescription},
    {cmdUp, "Move map up", ToolTipOf(cmdUp)},
    {cmdDown, "Move map down", ToolTipOf(cmdDown)},
    {cmdAddOne, "Add map to play list", ToolTipOf(cmdAddOne)},
    {cmdRemoveOne, "Remove map from play list", ToolTipOf(cmdRemoveOne)},
    {cmdAbout, "About", "Shows the version of this editor and who made it."},
    // Each count is said with its label: the installed list's label stands far from it in the
    // window order.
    {lblMapCount0 + 0, nullptr, nullptr, Label1},
    {lblMapCount0 + 1, nullptr, nullptr, Label2, nullptr, CountOverLimitText},
}};

} // namespace frmMap
