#pragma once
// The About window's controls in tab order, places in twips.
#include "Layout.h"
#include "Version.h"
#include "frmAbout.h"

namespace frmAbout {

inline constexpr int ClientWidth = 4005;
inline constexpr int ClientHeight = 1890;

inline constexpr std::array<ControlSpec, 5> Controls{{
    {cmdOK, ControlKind::PushButton, "OK", 1485, 1305, 960, 465, FontId::Bold, Align::Left, nullptr,
     BS_DEFPUSHBUTTON},
    {Label1, ControlKind::Label, "By " VARNOCK_AUTHOR, 450, 180, 3030, 330, FontId::BoldHeading},
    // An address is longer than a name: the regular font, and the width of the window.
    {Label2, ControlKind::Label, VARNOCK_CONTACT, 120, 690, 3765, 330, FontId::Default, Align::Center},
    // Room to the window's edge for a stand-in face wider than "MS Sans Serif".
    {Label3, ControlKind::Label, "Version:", 2655, 1305, 900, 195, FontId::Default},
    {lblVersion, ControlKind::Label, "", 2745, 1575, 825, 195, FontId::Default, Align::Center},
}};

} // namespace frmAbout
