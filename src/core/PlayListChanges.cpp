#include "PlayListChanges.h"

#include <algorithm>

PlayListChange ChangeBetween(const Entries &before, const Entries &after) {
    const auto shorter = static_cast<std::ptrdiff_t>(std::min(before.size(), after.size()));
    const auto head = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first - before.begin());
    // The common end, within what the common start left.
    const auto rest = shorter - static_cast<std::ptrdiff_t>(head);
    const auto tail =
        std::mismatch(before.rbegin(), before.rbegin() + rest, after.rbegin()).first - before.rbegin();
    const auto beforeFirst = before.begin() + static_cast<std::ptrdiff_t>(head);
    const auto beforeLast = before.end() - tail;
    const auto afterFirst = after.begin() + static_cast<std::ptrdiff_t>(head);
    const auto afterLast = after.end() - tail;
    PlayListChange change;
    change.at = head;
    const auto span = beforeLast - beforeFirst;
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

bool Fits(const PlayListChange &change, const Entries &list, bool forwards) {
    if (change.move)
        return std::max(change.at, change.to) < list.size();
    const Entries &gone = forwards ? change.removed : change.inserted;
    return change.at <= list.size() && gone.size() <= list.size() - change.at &&
           std::equal(gone.begin(), gone.end(), list.begin() + static_cast<std::ptrdiff_t>(change.at));
}
