#pragma once
// Moves of a list box's entry, carrying its text and item data and leaving it selected.
#include <windows.h>

#include <cstdint>

// Beeps when nothing is selected or the first entry is.
void MoveItemUp(HWND list);
// Beeps when nothing is selected or the last entry is.
void MoveItemDown(HWND list);
// Moves the selected entry to just before the entry now at `target`; nothing happens for a
// negative target or without a selection.
void MoveItemTo(HWND list, int16_t target);
// Moves entry `from` to just before the entry now at `target`; nothing happens for a negative
// target or a `from` that names no entry.
void MoveEntryTo(HWND list, int from, int16_t target);
