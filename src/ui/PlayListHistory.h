#pragma once
// Undo and redo of play-list edits, a history for each map type for the whole run. A step
// keeps what the edit changed (PlayListChanges.h), not the lists.
#include "PlayListChanges.h"

#include <windows.h>

#include <cstddef>

struct PlayListStep {
    PlayListChange change;
    // The selected entry before and after the edit; -1 for none.
    int selectedBefore = -1, selectedAfter = -1;
};

namespace PlayListHistory {

// At least this many steps can be undone.
inline constexpr std::size_t Depth = 200;

// The history that the following calls use: the map type's own.
void Use(std::size_t mapType);
// A list loaded from the file. Where it is not the list this map type's history was last
// saved or loaded at (the file changed meanwhile), the history starts anew.
void Loaded(const Entries &entries);
// The list shown is the one in the file now.
void Saved(const Entries &entries);
// The shown list's edits since the last load or save are dropped, and the list goes back to
// the file's: the history goes back with it, and the dropped edits can be redone.
void DropUnsaved();
void Clear();
// A new window: no map type has a history yet.
void Forget();
// A new edit: it can be undone, and what was undone before it can no longer be redone.
void Record(PlayListStep step);
// Put the list and its selection as they were before the last edit (after the last undone
// edit). False when there is nothing to undo (redo); the list is left alone then.
bool Undo(HWND list);
bool Redo(HWND list);
std::size_t UndoCount();

} // namespace PlayListHistory

// Makes one edit of the play list `list` as its undo plays it back, the entry `selectedAfter`
// selected after it, and keeps it for undo: the edit costs what it changes, whatever the
// list's length.
void EditPlayList(HWND list, PlayListChange change, int selectedAfter);

// Keeps for undo a move that the list box has made of its entry `from` to `to`.
void PlayListMoved(HWND list, std::size_t from, std::size_t to);

// Records one edit of `list` made by other means: taken before it, committed after it, when the
// list box is read back whole, and recorded only when the entries changed.
class PlayListEdit {
  public:
    explicit PlayListEdit(HWND list);
    void Commit();

  private:
    HWND list_;
    Entries before_;
    int selectedBefore_;
};

// Records a move of the list's selected entry, which stays selected at its new place.
template <typename Move> void RecordedMove(HWND list, Move &&move) {
    PlayListEdit edit(list);
    move();
    edit.Commit();
}
