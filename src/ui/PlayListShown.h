#pragma once
// The play list's entries as its list box shows them, kept beside it with how often each name
// stands in it, so that telling whether the list changed, drawing an entry's marks or saving
// reads no entry back from the list box. This program changes the list box through here, or
// through its own procedure and then Reread or Moved; a message sent to the list box by anyone
// else passes its window procedure, which hands it to Answered.
#include "PlayListChanges.h"

#include <windows.h>

#include <cstddef>
#include <string>

namespace PlayListShown {

const Entries &All();
// The list box, emptied, filled with `entries`.
void Fill(HWND list, const Entries &entries);
void Insert(HWND list, std::size_t at, const Entries &entries);
void Erase(HWND list, std::size_t at, std::size_t count);
// Entry `from` goes to `to` with its item data; the others close up.
void Move(HWND list, std::size_t from, std::size_t to);
// The list box has moved entry `from` to `to` itself.
void Moved(HWND list, std::size_t from, std::size_t to);
// Reads the list box's entries anew, after it was changed other than through these; returns them.
const Entries &Reread(HWND list);
// Rereads only where a message changed the list box in a way not taken up, or it holds another
// number of entries than kept here.
void Follow(HWND list);
// The list box's own procedure has answered `message`, sent through its window procedure, with
// `result`: a change of its entries is taken up here at once.
void Answered(HWND list, UINT message, WPARAM wParam, LRESULT result);
// How many entries name this map, without regard to case.
int Times(const std::string &name);
inline constexpr std::size_t None = static_cast<std::size_t>(-1);
// The first entry that repeats an earlier one, or None: the game's rotation finds the map it plays
// as the first entry of that name, so it never goes past this one.
std::size_t FirstRepeat();
// Which lists show other marks since the last call: the installed list where a name came into
// the play list or left it, the play list where a name came to stand more than once or no
// longer does.
struct MarkChanges {
    bool installed = false;
    bool playList = false;
};
MarkChanges TakeMarkChanges();

} // namespace PlayListShown
