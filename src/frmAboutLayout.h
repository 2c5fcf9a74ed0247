#pragma once
// The About window's controls in tab order, places in twips.
#include "Layout.h"
#include "frmAbout.h"

#ifndef VARNOCK_AUTHOR
#define VARNOCK_AUTHOR "the Varnock team"
#endif
#ifndef VARNOCK_CONTACT
#define VARNOCK_CONTACT "varnock@example.org"
#endif

namespace frmAbout {

inline constexpr int ClientWidth = 4005;
inline constexpr int ClientHeight = 1890;

inline constexpr std::array<ControlSpec, 5> Controls{{
    {cmdOK, ControlKind::PushButton, "OK", 1485, 1305, 960, 465, FontId::Bold, Align::Left, nullptr,
     BS_DEFPUSHBUTTON},
    {Label1, ControlKind::Label, "By " VARNOCK_AUTHOR, 450, 180, 3030, 330, FontId::BoldHeading},
    {Label2, ControlKind::Label, VARNOCK_CONTACT, 270, 630, 3390, 330, FontId::BoldHeading},
    {Label3, ControlKind::Label, "Version:", 2655, 1305, 600, 195, FontId::Default},
    {lblVersion, ControlKind::Label, "", 2745, 1575, 825, 195, FontId::Default, Align::Center},
}};

} // namespace frmAbout
