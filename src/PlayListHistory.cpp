#include "PlayListHistory.h"

#include "ListBoxUtil.h"

#include <deque>

namespace {

std::deque<PlayListStep> UndoSteps;
std::vector<PlayListStep> RedoSteps;

void Show(HWND list, const Entries &entries, int selected) {
    {
        const RedrawPause pause(list);
        EntryMessage(list, LB_RESETCONTENT);
        for (std::size_t i = 0; i < entries.size(); ++i)
            ListBoxInsert(list, static_cast<int>(i), entries[i].c_str());
    }
    ListBox_SetCurSel(list, selected);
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
    if (UndoSteps.size() > Depth)
        UndoSteps.pop_front();
}

bool Undo(HWND list) {
    if (UndoSteps.empty())
        return false;
    PlayListStep step = std::move(UndoSteps.back());
    UndoSteps.pop_back();
    Show(list, step.before, step.touchedBefore);
    RedoSteps.push_back(std::move(step));
    return true;
}

bool Redo(HWND list) {
    if (RedoSteps.empty())
        return false;
    PlayListStep step = std::move(RedoSteps.back());
    RedoSteps.pop_back();
    Show(list, step.after, step.touchedAfter);
    UndoSteps.push_back(std::move(step));
    return true;
}

std::size_t UndoCount() {
    return UndoSteps.size();
}
std::size_t RedoCount() {
    return RedoSteps.size();
}

} // namespace PlayListHistory

PlayListEdit::PlayListEdit(HWND list, int touchedBefore) : list_(list) {
    step_.before = ListBoxEntries(list);
    step_.touchedBefore = touchedBefore;
}

void PlayListEdit::Commit(int touchedAfter) {
    step_.after = ListBoxEntries(list_);
    step_.touchedAfter = touchedAfter;
    if (step_.after != step_.before)
        PlayListHistory::Record(std::move(step_));
}
