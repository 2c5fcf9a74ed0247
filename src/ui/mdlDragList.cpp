#include "mdlDragList.h"

#include "ListBoxUtil.h"

namespace {

// Puts a copy of entry `from` in front of entry `to` and selects it. A list box cannot
// rewrite an entry's text, so an entry moves as an insertion and a removal; inserting first
// means a failure leaves the list as it was instead of losing the entry. Both go to the list
// box's own procedure: the caller tells the play list's keeper of the move (PlayListShown).
bool InsertCopy(HWND list, int from, int to) {
    const std::string text = ListBoxText(list, from);
    const LRESULT data = ListBox_GetItemData(list, from);
    const int inserted = ListBoxInsert(list, to, text.c_str());
    if (inserted < 0)
        return false;
    ListBox_SetItemData(list, inserted, data);
    ListBox_SetCurSel(list, inserted);
    return true;
}

// Exchanges entry `lower` with the one above it.
bool ExchangeWithPrevious(HWND list, int lower) {
    if (!InsertCopy(list, lower, lower - 1))
        return false;
    EntryMessage(list, LB_DELETESTRING, static_cast<WPARAM>(lower + 1));
    return true;
}

} // namespace

void MoveItemUp(HWND list) {
    const int selected = ListBox_GetCurSel(list);
    if (selected <= 0) {
        MessageBeep(MB_OK);
        return;
    }
    ExchangeWithPrevious(list, selected);
}

void MoveItemDown(HWND list) {
    const int selected = ListBox_GetCurSel(list);
    if (selected < 0 || selected >= ListBox_GetCount(list) - 1) {
        MessageBeep(MB_OK);
        return;
    }
    if (ExchangeWithPrevious(list, selected + 1))
        ListBox_SetCurSel(list, selected + 1);
}

void MoveItemTo(HWND list, int16_t target) {
    MoveEntryTo(list, ListBox_GetCurSel(list), target);
}

void MoveEntryTo(HWND list, int from, int16_t target) {
    if (target < 0 || from < 0 || from >= ListBox_GetCount(list))
        return;
    if (!InsertCopy(list, from, target))
        return;
    // Inserting above the old entry pushed it down one place.
    EntryMessage(list, LB_DELETESTRING, static_cast<WPARAM>(target < from ? from + 1 : from));
}
