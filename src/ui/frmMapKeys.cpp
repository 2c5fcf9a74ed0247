#include "frmMap.h"

#include "mdlSubclass.h"

#include <algorithm>
#include <array>

namespace frmMap {

namespace {

// Where a key acts: anywhere in the window, or only while a list has the focus.
enum class In { Window, Installed, PlayList };

struct Shortcut {
    UINT key;
    bool ctrl, shift;
    In in;
    void (*run)();
};

// Each key runs what its button runs, so the count and the selection end as after a click.
constexpr std::array<Shortcut, 11> Shortcuts{{
    {VK_DELETE, false, false, In::PlayList, cmdRemoveOne_Click},
    {VK_UP, true, false, In::PlayList, cmdUp_Click},
    {VK_DOWN, true, false, In::PlayList, cmdDown_Click},
    {VK_RETURN, false, false, In::Installed, cmdAddOne_Click},
    {VK_INSERT, false, false, In::Installed, cmdAddOne_Click},
    {'A', true, false, In::Installed, SelectAllShownMaps},
    {'S', true, false, In::Window, cmdSave_Click},
    {'Z', true, false, In::Window, PlayListUndo},
    {'Y', true, false, In::Window, PlayListRedo},
    {'Z', true, true, In::Window, PlayListRedo},
    {'O', true, false, In::Window, mnuGameFolder_Click},
}};

bool Down(int key) {
    return GetKeyState(key) < 0;
}

} // namespace

bool Form_KeyDown(const MSG &message) {
    // A key that edited, undid or saved while an entry is dragged would change the list under
    // the drop, so each waits; Escape goes to the drag list, which cancels the drag, rather than
    // to the dialog manager, which would close the window.
    if (Dragging) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE)
            SendMessageA(lstMaps(1), message.message, message.wParam, message.lParam);
        return true;
    }
    if (message.message != WM_KEYDOWN || Down(VK_MENU))
        return false;
    if (txtFilter_KeyDown(message))
        return true;
    const bool ctrl = Down(VK_CONTROL), shift = Down(VK_SHIFT);
    const auto found = std::find_if(Shortcuts.begin(), Shortcuts.end(), [&](const Shortcut &shortcut) {
        return shortcut.key == message.wParam && shortcut.ctrl == ctrl && shortcut.shift == shift &&
               (shortcut.in == In::Window || message.hwnd == lstMaps(shortcut.in == In::Installed ? 0 : 1));
    });
    if (found == Shortcuts.end())
        return false;
    found->run();
    return true;
}

} // namespace frmMap
