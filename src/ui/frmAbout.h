#pragma once
// The About window: modeless, without an owner, one at a time.
#include <windows.h>

namespace frmAbout {

enum ControlId : int {
    // The dialog keyboard interface turns Enter into this command.
    cmdOK = IDOK,
    Label1 = 1100,
    Label2,
    Label3,
    lblVersion,
};

inline constexpr char Caption[] = "About Varnock Editor";

// Creates the window centred on the screen, or brings the open one to the front.
void Show();
HWND hWnd();

void Form_Load();
void cmdOK_Click();

} // namespace frmAbout
