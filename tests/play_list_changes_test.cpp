// An edit kept as what it changed: played forwards it gives the list after the edit, played
// backwards the list before it, and a moved entry keeps no text.
#include "PlayListChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct VectorList {
    Entries entries;
    void Erase(std::size_t at, std::size_t count) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at),
                      entries.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    void Insert(std::size_t at, const Entries &more) {
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end());
    }
    void Move(std::size_t from, std::size_t to) {
        std::string moved = entries[from];
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), moved);
    }
};

void ExpectReplays(const Entries &before, const Entries &after) {
    const PlayListChange change = ChangeBetween(before, after);
    VectorList list{before};
    Replay(change, list, true);
    EXPECT_EQ(list.entries, after);
    Replay(change, list, false);
    EXPECT_EQ(list.entries, before);
}

TEST(PlayListChanges, EachKindOfEditKeepsOnlyWhatItChanged) {
    const Entries abcde{"A", "B", "C", "D", "E"};
    const struct {
        const char *name;
        Entries after;
        bool move;
        std::size_t at, to, removed, inserted;
    } cases[] = {
        {"added at the end", {"A", "B", "C", "D", "E", "N"}, false, 5, 0, 0, 1},
        {"removed in the middle", {"A", "B", "D", "E"}, false, 2, 0, 1, 0},
        {"cleared", {}, false, 0, 0, 5, 0},
        {"first moved to the end", {"B", "C", "D", "E", "A"}, true, 0, 4, 0, 0},
        {"last moved to the top", {"E", "A", "B", "C", "D"}, true, 4, 0, 0, 0},
        {"moved down one", {"A", "C", "B", "D", "E"}, true, 1, 2, 0, 0},
        {"two entries swapped far apart", {"E", "B", "C", "D", "A"}, false, 0, 0, 5, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PlayListChange change = ChangeBetween(abcde, c.after);
        EXPECT_EQ(change.move, c.move);
        EXPECT_EQ(change.at, c.at);
        if (c.move) {
            EXPECT_EQ(change.to, c.to);
        }
        EXPECT_EQ(change.removed.size(), c.removed);
        EXPECT_EQ(change.inserted.size(), c.inserted);
        ExpectReplays(abcde, c.after);
    }
}

// The same map several times in a row: the change found is still one that replays exactly.
TEST(PlayListChanges, RepeatedEntriesAndRandomEditsReplayExactly) {
    std::mt19937 random(30);
    for (int round = 0; round < 2000; ++round) {
        Entries before;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            before.push_back(std::string(1, static_cast<char>('A' + random() % 3)));
        Entries after = before;
        switch (random() % 4) {
        case 0:
            after.insert(after.begin() + static_cast<std::ptrdiff_t>(random() % (after.size() + 1)), "N");
            break;
        case 1:
            if (!after.empty())
                after.erase(after.begin() + static_cast<std::ptrdiff_t>(random() % after.size()));
            break;
        case 2:
            if (!after.empty()) {
                VectorList list{after};
                list.Move(random() % after.size(), random() % after.size());
                after = list.entries;
            }
            break;
        default:
            std::shuffle(after.begin(), after.end(), random);
            break;
        }
        SCOPED_TRACE(round);
        ExpectReplays(before, after);
    }
}

// A change fits a list only where the entries it takes away stand where it takes them from.
TEST(PlayListChanges, AChangeFitsOnlyAListHoldingWhatItTakesAway) {
    const PlayListChange added = ChangeBetween({"A", "B"}, {"A", "X", "B"});
    const PlayListChange moved = ChangeBetween({"A", "B", "C"}, {"A", "C", "B"});
    ASSERT_TRUE(moved.move);
    const struct {
        const char *what;
        const PlayListChange &change;
        Entries list;
        bool forwards, fits;
    } cases[] = {
        {"the addition on the list before it", added, {"A", "B"}, true, true},
        {"its undo on the list after it", added, {"A", "X", "B"}, false, true},
        {"its undo where another entry took X's place", added, {"A", "Y", "B"}, false, false},
        {"its undo on a list emptied since", added, {}, false, false},
        {"its undo on a list cut short before X", added, {"A"}, false, false},
        {"the move's undo", moved, {"A", "C", "B"}, false, true},
        {"the move's undo on a list one shorter", moved, {"C", "B"}, false, false},
        {"the move on an empty list", moved, {}, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fits(c.change, c.list, c.forwards), c.fits) << c.what;
}

} // namespace
