#pragma once
// One edit of a play list kept as what it changed, not as the lists before and after it, so
// that a long history of a long list stays small.
#include <cstddef>
#include <string>
#include <vector>

using Entries = std::vector<std::string>;

struct PlayListChange {
    // A move carries no text: one entry goes from `at` to `to`, the others close up.
    // Otherwise `removed` stood at `at` before and `inserted` stands there after.
    bool move = false;
    std::size_t at = 0, to = 0;
    Entries removed, inserted;
};

// What turned `before` into `after`: the entries both share at either end are left out, and a
// single entry moved is told as a move.
PlayListChange ChangeBetween(const Entries &before, const Entries &after);

// Whether `list` is one the change can be played on, forwards or backwards: the entries it takes
// away stand where it takes them from. Another program may have changed the list since.
bool Fits(const PlayListChange &change, const Entries &list, bool forwards);

// Plays a change forwards (the edit) or backwards (its undo) on a list that offers
// Erase(at, count), Insert(at, entries) and Move(from, to).
template <typename List> void Replay(const PlayListChange &change, List &list, bool forwards) {
    if (change.move) {
        if (forwards)
            list.Move(change.at, change.to);
        else
            list.Move(change.to, change.at);
        return;
    }
    const Entries &gone = forwards ? change.removed : change.inserted;
    const Entries &come = forwards ? change.inserted : change.removed;
    list.Erase(change.at, gone.size());
    list.Insert(change.at, come);
}
