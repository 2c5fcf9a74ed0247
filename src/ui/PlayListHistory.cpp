#include "PlayListHistory.h"

#include "ListBoxUtil.h"
#include "PlayListShown.h"
#include "frmMap.h"

#include <deque>
#include <optional>

namespace {

struct History {
    std::deque<PlayListStep> undo, redo;
    // How many steps of `undo` lead to the list the file holds; none where that list can no
    // longer be reached.
    std::optional<std::size_t> savedAt = 0;
    // The list the file held at the last load or save, to tell a file changed meanwhile.
    std::optional<Entries> saved;
};

std::vector<History> Histories(1);
std::size_t Current = 0;

History &Shown() {
    return Histories[Current];
}

// The list box as Replay plays a change on it. Redraw waits until a change of several entries is
// whole; one entry's change the list box redraws from that entry on by itself.
class ListBoxTarget {
  public:
    explicit ListBoxTarget(HWND list, const PlayListChange &change) : list_(list) {
        if (!change.move && change.removed.size() + change.inserted.size() > 1)
            pause_.emplace(list);
    }
    void Erase(std::size_t at, std::size_t count) { PlayListShown::Erase(list_, at, count); }
    void Insert(std::size_t at, const Entries &entries) { PlayListShown::Insert(list_, at, entries); }
    void Move(std::size_t from, std::size_t to) { PlayListShown::Move(list_, from, to); }

  private:
    HWND list_;
    std::optional<RedrawPause> pause_;
};

// Takes the last step of `from`, plays it backwards (undo) or forwards (redo) on the list, and
// keeps it on `to` for the way back.
bool TakeStep(std::deque<PlayListStep> &from, std::deque<PlayListStep> &to, HWND list, bool undo) {
    if (from.empty())
        return false;
    // Another program may have changed the list since: a step that no longer fits it would
    // take away entries that are not there.
    PlayListShown::Follow(list);
    if (!Fits(from.back().change, PlayListShown::All(), !undo)) {
        PlayListHistory::Clear();
        return false;
    }
    PlayListStep step = std::move(from.back());
    from.pop_back();
    {
        ListBoxTarget target(list, step.change);
        Replay(step.change, target, !undo);
    }
    ListBox_SetCurSel(list, undo ? step.selectedBefore : step.selectedAfter);
    to.push_back(std::move(step));
    frmMap::PlayListEdited();
    return true;
}

// Moves steps between the stacks without touching the list, which is read from the file anew.
void MoveSteps(std::deque<PlayListStep> &from, std::deque<PlayListStep> &to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        to.push_back(std::move(from.back()));
        from.pop_back();
    }
}

} // namespace

namespace PlayListHistory {

void Use(std::size_t mapType) {
    if (Histories.size() <= mapType)
        Histories.resize(mapType + 1);
    Current = mapType;
}

void Loaded(const Entries &entries) {
    History &history = Shown();
    if (history.saved != entries)
        Clear();
    history.saved = entries;
}

void Saved(const Entries &entries) {
    History &history = Shown();
    history.savedAt = history.undo.size();
    history.saved = entries;
}

void DropUnsaved() {
    History &history = Shown();
    if (!history.savedAt) {
        Clear();
        return;
    }
    const std::size_t savedAt = *history.savedAt, done = history.undo.size();
    if (done > savedAt)
        MoveSteps(history.undo, history.redo, done - savedAt);
    else if (savedAt - done <= history.redo.size())
        MoveSteps(history.redo, history.undo, savedAt - done);
    else
        Clear();
}

void Clear() {
    History &history = Shown();
    history.undo.clear();
    history.redo.clear();
    history.savedAt = 0;
}

void Forget() {
    Histories.assign(1, History{});
    Current = 0;
}

void Record(PlayListStep step) {
    History &history = Shown();
    history.redo.clear();
    // A saved list that only a redo reached is gone with the redo steps.
    if (history.savedAt && *history.savedAt > history.undo.size())
        history.savedAt.reset();
    history.undo.push_back(std::move(step));
    if (history.undo.size() > Depth) {
        history.undo.pop_front();
        if (history.savedAt == 0u)
            history.savedAt.reset();
        else if (history.savedAt)
            --*history.savedAt;
    }
}

bool Undo(HWND list) {
    return TakeStep(Shown().undo, Shown().redo, list, true);
}

bool Redo(HWND list) {
    return TakeStep(Shown().redo, Shown().undo, list, false);
}

std::size_t UndoCount() {
    return Shown().undo.size();
}

} // namespace PlayListHistory

PlayListEdit::PlayListEdit(HWND list)
    : list_(list), selectedBefore_(static_cast<int>(EntryMessage(list, LB_GETCURSEL))) {
    PlayListShown::Follow(list);
    before_ = PlayListShown::All();
}

void PlayListEdit::Commit() {
    const Entries &after = PlayListShown::Reread(list_);
    if (after == before_)
        return;
    PlayListHistory::Record({ChangeBetween(before_, after), selectedBefore_,
                             static_cast<int>(EntryMessage(list_, LB_GETCURSEL))});
    frmMap::PlayListEdited();
}

void PlayListMoved(HWND list, std::size_t from, std::size_t to) {
    PlayListShown::Moved(list, from, to);
    PlayListChange change;
    change.move = true;
    change.at = from;
    change.to = to;
    PlayListHistory::Record({std::move(change), static_cast<int>(from), static_cast<int>(to)});
    frmMap::PlayListEdited();
}

void EditPlayList(HWND list, PlayListChange change, int selectedAfter) {
    const auto selectedBefore = static_cast<int>(EntryMessage(list, LB_GETCURSEL));
    PlayListShown::Follow(list);
    {
        ListBoxTarget target(list, change);
        Replay(change, target, true);
    }
    ListBox_SetCurSel(list, selectedAfter);
    PlayListHistory::Record({std::move(change), selectedBefore, selectedAfter});
    frmMap::PlayListEdited();
}
