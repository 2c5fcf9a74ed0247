/*
 * Keeps edits as whole-list snapshots on two bounded stacks: PlayListEdit takes the list box's
 * entries and selection before and after an edit, and Undo or Redo rebuilds the list box from one
 * side of the last step and passes that step to the other stack. Both stacks are shared by
 * whatever list is passed to Undo and Redo.
 */
#include "PlayListHistory.h"

#include "ListBoxUtil.h"

#include <deque>

namespace {

std::deque<PlayListStep> UndoSteps;
std::deque<PlayListStep> RedoSteps;

void Show(HWND list, const Entries &entries, int selected) {
    {
        const RedrawPause pause(list);
        EntryMessage(list, LB_RESETCONTENT);
        for (std::size_t i = 0; i < entries.size(); ++i)
            ListBoxInsert(list, static_cast<int>(i), entries[i].c_str());
    }
    ListBox_SetCurSel(list, selected);
}

// Takes the last step of `from`, shows the list as it was before it (undo) or after it
// (redo), and keeps the step on `to` for the way back.
bool Replay(std::deque<PlayListStep> &from, std::deque<PlayListStep> &to, HWND list, bool undo) {
    if (from.empty())
        return false;
    PlayListStep step = std::move(from.back());
    from.pop_back();
    if (undo)
        Show(list, step.before, step.selectedBefore);
    else
        Show(list, step.after, step.selectedAfter);
    to.push_back(std::move(step));
    return true;
}

} // namespace

namespace PlayListHistory {

void Clear() {
    UndoSteps.clear();
    RedoSteps.clear();
}

void Record(PlayListStep step) {
    RedoSteps.clear();
    UndoSteps.push_back(std::move(step));
    // Only the newest Depth steps stay, so with 200 kept the 201st record drops the oldest.
    if (UndoSteps.size() > Depth)
        UndoSteps.pop_front();
}

bool Undo(HWND list) {
    return Replay(UndoSteps, RedoSteps, list, true);
}

bool Redo(HWND list) {
    return Replay(RedoSteps, UndoSteps, list, false);
}

std::size_t UndoCount() {
    return UndoSteps.size();
}

} // namespace PlayListHistory

PlayListEdit::PlayListEdit(HWND list) : list_(list) {
    step_.before = ListBoxEntries(list);
    step_.selectedBefore = static_cast<int>(EntryMessage(list, LB_GETCURSEL));
}

void PlayListEdit::Commit() {
    step_.after = ListBoxEntries(list_);
    step_.selectedAfter = static_cast<int>(EntryMessage(list_, LB_GETCURSEL));
    // Only the entries are compared, so an edit that moves just the selection leaves no step.
    if (step_.after != step_.before)
        PlayListHistory::Record(std::move(step_));
}
