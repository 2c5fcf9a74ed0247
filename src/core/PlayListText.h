#pragma once
// A configuration file's play list, read from the file's bytes and written back into them with
// every other byte as it was. The one place that decides what a file's list is: its lines, its
// section, its keys, where it ends and how long it may grow, so that loading and saving never
// disagree. Needs no Windows.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The game reads at most the keys Maps[0] to Maps[31]; its current patches (469c on) read up
// to Maps[4095], and write every one of those slots.
inline constexpr int ClassicCapacity = 32;
inline constexpr int LongCapacity = 4096;
// A value is seen up to its first 254 characters, as through the 255-character buffer the
// list was always read with.
inline constexpr std::size_t LongestShownValue = 254;

// The sections a map type's list may live in: the game's own, and an older one of this editor
// that is read only where the file lacks the game's.
struct PlayListSections {
    std::string game;
    std::string older;
};

struct StoredPlayList {
    // Maps[0], Maps[1] ... up to the first empty one, and at most the capacity, each cut to
    // LongestShownValue characters.
    std::vector<std::string> entries;
    // The longer lists where the section has a key Maps[n] with n of 32 or more, as only a game
    // that plays them writes; else 32.
    int capacity = ClassicCapacity;
    // One more than the highest n of a key Maps[n] in the game's own section; 0 where the file
    // has none of them, or not that section.
    int gameSlots = 0;
    // Maps in the game's own section after its first empty slot, which the game never plays.
    int afterGap = 0;
};

// The list as the game and the profile functions read it: section and key names without
// regard to case, the first section of a name and the first line of a key winning, a value
// without the spaces around it or one pair of quotes enclosing it. A key is Maps[n] with n
// written without leading zeros, below LongCapacity.
StoredPlayList ReadPlayListText(std::string_view bytes, const PlayListSections &sections);

// The slots a save writes: the entries, then empty values up to the highest slot the game's
// section already has, and 32 at least, as the game writes a list.
int SlotsToWrite(const StoredPlayList &stored, std::size_t entries);

// `bytes` with the game's section holding `entries` and then empty values up to `slots`: each
// slot's first line replaced where its value changes, a missing slot's line added after the
// section's last slot line, and the section, headed `header`, added at the end where the file
// has none. Every other byte stays: a byte-order mark, line ends (new lines take the file's
// own), blank lines, comments, spacing, a trailing Ctrl-Z or NUL padding. A value cut for
// showing is kept whole where the entry still shows the same.
std::string WithPlayList(std::string_view bytes, const PlayListSections &sections, const std::string &header,
                         const std::vector<std::string> &entries, int slots);

// Whether `after` is `before` with no line changed but the game section's slot lines (and the
// section itself where `before` had none, added after the rest), its slots below `slots`
// holding `entries` and empty values, and no other slot.
bool OnlyPlayListChanged(std::string_view before, std::string_view after, const PlayListSections &sections,
                         const std::vector<std::string> &entries, int slots);

struct PlayListLines;
// A file's bytes taken apart once, for its list, a new version and that version's check. The
// bytes must outlive it.
class PlayListFile {
  public:
    explicit PlayListFile(std::string_view bytes);
    ~PlayListFile();
    PlayListFile(const PlayListFile &) = delete;
    PlayListFile &operator=(const PlayListFile &) = delete;

    StoredPlayList List(const PlayListSections &sections) const;
    std::string With(const PlayListSections &sections, const std::string &header,
                     const std::vector<std::string> &entries, int slots) const;
    bool OnlyListChangedIn(std::string_view after, const PlayListSections &sections,
                           const std::vector<std::string> &entries, int slots) const;

  private:
    std::string_view bytes_;
    std::unique_ptr<PlayListLines> text_;
};
