/*
 * Reduces two versions of a play list to one change: the entries they share at the start and the
 * end are set aside, and what differs between them is reported either as one entry moved or as
 * entries removed and inserted at the same index.
 */
#include "PlayListChanges.h"

#include <algorithm>

PlayListChange ChangeBetween(const Entries &before, const Entries &after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    // The bound keeps the tail from reaching into the shared head: for before [A, A] and after
    // [A], head is 1, so tail stays 0 and the second A counts as removed.
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const auto beforeFirst = before.begin() + static_cast<std::ptrdiff_t>(head);
    const auto beforeLast = before.end() - static_cast<std::ptrdiff_t>(tail);
    const auto afterFirst = after.begin() + static_cast<std::ptrdiff_t>(head);
    const auto afterLast = after.end() - static_cast<std::ptrdiff_t>(tail);
    PlayListChange change;
    change.at = head;
    const auto span = beforeLast - beforeFirst;
    // A differing span of one entry that stays one long is a replacement, not a move.
    if (span >= 2 && span == afterLast - afterFirst) {
        const std::size_t last = head + static_cast<std::size_t>(span) - 1;
        // Down: the first entry of the span went to its end, the others moved up one.
        if (*beforeFirst == *(afterLast - 1) && std::equal(beforeFirst + 1, beforeLast, afterFirst)) {
            change.move = true;
            change.to = last;
            return change;
        }
        if (*(beforeLast - 1) == *afterFirst && std::equal(beforeFirst, beforeLast - 1, afterFirst + 1)) {
            change.move = true;
            change.at = last;
            change.to = head;
            return change;
        }
    }
    change.removed.assign(beforeFirst, beforeLast);
    change.inserted.assign(afterFirst, afterLast);
    return change;
}
