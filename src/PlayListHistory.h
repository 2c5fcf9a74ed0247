#pragma once
// Undo and redo of play-list edits. A step keeps the whole list before and after it, since a
// play list is small.
#include <windows.h>
#include <windowsx.h>

#include <string>
#include <vector>

using Entries = std::vector<std::string>;

struct PlayListStep {
    Entries before, after;
    // The selected entry before and after the edit; -1 for none.
    int selectedBefore = -1, selectedAfter = -1;
};

namespace PlayListHistory {

// At least this many steps can be undone.
inline constexpr std::size_t Depth = 200;

void Clear();
// A new edit: it can be undone, and what was undone before it can no longer be redone.
void Record(PlayListStep step);
// Put the list and its selection as they were before the last edit (after the last undone
// edit). False when there is nothing to undo (redo); the list is left alone then.
bool Undo(HWND list);
bool Redo(HWND list);
std::size_t UndoCount();

} // namespace PlayListHistory

// Records one edit of `list`: taken before it, committed after it, and recorded only when the
// entries changed.
class PlayListEdit {
  public:
    explicit PlayListEdit(HWND list);
    void Commit();

  private:
    HWND list_;
    PlayListStep step_;
};

// Records a move of the list's selected entry, which stays selected at its new place.
template <typename Move> void RecordedMove(HWND list, Move &&move) {
    PlayListEdit edit(list);
    move();
    edit.Commit();
}
